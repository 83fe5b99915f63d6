/*
 * Passes the "Halvex Intercomunicação - Verificar" tab name and caption to TPage.
 */
#include "console/pages/TPageHalvexIntercomunicacaoVerificar.h"

TPageHalvexIntercomunicacaoVerificar::TPageHalvexIntercomunicacaoVerificar(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabHalvexIntercomunicacaoVerificar"), QStringLiteral("Halvex Intercomunicação - Verificar")) {}
