/*
 * Passes the "Conexões Ativas" tab name and caption to TPage.
 */
#include "console/pages/TPageConexoesAtivas.h"

TPageConexoesAtivas::TPageConexoesAtivas(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabConexoesAtivas"), QStringLiteral("Conexões Ativas")) {}
