#pragma once
// Tab "Brenvik - Solicitações" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikSolicitacoes final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikSolicitacoes(TfrmMain* aMain);
};
