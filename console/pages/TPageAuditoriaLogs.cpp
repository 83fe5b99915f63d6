/*
 * Sets name and caption; the tab adds no controls.
 */
#include "console/pages/TPageAuditoriaLogs.h"

TPageAuditoriaLogs::TPageAuditoriaLogs(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabAuditoriaLogs"), QStringLiteral("Auditoria Logs")) {}
