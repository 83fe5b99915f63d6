/*
 * Passes the "Brenvik - Relatórios" tab name and caption to TPage.
 */
#include "console/pages/TPageBrenvikRelatorios.h"

TPageBrenvikRelatorios::TPageBrenvikRelatorios(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikRelatorios"), QStringLiteral("Brenvik - Relatórios")) {}
