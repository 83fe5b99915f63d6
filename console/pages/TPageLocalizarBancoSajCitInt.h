#pragma once
// Tab "Localizar Banco SAJ Cit. Int" of the main window.
#include "console/pages/TPage.h"

class TPageLocalizarBancoSajCitInt final : public TPage {
  Q_OBJECT
public:
  explicit TPageLocalizarBancoSajCitInt(TfrmMain* aMain);
};
