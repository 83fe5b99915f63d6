/*
 * Passes the "Controle Cálculo Atualizar Valor TJSP" tab name and caption to TPage.
 */
#include "console/pages/TPageControleCalculoAtualizarValorTJSP.h"

TPageControleCalculoAtualizarValorTJSP::TPageControleCalculoAtualizarValorTJSP(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabControleCalculoAtualizarValorTJSP"), QStringLiteral("Controle Cálculo Atualizar Valor TJSP")) {}
