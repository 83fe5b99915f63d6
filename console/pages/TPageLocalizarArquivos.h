#pragma once
// Tab "Localizar Arquivo(s)": finds files under a folder by extension, path part and text on
// the file-search thread; the window lists each file found (TfrmMain::EvAddLocal). Found files
// can be opened, shown in their folder, opened as text and copied as text or as a file list.
#include "console/pages/TPage.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TPageLocalizarArquivos final : public TPage {
  Q_OBJECT
public:
  explicit TPageLocalizarArquivos(TfrmMain* aMain);

  void EvFormCreate() override;

  // Search started from another tab: the request ID as the only name part, subfolders on,
  // folder = program folder + aPastaServico ("ROTINAMINERACAO" or "Halvex"); shows this tab
  // with "Voltar Page" to return.
  void LocalizarArquivosServico(const QString& aID, const QString& aPastaServico);

  // Handlers.
  void btnListarArquivosClick();
  void btnSelecionarPastaClick();
  void btnPararClick();
  void btnCopiarArquivosClipboardClick();
  void btnVoltarPageClick();
  void ListBoxPastasClick();
  void ListBoxArquivosClick();
  void ListBoxArquivosDblClick();
  void ListBoxArquivosKeyPress(QChar aKey);

  // The selected items of a list in list order, joined by aSeparator (empty: a line break);
  // empty when no item is current.
  static QString ListBoxCopiarSelecionados(QListWidget* aListBox, const QString& aSeparator);
  // The ";" lists of the three memos: extensions trimmed, upper-cased and with a leading "."
  // (except "*.*"); name parts and texts trimmed; empty lines skipped.
  static QString ListaExtensoes(const QString& aLinhas);
  static QString ListaLinhas(const QString& aLinhas);
  // Trimmed aValue appended to aText with ";" between them; an empty value changes nothing.
  static void AddConcatena(QString& aText, const QString& aValue);

  QLineEdit* edtLocalizarArquivosDiretorio = nullptr;
  QPushButton* btnSelecionarPasta = nullptr;
  QCheckBox* cbListarSubPastas = nullptr;
  QPlainTextEdit* memExtensoes = nullptr;
  QPlainTextEdit* memPartesNomeArquivo = nullptr;
  QPlainTextEdit* memTextoArquivo = nullptr;
  QListWidget* ListBoxPastas = nullptr;
  QPushButton* btnListarArquivos = nullptr;
  QPushButton* btnPararLocalizarArquivos = nullptr;
  QPushButton* btnCopiarArquivosClipboard = nullptr;
  QLabel* lblCopiarArquivosClipboard = nullptr;
  QPushButton* btnVoltarPage = nullptr;
  QLabel* pnlTituloLocalizarArquivos = nullptr;
  QListWidget* ListBoxArquivos = nullptr;
  QLabel* lblLocalizarArquivoNomeFile = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void CriarControles();
};
