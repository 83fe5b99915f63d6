/*
 * Checks how typed lines become search lists, and how folder shortcuts, selection and clipboard
 * copies behave on the page. The first test calls static functions only; the second builds a page
 * inside a temporary program folder and calls its handlers directly. Both depend on the
 * QApplication that a global environment creates before the first test.
 */
#include "console/pages/TPageLocalizarArquivos.h"

#include "foundation/Paths.h"
#include "platform/Clipboard.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

class QtEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps referring to argc and argv for its whole life, so they must not be locals
    // of SetUp.
    static int argc = 1;
    static char name[] = "TPageLocalizarArquivos_test";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
  }
  void TearDown() override { delete fApp; }

private:
  QApplication* fApp = nullptr;
};

// Runs during static initialization, before the tests start. Googletest takes ownership of the
// environment, so it must not be deleted here.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

TEST(PageLocalizarArquivos, MemoLinesBecomeTheSearchLists) {
  struct Case {
    QString lines;
    QString extensions;
    QString others;
  };
  // A dot is put before each extension that lacks one, so "*.pas" gives ".*.PAS"; only "*.*" stays
  // as it is. Blank lines vanish.
  const Case cases[] = {
      {QStringLiteral("pas"), QStringLiteral(".PAS"), QStringLiteral("pas")},
      {QStringLiteral("*.pas"), QStringLiteral(".*.PAS"), QStringLiteral("*.pas")},
      {QStringLiteral("*.*"), QStringLiteral("*.*"), QStringLiteral("*.*")},
      {QStringLiteral(" .Txt \n\n  json\n"), QStringLiteral(".TXT;.JSON"), QStringLiteral(".Txt;json")},
      {QString(), QString(), QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TPageLocalizarArquivos::ListaExtensoes(c.lines), c.extensions) << c.lines.toStdString();
    EXPECT_EQ(TPageLocalizarArquivos::ListaLinhas(c.lines), c.others) << c.lines.toStdString();
  }
}

TEST(PageLocalizarArquivos, FolderShortcutsAndCopiesOfTheFoundFiles) {
  const QString dir = testsupport::tempDir(QStringLiteral("paginalocalizar"));
  QDir().mkpath(dir + QStringLiteral("/Halvex/JSONs"));
  // Declared before the page so that it outlives it.
  Paths::ProgramDirScope scope(dir);
  TPageLocalizarArquivos page(nullptr);
  page.EvFormCreate();
  // The default folder is shown even though it was never created.
  EXPECT_EQ(page.edtLocalizarArquivosDiretorio->text(), dir + QStringLiteral("/ROTINAMINERACAO/JSONs"));
  ASSERT_EQ(page.ListBoxPastas->count(), 9);
  page.ListBoxPastas->setCurrentRow(3);  // "Halvex\JSONs"
  page.ListBoxPastasClick();
  EXPECT_EQ(page.edtLocalizarArquivosDiretorio->text(), dir + QStringLiteral("/Halvex/JSONs"));

  page.ListBoxArquivos->addItems({QStringLiteral("/p/um.json"), QStringLiteral("/p/dois.json"),
                                  QStringLiteral("/p/tres.json")});
  // Files are listed but none is selected, so the click only shows the hint.
  page.btnCopiarArquivosClipboardClick();
  EXPECT_EQ(page.lblCopiarArquivosClipboard->text(), QStringLiteral("Selecione os arquivos para copiar para o Clipboard"));

  // Selected in reverse order: copies keep the list order.
  page.ListBoxArquivos->setCurrentRow(2, QItemSelectionModel::Select);
  // Select adds to the selection; row 0 also becomes current, so the label shows um.json.
  page.ListBoxArquivos->setCurrentRow(0, QItemSelectionModel::Select);
  page.ListBoxArquivosClick();
  EXPECT_EQ(page.lblLocalizarArquivoNomeFile->text(), QStringLiteral("um.json"));
  page.btnCopiarArquivosClipboardClick();
  EXPECT_EQ(page.lblCopiarArquivosClipboard->text(), QStringLiteral("Qtd. Arquivos Copiados: 2"));
  EXPECT_EQ(platform::ClipboardFiles(), QStringList({QStringLiteral("/p/um.json"), QStringLiteral("/p/tres.json")}));

  QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(page.ListBoxArquivos, &ctrlC);
  // The shortcut copies text joined by CRLF, whereas the button copies files.
  EXPECT_EQ(platform::ClipboardText(), QStringLiteral("/p/um.json\r\n/p/tres.json"));
}

}  // namespace
