/*
 * Binds one tab name and caption to TPage, without controls or handlers here.
 */
#include "console/pages/TPageVerificarProcesosNumeros.h"

TPageVerificarProcesosNumeros::TPageVerificarProcesosNumeros(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabVerificarProcesosNumeros"), QStringLiteral("Verificar Processo(s) Numero(s)")) {}
