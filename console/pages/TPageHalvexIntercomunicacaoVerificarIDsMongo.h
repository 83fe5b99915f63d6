#pragma once
// Tab "Halvex Intercomunicação - Verificar IDs Mongo" of the main window.
#include "console/pages/TPage.h"

class TPageHalvexIntercomunicacaoVerificarIDsMongo final : public TPage {
  Q_OBJECT
public:
  explicit TPageHalvexIntercomunicacaoVerificarIDsMongo(TfrmMain* aMain);
};
