/*
 * Passes the tab's identity to TPage and defines no handlers.
 */
#include "console/pages/TPageVerificarProcesosCNJs.h"

TPageVerificarProcesosCNJs::TPageVerificarProcesosCNJs(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabVerificarProcesosCNJs"), QStringLiteral("Verificar Procesos CNJs")) {}
