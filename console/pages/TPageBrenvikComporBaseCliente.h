#pragma once
// Tab "Brenvik - Compor Base Cliente" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikComporBaseCliente final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikComporBaseCliente(TfrmMain* aMain);
};
