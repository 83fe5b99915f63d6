#pragma once
// Tab "Halvex Intercomunicação - Verificar" of the main window.
#include "console/pages/TPage.h"

class TPageHalvexIntercomunicacaoVerificar final : public TPage {
  Q_OBJECT
public:
  explicit TPageHalvexIntercomunicacaoVerificar(TfrmMain* aMain);
};
