#pragma once
// Tab "Executar Scripts Texto" of the main window.
#include "console/pages/TPage.h"

class TPageExecutarScriptsTexto final : public TPage {
  Q_OBJECT
public:
  explicit TPageExecutarScriptsTexto(TfrmMain* aMain);
};
