#pragma once
// Result record of the locators of USUARIO, USUARIOS and DOCUMENTOS.
#include <QString>

struct TResLocTabelas {
  bool Erro = false;     // the run failed
  QString Msg;           // the locator's error texts; empty on success
  QString Tempo;         // elapsed-time text (locators that time their run)
  QString Movimentacao;  // cleared at the start of a run; no locator fills it
};
