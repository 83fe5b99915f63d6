/*
 * Passes the "Brenvik - Verificar Processos Logs" tab name and caption to TPage.
 */
#include "console/pages/TPageBrenvikVerificarProcessosLogs.h"

TPageBrenvikVerificarProcessosLogs::TPageBrenvikVerificarProcessosLogs(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikVerificarProcessosLogs"), QStringLiteral("Brenvik - Verificar Processos Logs")) {}
