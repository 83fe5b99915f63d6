/*
 * Passes the "Halvex Intercomunicação - Relatórios" tab name and caption to TPage.
 */
#include "console/pages/TPageHalvexIntercomunicacaoRelatorios.h"

TPageHalvexIntercomunicacaoRelatorios::TPageHalvexIntercomunicacaoRelatorios(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabHalvexIntercomunicacaoRelatorios"), QStringLiteral("Halvex Intercomunicação - Relatórios")) {}
