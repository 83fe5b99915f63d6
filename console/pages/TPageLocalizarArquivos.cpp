/*
 * Builds the file-search tab and turns its folder, checkbox and three memos into the arguments of
 * a search thread. The thread object and the stop flag live in TfrmMain, so a new search first has
 * to end the one before it, and results come back through window callbacks. User actions run
 * through TfrmMain::Plataforma when a window exists and directly otherwise. A search requested
 * from another tab fills the same controls and calls the same handler as the button, then switches
 * tabs and remembers where to return.
 */
#include "console/pages/TPageLocalizarArquivos.h"

#include "console/ThreadLocalizarArquivos.h"
#include "console/ufrmMain.h"
#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/Clipboard.h"
#include "platform/Shell.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Passed to RunGuarded with the method name, so guarded work here is labelled with the window's
// class, not the page's.
const QString kClassName = QStringLiteral("TfrmMain");

// Relative to the program folder and written with Windows separators. These texts are also the
// list rows, and a click turns the row text into the search folder, so changing one changes the
// folder searched.
const QStringList kPastas = {
    QStringLiteral("ROTINAMINERACAO\\JSONs"),
    QStringLiteral("ROTINAMINERACAO\\JsonsMineracaoNova"),
    QStringLiteral("Halvex"),
    QStringLiteral("Halvex\\JSONs"),
    QStringLiteral("Halvex\\PJE222\\ArquivosHtmlPdfTxt"),
    QStringLiteral("Halvex\\PJE222\\ArquivosXMLs"),
    QStringLiteral("Halvex\\PJE222\\ArquivosXMLs\\ConsultarAvisosPendentes"),
    QStringLiteral("Halvex\\PJE222\\ArquivosXMLs\\ConsultarProcesso"),
    QStringLiteral("Halvex\\PJE222\\ArquivosXMLs\\ConsultarTeorComunicacao"),
};

QLabel* Rotulo(const QString& aText, QWidget* aParent) { return new QLabel(aText, aParent); }

QStringList SelectedItems(QListWidget* aListBox) {
  QStringList items;
  // Current and selected are separate states under extended selection: Ctrl+click can deselect the
  // current row. A current item therefore only lets the loop run, and the result can still be
  // empty.
  if (!aListBox || !aListBox->currentItem()) return items;
  for (int i = 0; i < aListBox->count(); ++i)
    if (aListBox->item(i)->isSelected()) items.append(aListBox->item(i)->text());
  return items;
}

}  // namespace

TPageLocalizarArquivos::TPageLocalizarArquivos(TfrmMain* aMain)
    : TPage(aMain, QStringLiteral("tabLocalizarArquivos"), QStringLiteral("Localizar Arquivo(s)")) {
  CriarControles();
}

