/*
 * Connects this tab's name and caption to TPage; the constructor body is empty because nothing
 * else is set up.
 */
#include "console/pages/TPageVerificarProcessosCadastradosNaBaseDados.h"

TPageVerificarProcessosCadastradosNaBaseDados::TPageVerificarProcessosCadastradosNaBaseDados(TfrmMain* aMain) : TPage(aMain, QStringLiteral("tabVerificarProcessosCadastradosNaBaseDados"), QStringLiteral("Verificar Processo(s) Cadastrado(s) Na Base Dados")) {}
