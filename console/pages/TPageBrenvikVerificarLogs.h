#pragma once
// Tab "Brenvik - Verificar Logs" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikVerificarLogs final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikVerificarLogs(TfrmMain* aMain);
};
