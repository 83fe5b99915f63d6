#pragma once
// Tab "Verificar Citação Intimação Notificação" of the main window.
#include "console/pages/TPage.h"

class TPageVerificarCitIntNot final : public TPage {
  Q_OBJECT
public:
  explicit TPageVerificarCitIntNot(TfrmMain* aMain);
};
