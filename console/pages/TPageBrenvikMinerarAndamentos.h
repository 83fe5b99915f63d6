#pragma once
// Tab "Brenvik - Minerar Andamentos" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikMinerarAndamentos final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikMinerarAndamentos(TfrmMain* aMain);
};
