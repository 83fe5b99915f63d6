/*
 * Hands the window, a tab identifier and the caption to TPage.
 */
#include "console/pages/TPageLerCSV.h"

TPageLerCSV::TPageLerCSV(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabLerCSV"), QStringLiteral("Ler CSV")) {}
