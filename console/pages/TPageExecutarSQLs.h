#pragma once
// Tab "Executar SQLs" of the main window.
#include "console/pages/TPage.h"

class TPageExecutarSQLs final : public TPage {
  Q_OBJECT
public:
  explicit TPageExecutarSQLs(TfrmMain* aMain);
};
