/*
 * Registers this tab's name and caption with the base page.
 */
#include "console/pages/TPageBrenvikApi.h"

TPageBrenvikApi::TPageBrenvikApi(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikApi"), QStringLiteral("Brenvik - API")) {}
