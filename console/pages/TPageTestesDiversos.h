#pragma once
// Tab "Testes Diversos" of the main window.
#include "console/pages/TPage.h"

class TPageTestesDiversos final : public TPage {
  Q_OBJECT
public:
  explicit TPageTestesDiversos(TfrmMain* aMain);
};
