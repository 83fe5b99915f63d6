#pragma once
// Tab "Brenvik - Verificar Processos Logs" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikVerificarProcessosLogs final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikVerificarProcessosLogs(TfrmMain* aMain);
};