void TPageLocalizarArquivos::CriarControles() {
  // Returns the pointer with its concrete type, so creation, naming and assignment to the member
  // fit in one expression. Each widget has the page as parent, which deletes it.
  auto make = [this](auto* aWidget, const char* aName) {
    aWidget->setObjectName(QLatin1String(aName));
    return aWidget;
  };
  edtLocalizarArquivosDiretorio = make(new QLineEdit(this), "edtLocalizarArquivosDiretorio");
  btnSelecionarPasta = make(new QPushButton(QStringLiteral("Selecionar Pasta"), this), "btnSelecionarPasta");
  cbListarSubPastas = make(new QCheckBox(QStringLiteral("Listar Sub Pastas"), this), "cbListarSubPastas");
  memExtensoes = make(new QPlainTextEdit(this), "memExtensoes");
  memPartesNomeArquivo = make(new QPlainTextEdit(this), "memPartesNomeArquivo");
  memTextoArquivo = make(new QPlainTextEdit(this), "memTextoArquivo");
  ListBoxPastas = make(new QListWidget(this), "ListBoxPastas");
  btnListarArquivos = make(new QPushButton(QStringLiteral("Listar Arquivos"), this), "btnListarArquivos");
  btnPararLocalizarArquivos = make(new QPushButton(QStringLiteral("Parar"), this), "btnPararLocalizarArquivos");
  btnCopiarArquivosClipboard =
      make(new QPushButton(QStringLiteral("Copiar Arquivos Clipboard"), this), "btnCopiarArquivosClipboard");
  lblCopiarArquivosClipboard = make(new QLabel(this), "lblCopiarArquivosClipboard");
  btnVoltarPage = make(new QPushButton(QStringLiteral("Voltar Page"), this), "btnVoltarPage");
  pnlTituloLocalizarArquivos =
      make(new QLabel(QStringLiteral("Arquivo(s) Encontrado(s)"), this), "pnlTituloLocalizarArquivos");
  ListBoxArquivos = make(new QListWidget(this), "ListBoxArquivos");
  lblLocalizarArquivoNomeFile = make(new QLabel(this), "lblLocalizarArquivoNomeFile");

  btnVoltarPage->setVisible(false);
  cbListarSubPastas->setChecked(false);
  // Several rows can be selected at once, which both the text copy and the file copy rely on.
  ListBoxArquivos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pnlTituloLocalizarArquivos->setAlignment(Qt::AlignCenter);

  auto* filtros = new QGridLayout();
  filtros->addWidget(Rotulo(QStringLiteral("Diretório"), this), 0, 0, 1, 3);
  filtros->addWidget(edtLocalizarArquivosDiretorio, 1, 0, 1, 2);
  filtros->addWidget(btnSelecionarPasta, 1, 2);
  filtros->addWidget(cbListarSubPastas, 2, 0, 1, 3);
  filtros->addWidget(Rotulo(QStringLiteral("Extensões do arquivo"), this), 3, 0);
  filtros->addWidget(Rotulo(QStringLiteral("Partes do nome do arquivo"), this), 3, 1);
  filtros->addWidget(Rotulo(QStringLiteral("Texto do arquivo"), this), 3, 2);
  filtros->addWidget(memExtensoes, 4, 0);
  filtros->addWidget(memPartesNomeArquivo, 4, 1);
  filtros->addWidget(memTextoArquivo, 4, 2);
  filtros->addWidget(Rotulo(QStringLiteral("Pastas"), this), 5, 0, 1, 3);
  filtros->addWidget(ListBoxPastas, 6, 0, 1, 3);

  auto* botoes = new QHBoxLayout();
  botoes->addWidget(btnListarArquivos);
  botoes->addWidget(btnPararLocalizarArquivos);
  botoes->addWidget(btnCopiarArquivosClipboard);
  botoes->addWidget(lblCopiarArquivosClipboard, 1);
  botoes->addWidget(btnVoltarPage);

  auto* esquerda = new QVBoxLayout();
  esquerda->addLayout(filtros);
  esquerda->addLayout(botoes);

  auto* direita = new QVBoxLayout();
  direita->addWidget(pnlTituloLocalizarArquivos);
  direita->addWidget(ListBoxArquivos, 1);
  direita->addWidget(lblLocalizarArquivoNomeFile);

  // Constructing the layout with the page installs it there; the nested layouts become its
  // children through addLayout.
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(esquerda, 1);
  layout->addLayout(direita, 1);

  TfrmMain* main = Main();
  // Captures the window pointer by value and is itself copied into each connection below, because
  // the connections outlive this function. Without a window the work simply runs directly.
  auto plataforma = [main](std::function<void()> aWork) {
    if (main) main->Plataforma(aWork);
    else aWork();
  };
  connect(btnListarArquivos, &QPushButton::clicked, this, [this, plataforma] { plataforma([this] { btnListarArquivosClick(); }); });
  connect(btnSelecionarPasta, &QPushButton::clicked, this, [this, plataforma] { plataforma([this] { btnSelecionarPastaClick(); }); });
  connect(btnPararLocalizarArquivos, &QPushButton::clicked, this, [this, plataforma] { plataforma([this] { btnPararClick(); }); });
  connect(btnCopiarArquivosClipboard, &QPushButton::clicked, this,
          [this, plataforma] { plataforma([this] { btnCopiarArquivosClipboardClick(); }); });
  connect(btnVoltarPage, &QPushButton::clicked, this, [this, plataforma] { plataforma([this] { btnVoltarPageClick(); }); });
  connect(ListBoxPastas, &QListWidget::itemClicked, this, [this, plataforma] { plataforma([this] { ListBoxPastasClick(); }); });
  connect(ListBoxArquivos, &QListWidget::itemClicked, this, [this, plataforma] { plataforma([this] { ListBoxArquivosClick(); }); });
  connect(ListBoxArquivos, &QListWidget::itemDoubleClicked, this,
          [this, plataforma] { plataforma([this] { ListBoxArquivosDblClick(); }); });
  // The filter sees key presses before the list does, so the page can replace the list's own
  // handling of Ctrl+C.
  ListBoxArquivos->installEventFilter(this);
}

