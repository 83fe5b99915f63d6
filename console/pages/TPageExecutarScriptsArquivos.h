#pragma once
// Tab "Executar Scripts Arquivos" of the main window.
#include "console/pages/TPage.h"

class TPageExecutarScriptsArquivos final : public TPage {
  Q_OBJECT
public:
  explicit TPageExecutarScriptsArquivos(TfrmMain* aMain);
};
