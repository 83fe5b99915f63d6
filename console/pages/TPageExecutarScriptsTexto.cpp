/*
 * Passes the "Executar Scripts Texto" tab name and caption to TPage.
 */
#include "console/pages/TPageExecutarScriptsTexto.h"

TPageExecutarScriptsTexto::TPageExecutarScriptsTexto(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabExecutarScriptsTexto"), QStringLiteral("Executar Scripts Texto")) {}