void TPageLocalizarArquivos::EvFormCreate() {
  edtLocalizarArquivosDiretorio->setText(Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("ROTINAMINERACAO\\JSONs")));
  lblCopiarArquivosClipboard->clear();
  // Clearing first keeps a repeated call from listing the folders twice.
  ListBoxPastas->clear();
  ListBoxPastas->addItems(kPastas);
  if (TfrmMain* main = Main()) {
    main->InstalarEvEditKeyDown(memExtensoes);
    main->InstalarEvEditKeyDown(memPartesNomeArquivo);
    main->InstalarEvEditKeyDown(memTextoArquivo);
  }
}

void TPageLocalizarArquivos::AddConcatena(QString& aText, const QString& aValue) {
  const QString value = SysUtils::Trim(aValue);
  if (value.isEmpty()) return;
  // The separator goes in only when there is text before it: "" with " a " gives "a", and then "b"
  // gives "a;b".
  aText = aText.isEmpty() ? value : aText + QLatin1Char(';') + value;
}

QString TPageLocalizarArquivos::ListBoxCopiarSelecionados(QListWidget* aListBox, const QString& aSeparator) {
  return SelectedItems(aListBox).join(aSeparator.isEmpty() ? SysUtils::CRLF : aSeparator);
}

QString TPageLocalizarArquivos::ListaExtensoes(const QString& aLinhas) {
  QString extensoes;
  for (const QString& linha : aLinhas.split(QLatin1Char('\n'))) {
    // Trimming comes first so that a blank line is skipped and the test for a leading dot sees the
    // real first character. The lines "pdf", " .txt" and "*.*" give ".PDF;.TXT;*.*".
    QString ext = SysUtils::UpperCase(SysUtils::Trim(linha));
    if (ext.isEmpty()) continue;
    if (!ext.startsWith(QLatin1Char('.')) && ext != QLatin1String("*.*")) ext.prepend(QLatin1Char('.'));
    AddConcatena(extensoes, ext);
  }
  return extensoes;
}

QString TPageLocalizarArquivos::ListaLinhas(const QString& aLinhas) {
  QString lista;
  // A ";" inside a line is not escaped, so the single line "a;b" yields the same list as the two
  // lines "a" and "b".
  for (const QString& linha : aLinhas.split(QLatin1Char('\n'))) AddConcatena(lista, linha);
  return lista;
}

