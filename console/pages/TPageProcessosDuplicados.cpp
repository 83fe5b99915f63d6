/*
 * Sets up a tab that TfrmMain::FormShow hides in every build.
 */
#include "console/pages/TPageProcessosDuplicados.h"

TPageProcessosDuplicados::TPageProcessosDuplicados(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabProcessosDuplicados"), QStringLiteral("Processos Duplicados")) {}
