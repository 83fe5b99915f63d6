#pragma once
// Tab "Halvex Intercomunicação - Outros" of the main window.
#include "console/pages/TPage.h"

class TPageHalvexIntercomunicacaoOutros final : public TPage {
  Q_OBJECT
public:
  explicit TPageHalvexIntercomunicacaoOutros(TfrmMain* aMain);
};
