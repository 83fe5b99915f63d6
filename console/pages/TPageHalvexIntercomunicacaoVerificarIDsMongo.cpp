/*
 * Passes the "Halvex Intercomunicação - Verificar IDs Mongo" tab name and caption to the TPage
 * constructor.
 */
#include "console/pages/TPageHalvexIntercomunicacaoVerificarIDsMongo.h"

TPageHalvexIntercomunicacaoVerificarIDsMongo::TPageHalvexIntercomunicacaoVerificarIDsMongo(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabHalvexIntercomunicacaoVerificarIDsMongo"), QStringLiteral("Halvex Intercomunicação - Verificar IDs Mongo")) {}
