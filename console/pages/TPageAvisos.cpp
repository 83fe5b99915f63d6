/*
 * Gives the notices tab its name and caption, nothing more.
 */
#include "console/pages/TPageAvisos.h"

TPageAvisos::TPageAvisos(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabAvisos"), QStringLiteral("Aviso(s)")) {}
