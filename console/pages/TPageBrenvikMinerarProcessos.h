#pragma once
// Tab "Brenvik - Minerar Processos" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikMinerarProcessos final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikMinerarProcessos(TfrmMain* aMain);
};
