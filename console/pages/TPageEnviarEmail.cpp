/*
 * Passes the "Enviar Email" tab name and caption to TPage.
 */
#include "console/pages/TPageEnviarEmail.h"

TPageEnviarEmail::TPageEnviarEmail(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabEnviarEmail"), QStringLiteral("Enviar Email")) {}
