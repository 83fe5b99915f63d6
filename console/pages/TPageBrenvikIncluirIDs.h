#pragma once
// Tab "Brenvik - Incluir IDs" of the main window.
#include "console/pages/TPage.h"

class TPageBrenvikIncluirIDs final : public TPage {
  Q_OBJECT
public:
  explicit TPageBrenvikIncluirIDs(TfrmMain* aMain);
};
