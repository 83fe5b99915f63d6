/*
 * Passes the "Brenvik - Minerar Processos" tab name and caption to TPage.
 */
#include "console/pages/TPageBrenvikMinerarProcessos.h"

TPageBrenvikMinerarProcessos::TPageBrenvikMinerarProcessos(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikMinerarProcessos"), QStringLiteral("Brenvik - Minerar Processos")) {}
