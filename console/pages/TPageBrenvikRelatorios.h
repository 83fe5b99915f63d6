#pragma once
// Tab "Brenvik - Relatórios" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikRelatorios final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikRelatorios(TfrmMain* aMain);
};
