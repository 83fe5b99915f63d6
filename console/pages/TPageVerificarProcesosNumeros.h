#pragma once
// Tab "Verificar Processo(s) Numero(s)" of the main window.
#include "console/pages/TPage.h"

class TPageVerificarProcesosNumeros final : public TPage {
  Q_OBJECT
public:
  explicit TPageVerificarProcesosNumeros(TfrmMain* aMain);
};