void TPageLocalizarArquivos::btnListarArquivosClick() {
  RunGuarded(kClassName, QStringLiteral("btnListarArquivosClick"), [&] {
    TfrmMain* main = Main();
    // One search at a time: a running one is stopped and waited for (its last reports are
    // still delivered while waiting), since the window keeps one thread and one flag.
    if (main) {
      while (main->FThreadLocalizarArquivos && main->FThreadLocalizarArquivos->isRunning()) {
        // Raised again on each pass, so the stop request survives even if something handled during
        // the wait lowers the flag.
        main->FEvInterromper = true;
        TfrmMain::Esperar(20);
      }
    }
    // Emptied only after the wait, because the last reports of the stopped search may still arrive
    // during it and would otherwise mix with the new results.
    ListBoxArquivos->clear();
    QCoreApplication::processEvents();

    QString extensoes = ListaExtensoes(memExtensoes->toPlainText());
    const QString palavras = ListaLinhas(memPartesNomeArquivo->toPlainText());
    const QString textos = ListaLinhas(memTextoArquivo->toPlainText());
    // The catch-all applies only when all three lists are empty. With just a name part such as
    // "123", the extension list is passed on empty.
    if (extensoes.isEmpty() && palavras.isEmpty() && textos.isEmpty()) extensoes = QStringLiteral("*.*");

    // Without a window there is nowhere to keep the thread or send its results, so the handler
    // ends with the list cleared.
    if (!main) return;
    // Lowered between the end of the old thread and the creation of the new one: earlier would
    // cancel the stop request, later could leave the new search with a stale one.
    main->FEvInterromper = false;
    // The controls are read here and handed over as values, so the thread needs no access to the
    // widgets. The callbacks hold the raw window pointer, so the window must outlive the thread.
    main->FThreadLocalizarArquivos = new TThreadLocalizarArquivos(
        false, edtLocalizarArquivosDiretorio->text(), cbListarSubPastas->isChecked(),
        [main](const QString& aOpcao, const QString& aLocal) { main->EvAddLocal(aOpcao, aLocal); },
        main->EvInterromperFn(), [main](bool aValue) { main->EvLocalizando(aValue); }, extensoes, palavras, textos);
  });
}

void TPageLocalizarArquivos::btnPararClick() {
  // The window owns the running search, so stopping is left to it.
  if (TfrmMain* main = Main()) main->btnPararClick();
}

void TPageLocalizarArquivos::btnSelecionarPastaClick() {
  const QString atual = edtLocalizarArquivosDiretorio->text();
  // The dialog opens at the typed folder if it exists, otherwise at the file system root.
  const QString inicio = QFileInfo(atual).isDir() ? atual : QDir::rootPath();
  const QString pasta = QFileDialog::getExistingDirectory(this, QString(), inicio);
  if (pasta.isEmpty()) return;  // cancelled: silent
  edtLocalizarArquivosDiretorio->setText(pasta);
}

void TPageLocalizarArquivos::ListBoxPastasClick() {
  QListWidgetItem* item = ListBoxPastas->currentItem();
  if (!item) return;
  edtLocalizarArquivosDiretorio->setText(Paths::FromWindows(Paths::ProgramDir(), item->text()));
}

void TPageLocalizarArquivos::ListBoxArquivosClick() {
  lblLocalizarArquivoNomeFile->clear();
  QListWidgetItem* item = ListBoxArquivos->currentItem();
  // Rows hold the path and the label only its last part: "/x/JSONs/a.json" shows "a.json".
  if (item && !item->text().isEmpty()) lblLocalizarArquivoNomeFile->setText(QFileInfo(item->text()).fileName());
}

void TPageLocalizarArquivos::ListBoxArquivosDblClick() {
  QListWidgetItem* item = ListBoxArquivos->currentItem();
  if (!item) return;
  const QString path = SysUtils::Trim(item->text());
  // A row whose file has been moved or deleted since the search is ignored silently.
  if (QFileInfo(path).isFile()) platform::ShowInFolder(path);
}

