#pragma once
// Tab "Outros" of the main window.
#include "console/pages/TPage.h"

class TPageOutros final : public TPage {
  Q_OBJECT
public:
  explicit TPageOutros(TfrmMain* aMain);
};
