/*
 * Passes the "Brenvik - Minerar Andamentos" tab name and caption to TPage.
 */
#include "console/pages/TPageBrenvikMinerarAndamentos.h"

TPageBrenvikMinerarAndamentos::TPageBrenvikMinerarAndamentos(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikMinerarAndamentos"), QStringLiteral("Brenvik - Minerar Andamentos")) {}
