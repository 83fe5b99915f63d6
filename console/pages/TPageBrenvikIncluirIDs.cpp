/*
 * Builds an empty page from its object name and caption.
 */
#include "console/pages/TPageBrenvikIncluirIDs.h"

TPageBrenvikIncluirIDs::TPageBrenvikIncluirIDs(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikIncluirIDs"), QStringLiteral("Brenvik - Incluir IDs")) {}
