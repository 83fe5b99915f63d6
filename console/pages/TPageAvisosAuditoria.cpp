/*
 * Passes name and caption to TPage and creates no widgets.
 */
#include "console/pages/TPageAvisosAuditoria.h"

TPageAvisosAuditoria::TPageAvisosAuditoria(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabAvisosAuditoria"), QStringLiteral("Avisos Auditoria")) {}
