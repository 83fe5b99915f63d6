#pragma once
// Tab "Verificar Procesos CNJs" of the main window.
#include "console/pages/TPage.h"

class TPageVerificarProcesosCNJs final : public TPage {
  Q_OBJECT
public:
  explicit TPageVerificarProcesosCNJs(TfrmMain* aMain);
};
