/*
 * Passes the "Executar Scripts Arquivos" tab name and caption to TPage.
 */
#include "console/pages/TPageExecutarScriptsArquivos.h"

TPageExecutarScriptsArquivos::TPageExecutarScriptsArquivos(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabExecutarScriptsArquivos"), QStringLiteral("Executar Scripts Arquivos")) {}
