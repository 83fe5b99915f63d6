/*
 * Passes the "Executar SQLs" tab name and caption to TPage.
 */
#include "console/pages/TPageExecutarSQLs.h"

TPageExecutarSQLs::TPageExecutarSQLs(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabExecutarSQLs"), QStringLiteral("Executar SQLs")) {}
