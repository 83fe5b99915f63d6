/*
 * Passes the "Funções Banco Dados Quarnel GED" tab name and caption to TPage.
 */
#include "console/pages/TPageFuncoesBancoDadosQuarnelGED.h"

TPageFuncoesBancoDadosQuarnelGED::TPageFuncoesBancoDadosQuarnelGED(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabFuncoesBancoDadosQuarnelGED"), QStringLiteral("Funções Banco Dados Quarnel GED")) {}
