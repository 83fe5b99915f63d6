#pragma once
// Tab "Conexões Ativas" of the main window.
#include "console/pages/TPage.h"

class TPageConexoesAtivas final : public TPage {
  Q_OBJECT
public:
  explicit TPageConexoesAtivas(TfrmMain* aMain);
};
