#pragma once
// Tab "Brenvik - API" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikApi final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikApi(TfrmMain* aMain);
};
