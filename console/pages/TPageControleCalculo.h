#pragma once
// Tab "Controle Cálculo" of the main window.
#include "console/pages/TPage.h"

class TPageControleCalculo final : public TPage {
  Q_OBJECT
public:
  explicit TPageControleCalculo(TfrmMain* aMain);
};
