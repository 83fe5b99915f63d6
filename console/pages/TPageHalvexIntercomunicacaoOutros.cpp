/*
 * Passes the "Halvex Intercomunicação - Outros" tab name and caption to TPage.
 */
#include "console/pages/TPageHalvexIntercomunicacaoOutros.h"

TPageHalvexIntercomunicacaoOutros::TPageHalvexIntercomunicacaoOutros(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabHalvexIntercomunicacaoOutros"), QStringLiteral("Halvex Intercomunicação - Outros")) {}
