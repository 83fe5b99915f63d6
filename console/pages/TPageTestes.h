#pragma once
// Tab "Testes Debug" of the main window.
#include "console/pages/TPage.h"

class TPageTestes final : public TPage {
  Q_OBJECT
public:
  explicit TPageTestes(TfrmMain* aMain);
};
