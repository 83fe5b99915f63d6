/*
 * Supplies the tab's name and caption; the page itself is empty.
 */
#include "console/pages/TPageBrenvikComporBaseCliente.h"

TPageBrenvikComporBaseCliente::TPageBrenvikComporBaseCliente(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabBrenvikComporBaseCliente"), QStringLiteral("Brenvik - Compor Base Cliente")) {}
