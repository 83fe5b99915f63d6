/*
 * Passes the "Halvex Intercomunicação - Solicitações" tab name and caption to the TPage
 * constructor.
 */
#include "console/pages/TPageHalvexIntercomunicacaoSolicitacoes.h"

TPageHalvexIntercomunicacaoSolicitacoes::TPageHalvexIntercomunicacaoSolicitacoes(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabHalvexIntercomunicacaoSolicitacoes"), QStringLiteral("Halvex Intercomunicação - Solicitações")) {}
