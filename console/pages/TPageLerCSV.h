#pragma once
// Tab "Ler CSV" of the main window.
#include "console/pages/TPage.h"

class TPageLerCSV final : public TPage {
  Q_OBJECT
public:
  explicit TPageLerCSV(TfrmMain* aMain);
};
