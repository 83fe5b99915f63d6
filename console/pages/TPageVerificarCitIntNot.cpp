/*
 * Constructs a page whose behaviour is entirely that of TPage, under its own name.
 */
#include "console/pages/TPageVerificarCitIntNot.h"

TPageVerificarCitIntNot::TPageVerificarCitIntNot(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabVerificarCitIntNot"), QStringLiteral("Verificar Citação Intimação Notificação")) {}
