/*
 * Passes the "Cdas/Processos Sem Tarefa" tab name and caption to TPage.
 */
#include "console/pages/TPageCdasProcessosSemTarefa.h"

TPageCdasProcessosSemTarefa::TPageCdasProcessosSemTarefa(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabCdasProcessosSemTarefa"), QStringLiteral("Cdas/Processos Sem Tarefa")) {}
