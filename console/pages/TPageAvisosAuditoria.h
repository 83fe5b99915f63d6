#pragma once
// Tab "Avisos Auditoria" of the main window.
#include "console/pages/TPage.h"

class TPageAvisosAuditoria final : public TPage {
  Q_OBJECT
public:
  explicit TPageAvisosAuditoria(TfrmMain* aMain);
};
