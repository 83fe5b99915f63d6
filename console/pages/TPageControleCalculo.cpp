/*
 * Passes the "Controle Cálculo" tab name and caption to TPage.
 */
#include "console/pages/TPageControleCalculo.h"

TPageControleCalculo::TPageControleCalculo(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabControleCalculo"), QStringLiteral("Controle Cálculo")) {}
