#pragma once
// Tab "Controle Cálculo Atualizar Valor TJSP" of the main window.
#include "console/pages/TPage.h"

class TPageControleCalculoAtualizarValorTJSP final : public TPage {
  Q_OBJECT
public:
  explicit TPageControleCalculoAtualizarValorTJSP(TfrmMain* aMain);
};
