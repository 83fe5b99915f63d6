/*
 * Only identifies the page to TPage; no controls are created here.
 */
#include "console/pages/TPageUsuariosFirebird.h"

TPageUsuariosFirebird::TPageUsuariosFirebird(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabUsuariosFirebird"), QStringLiteral("Usuários Firebird")) {}
