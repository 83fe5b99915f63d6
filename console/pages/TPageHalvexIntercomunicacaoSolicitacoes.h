#pragma once
// Tab "Halvex Intercomunicação - Solicitações" of the main window.
#include "console/pages/TPage.h"

class TPageHalvexIntercomunicacaoSolicitacoes final : public TPage {
  Q_OBJECT
public:
  explicit TPageHalvexIntercomunicacaoSolicitacoes(TfrmMain* aMain);
};
