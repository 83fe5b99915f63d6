#pragma once
// Tab "Funções Banco Dados Quarnel GED" of the main window.
#include "console/pages/TPage.h"

class TPageFuncoesBancoDadosQuarnelGED final : public TPage {
  Q_OBJECT
public:
  explicit TPageFuncoesBancoDadosQuarnelGED(TfrmMain* aMain);
};
