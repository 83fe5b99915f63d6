#pragma once
// Tab "Halvex Intercomunicação - Relatórios" of the main window.
#include "console/pages/TPage.h"

class TPageHalvexIntercomunicacaoRelatorios final : public TPage {
  Q_OBJECT
public:
  explicit TPageHalvexIntercomunicacaoRelatorios(TfrmMain* aMain);
};
