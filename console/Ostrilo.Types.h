#pragma once
// Enumerations and result records shared by the console's routines and the main window.

// Notice tables of the main database, ordinals 0 to 7.
enum TTipoTabelaAviso : int {
  tpaNaoInformado = 0,
  tpaCitacoesEletronicasSAJ = 1,
  tpaCitacoesEletronicasRecebidasPortalSAJ = 2,
  tpaIntimacaoSAJ = 3,
  tpaIntimacaoRecebidasPortalSAJ = 4,
  tpaCitacaoPJE = 5,
  tpaIntimacaoPJE = 6,
  tpaNotificacaoPJE = 7
};

// Encodings of text files, ordinals 0 to 6.
enum TTipoEncoding : int {
  tpeNaoInformado = 0,
  tpeANSI = 1,
  tpeASCII = 2,
  tpeBigEndianUnicode = 3,
  tpeUnicode = 4,
  tpeUTF7 = 5,
  tpeUTF8 = 6
};