void TPageLocalizarArquivos::ListBoxArquivosKeyPress(QChar aKey) {
  // The key arrives as a control character computed in eventFilter: 3 is Ctrl+C, 14 Ctrl+N and 15
  // Ctrl+O. Copying comes before the current-item check below, so with nothing current it sets an
  // empty text.
  if (aKey == QChar(3)) {
    platform::SetClipboardText(ListBoxCopiarSelecionados(ListBoxArquivos, QString()));
    return;
  }
  if (aKey != QChar(15) && aKey != QChar(14)) return;
  QListWidgetItem* item = ListBoxArquivos->currentItem();
  if (ListBoxArquivos->count() == 0 || !item) return;
  if (aKey == QChar(15)) {
    platform::ShellOpen(item->text());
  } else {
    // The plain-text editor of this machine (setting "text_editor"), else the default program.
    const QString editor = Settings::Get(QStringLiteral("text_editor"));
    // The path travels as one argument without a shell, so spaces in it need no quoting. Only a
    // failure to start the editor is reported, not what it does afterwards.
    if (editor.isEmpty()) platform::ShellOpen(item->text());
    else if (!QProcess::startDetached(editor, {item->text()}))
      RaiseError(QStringLiteral("Não foi possível iniciar ") + editor);
  }
}

void TPageLocalizarArquivos::btnCopiarArquivosClipboardClick() {
  lblCopiarArquivosClipboard->clear();
  const QStringList arquivos = SelectedItems(ListBoxArquivos);
  // Catches both an empty selection and a single blank row, leaving the clipboard untouched.
  if (SysUtils::Trim(arquivos.join(QLatin1Char(';'))).isEmpty()) {
    lblCopiarArquivosClipboard->setText(QStringLiteral("Selecione os arquivos para copiar para o Clipboard"));
    return;
  }
  platform::SetClipboardFiles(arquivos);
  lblCopiarArquivosClipboard->setText(QStringLiteral("Qtd. Arquivos Copiados: ") + QString::number(arquivos.size()));
}

void TPageLocalizarArquivos::btnVoltarPageClick() {
  TfrmMain* main = Main();
  // A negative index means there is no tab to go back to. The index is kept after returning;
  // hiding the button is what ends the round trip.
  if (!main || main->FActivePageIndex < 0) return;
  main->SetActivePage(main->FActivePageIndex);
  btnVoltarPage->setVisible(false);
}

void TPageLocalizarArquivos::LocalizarArquivosServico(const QString& aID, const QString& aPastaServico) {
  memExtensoes->clear();
  memPartesNomeArquivo->clear();
  memPartesNomeArquivo->setPlainText(aID);
  cbListarSubPastas->setChecked(true);
  edtLocalizarArquivosDiretorio->setText(Paths::FromWindows(Paths::ProgramDir(), aPastaServico));
  // Must follow the lines above, since the handler reads its criteria from the controls. It may
  // wait here for an earlier search to stop.
  btnListarArquivosClick();
  btnVoltarPage->setVisible(true);
  if (TfrmMain* main = Main()) {
    // Saved before the switch, or the return target would be this tab. Called from tab 4, it
    // stores 4, and "Voltar Page" goes back there.
    main->FActivePageIndex = main->ActivePage();
    main->SetActivePage(int(main->Pages().indexOf(this)));
  }
}

bool TPageLocalizarArquivos::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == ListBoxArquivos && aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    // Tests only that Ctrl is among the modifiers, so Ctrl+Shift+C is handled as well.
    if ((key->modifiers() & Qt::ControlModifier) &&
        (key->key() == Qt::Key_C || key->key() == Qt::Key_O || key->key() == Qt::Key_N)) {
      // Qt's letter keys are consecutive, so the distance from A plus one gives the control code:
      // C is 2 + 1 = 3, N is 13 + 1 = 14, O is 14 + 1 = 15.
      const QChar c(char16_t(key->key() - Qt::Key_A + 1));
      if (TfrmMain* main = Main()) main->Plataforma([&] { ListBoxArquivosKeyPress(c); });
      else ListBoxArquivosKeyPress(c);
      // Consumes the key, otherwise the list's own copy would run after ours and overwrite the
      // clipboard.
      return true;
    }
  }
  return TPage::eventFilter(aWatched, aEvent);
}
