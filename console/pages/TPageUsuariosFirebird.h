#pragma once
// Tab "Usuários Firebird" of the main window.
#include "console/pages/TPage.h"

class TPageUsuariosFirebird final : public TPage {
  Q_OBJECT
public:
  explicit TPageUsuariosFirebird(TfrmMain* aMain);
};
