/*
 * Hands TPage the name and caption of a tab without controls.
 */
#include "console/pages/TPageBrenvikForcarExecucao.h"

TPageBrenvikForcarExecucao::TPageBrenvikForcarExecucao(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikForcarExecucao"), QStringLiteral("Brenvik - Forçar Execução")) {}
