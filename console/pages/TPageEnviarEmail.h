#pragma once
// Tab "Enviar Email" of the main window.
#include "console/pages/TPage.h"

class TPageEnviarEmail final : public TPage {
  Q_OBJECT
public:
  explicit TPageEnviarEmail(TfrmMain* aMain);
};
