#pragma once
// Tab "Atualização Local" of the main window: update from the packages copied into the
// program folder, and the list of the packages found there.
#include "console/pages/TPage.h"

class QPlainTextEdit;
class QPushButton;

class TPageAtualizacaoLocal final : public TPage {
  Q_OBJECT
public:
  explicit TPageAtualizacaoLocal(TfrmMain* aMain);

  QPlainTextEdit* memAtualizacaoLocal = nullptr;
  QPlainTextEdit* memAtualizacaoLocalArquivosValidos = nullptr;
  QPushButton* btnAtualizarLocal = nullptr;
  QPushButton* btnAtualizacaoLocalLocalizarArquivos = nullptr;

  void btnAtualizarLocalClick();
  void btnAtualizacaoLocalLocalizarArquivosClick();
};
