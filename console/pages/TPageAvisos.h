#pragma once
// Tab "Aviso(s)" of the main window.
#include "console/pages/TPage.h"

class TPageAvisos final : public TPage {
  Q_OBJECT
public:
  explicit TPageAvisos(TfrmMain* aMain);
};
