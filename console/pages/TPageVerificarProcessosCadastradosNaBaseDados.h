#pragma once
// Tab "Verificar Processo(s) Cadastrado(s) Na Base Dados" of the main window.
#include "console/pages/TPage.h"

class TPageVerificarProcessosCadastradosNaBaseDados final : public TPage {
  Q_OBJECT
public:
  explicit TPageVerificarProcessosCadastradosNaBaseDados(TfrmMain* aMain);
};
