#pragma once
// Tab "Cdas/Processos Sem Tarefa" of the main window.
#include "console/pages/TPage.h"

class TPageCdasProcessosSemTarefa final : public TPage {
  Q_OBJECT
public:
  explicit TPageCdasProcessosSemTarefa(TfrmMain* aMain);
};
