/*
 * Passes the "Brenvik - Verificar Logs" name and caption to TPage.
 */
#include "console/pages/TPageBrenvikVerificarLogs.h"

TPageBrenvikVerificarLogs::TPageBrenvikVerificarLogs(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikVerificarLogs"), QStringLiteral("Brenvik - Verificar Logs")) {}
