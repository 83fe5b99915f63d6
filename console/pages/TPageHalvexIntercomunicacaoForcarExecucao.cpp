/*
 * Passes the "Halvex Intercomunicação - Forçar Execução" tab name and caption to the TPage
 * constructor.
 */
#include "console/pages/TPageHalvexIntercomunicacaoForcarExecucao.h"

TPageHalvexIntercomunicacaoForcarExecucao::TPageHalvexIntercomunicacaoForcarExecucao(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabHalvexIntercomunicacaoForcarExecucao"), QStringLiteral("Halvex Intercomunicação - Forçar Execução")) {}
