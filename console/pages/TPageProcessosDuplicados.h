#pragma once
// Tab "Processos Duplicados" of the main window.
#include "console/pages/TPage.h"

class TPageProcessosDuplicados final : public TPage {
  Q_OBJECT
public:
  explicit TPageProcessosDuplicados(TfrmMain* aMain);
};
