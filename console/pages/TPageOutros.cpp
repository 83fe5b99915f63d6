/*
 * Gives TPage the name and caption of a page without its own logic.
 */
#include "console/pages/TPageOutros.h"

TPageOutros::TPageOutros(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabOutros"), QStringLiteral("Outros")) {}
