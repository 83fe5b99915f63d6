/*
 * Forwards the window, tab name and caption to TPage, nothing more.
 */
#include "console/pages/TPageTestesDiversos.h"

TPageTestesDiversos::TPageTestesDiversos(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabTestesDiversos"), QStringLiteral("Testes Diversos")) {}
