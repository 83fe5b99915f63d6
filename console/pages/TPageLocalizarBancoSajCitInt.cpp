/*
 * Hands TPage the fixed tab name and caption; the page adds no behaviour.
 */
#include "console/pages/TPageLocalizarBancoSajCitInt.h"

TPageLocalizarBancoSajCitInt::TPageLocalizarBancoSajCitInt(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabLocalizarBancoSajCitInt"), QStringLiteral("Localizar Banco SAJ Cit. Int")) {}
