#pragma once
// Tab "Auditoria Logs" of the main window.
#include "console/pages/TPage.h"

class TPageAuditoriaLogs final : public TPage {
  Q_OBJECT
public:
  explicit TPageAuditoriaLogs(TfrmMain* aMain);
};
