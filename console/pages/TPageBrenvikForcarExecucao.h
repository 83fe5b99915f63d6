#pragma once
// Tab "Brenvik - Forçar Execução" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikForcarExecucao final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikForcarExecucao(TfrmMain* aMain);
};
