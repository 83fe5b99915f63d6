/*
 * Passes the "Brenvik - Solicitações" tab name and caption to TPage.
 */
#include "console/pages/TPageBrenvikSolicitacoes.h"

TPageBrenvikSolicitacoes::TPageBrenvikSolicitacoes(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikSolicitacoes"), QStringLiteral("Brenvik - Solicitações")) {}
