#pragma once
// Tab "Halvex Intercomunicação - Forçar Execução" of the main window.
#include "console/pages/TPage.h"

class TPageHalvexIntercomunicacaoForcarExecucao final : public TPage {
  Q_OBJECT
public:
  explicit TPageHalvexIntercomunicacaoForcarExecucao(TfrmMain* aMain);
};
