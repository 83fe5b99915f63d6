/*
 * Sets up a tab that TfrmMain::FormShow hides when FBuild is Release.
 */
#include "console/pages/TPageTestes.h"

TPageTestes::TPageTestes(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabTestes"), QStringLiteral("Testes Debug")) {}
