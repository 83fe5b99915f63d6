/*
 * Runs complete file searches against real folders and checks what the window gets back. A shared
 * suite tree supplies files in several encodings, backup names, nested folders and one locked
 * file. Each search starts a worker thread while the test thread pumps the event loop, so reports
 * arrive as they would in the window, and the run counts as finished only when the thread object
 * is gone and its end notice has come. Message boxes go to a recorder that answers at once, so
 * nothing waits for a user. The last test skips the thread and calls the decoding and file-in-use
 * helpers directly.
 */
#include "console/ThreadLocalizarArquivos.h"

#include "platform/MessageBox.h"
#include "platform/db/Charset.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Answers Ok immediately, so a box raised during a search cannot block the test. Entry i of kinds
// belongs to entry i of texts, because both grow together in Show.
class RecordingProvider final : public platform::MessageBoxProvider {
public:
  platform::MessageAnswer Show(platform::MessageKind aKind, const QString&, const QString& aText,
                               platform::MessageButtons) override {
    kinds.push_back(aKind);
    texts.push_back(aText);
    return platform::MessageAnswer::Ok;
  }
  std::vector<platform::MessageKind> kinds;
  QStringList texts;
};

// Shared by the whole test program. Entries pile up from test to test, so a test that counts boxes
// has to clear the lists first.
std::shared_ptr<RecordingProvider> gBoxes;

class QtEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, so these must outlive
    // SetUp; hence static.
    static int argc = 1;
    static char name[] = "ThreadLocalizarArquivos_test";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
    gBoxes = std::make_shared<RecordingProvider>();
    platform::SetMessageBoxProvider(gBoxes);
  }
  void TearDown() override {
    platform::SetMessageBoxProvider(nullptr);
    delete fApp;
  }

private:
  QApplication* fApp = nullptr;
};

// The initializer registers the environment before main runs the tests. Googletest takes ownership
// of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Creates missing parent folders, so nested paths need no preparation. The ASSERT leaves only this
// helper; the caller goes on after a failed open.
void Write(const QString& aPath, const QByteArray& aBytes) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile file(aPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << aPath.toStdString();
  file.write(aBytes);
}

// One search run to its end, with the reports as the window receives them.
struct Search {
  QStringList reports;  // every aOpcao, in order
  QStringList found;    // the "L" paths
  int starts = 0;
  int ends = 0;
  // Combined with AND on each callback: one call on a wrong thread leaves it false to the end.
  bool onWindowThread = true;
  // Atomic because the search may poll it from its own thread while a callback sets it on the
  // window thread.
  std::atomic<bool> stop{false};
  std::function<void(const QString&)> onReport;

  // Returns true only if the thread object was destroyed within 20 seconds and exactly one end
  // notice arrived. The callbacks capture this, so the Search has to outlive the thread.
  bool Run(const QString& aDir, bool aSub, const QString& aExt, const QString& aNames, const QString& aTexts) {
    auto* thread = new TThreadLocalizarArquivos(
        false, aDir, aSub,
        [this](const QString& aOpcao, const QString& aLocal) {
          onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
          reports.append(aOpcao);
          if (aOpcao == QLatin1String("L")) found.append(aLocal);
          if (onReport) onReport(aOpcao);
        },
        [this] { return stop.load(); },
        [this](bool aValue) {
          onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
          (aValue ? starts : ends)++;
        },
        aExt, aNames, aTexts);
    // Becomes null when the thread object is destroyed. Run never deletes the thread itself, so
    // this is how it learns that the object has disposed of itself.
    QPointer<QThread> alive(thread);
    QElapsedTimer timer;
    timer.start();
    while ((alive || ends == 0) && timer.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // processEvents leaves deferred deletions alone when called outside a running event loop.
      // Without this flush a deleteLater on the thread might never take effect and the loop would
      // run into its time limit.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return !alive && ends == 1;
  }

  // A set makes the comparison independent of directory order; it also means a path reported twice
  // looks the same as one reported once.
  QSet<QString> Relative(const QString& aDir) const {
    QSet<QString> names;
    for (const QString& path : found) names.insert(QDir(aDir).relativeFilePath(path));
    return names;
  }
};

class FileSearch : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir = new QString(testsupport::tempDir(QStringLiteral("localizar")));
    const QString& d = *dir;
    bool ok = false;
    // The same accented word is stored as Windows-1252 here and as UTF-8 in b.txt, so the "AÇÃO"
    // case passes only if both encodings are recognised.
    Write(d + "/a.pas", db::charset::toWin1252(QStringLiteral("procedure Ação;"), &ok));
    Write(d + "/b.txt", QStringLiteral("Olá, ação em UTF-8").toUtf8());
    Write(d + "/c.~pas~", "x");
    Write(d + "/d.~", "x");
    Write(d + "/e.pas~", "x");
    Write(d + "/semextensao", "x");
    // This file and travado.txt also contain the searched word, yet the text cases expect neither:
    // one is an .exe, the other is locked. Searches without a text criterion still list both.
    Write(d + "/programa.exe", QStringLiteral("ação").toUtf8());
    Write(d + "/travado.txt", QStringLiteral("ação").toUtf8());
    Write(d + "/JSONs/x.json", "{}");
    Write(d + "/JSONs/sub/y.dat", "y");
    Write(d + "/sub/deep/z.pas", "z");
    // Held with an exclusive lock for the whole suite, as another program would.
    lockFd = ::open(QFile::encodeName(d + "/travado.txt").constData(), O_RDWR);
    ASSERT_GE(lockFd, 0);
    // flock belongs to the open file description, so another open of the file conflicts even
    // inside this process. LOCK_NB makes a taken lock fail at once instead of hanging the suite.
    ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
  }
  static void TearDownTestSuite() {
    ::close(lockFd);
    delete dir;
  }
  static QString* dir;
  static int lockFd;
};

QString* FileSearch::dir = nullptr;
int FileSearch::lockFd = -1;

TEST_F(FileSearch, CriteriaSelectTheFilesReportedOnTheWindowThread) {
  using Names = QSet<QString>;
  struct Case {
    const char* name;
    QString folder;  // appended to the search folder
    bool sub;
    QString ext, names, texts;
    Names expected;
  };
  const Names everything{"a.pas",       "b.txt",        "c.~pas~",    "d.~",          "e.pas~",
                         "semextensao", "programa.exe", "travado.txt", "JSONs/x.json", "JSONs/sub/y.dat",
                         "sub/deep/z.pas"};
  // Several rules show only in the expected sets. Letter case is ignored, a name part also matches
  // folder names ("jsons" finds JSONs/sub/y.dat), and lists separated by semicolons accept either
  // item. ".~*~" takes c.~pas~ and d.~ but not e.pas~, whose extension does not start with a
  // tilde.
  const Case cases[] = {
      {"everything", "", true, "*.*", "", "", everything},
      {"trailing slash", "/", true, "*.*", "", "", everything},
      {"trailing backslash", "\\", true, "*.*", "", "", everything},
      {"no subfolders", "", false, "*.*", "", "",
       {"a.pas", "b.txt", "c.~pas~", "d.~", "e.pas~", "semextensao", "programa.exe", "travado.txt"}},
      {"extension", "", true, ".pas", "", "", {"a.pas", "sub/deep/z.pas"}},
      {"star dot extension", "", true, ".*.PAS", "", "", {}},
      {"backup marks", "", false, ".~*~", "", "", {"c.~pas~", "d.~"}},
      {"two extensions", "", false, ".TXT;.PAS", "", "", {"a.pas", "b.txt", "travado.txt"}},
      {"folder name part", "", true, "", "jsons", "", {"JSONs/x.json", "JSONs/sub/y.dat"}},
      {"name part and extension", "", true, ".pas", "DEEP", "", {"sub/deep/z.pas"}},
      {"ansi and utf-8 text", "", true, "", "", "AÇÃO", {"a.pas", "b.txt"}},
      {"text list", "", true, "", "", "nada;procedure", {"a.pas"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search search;
    ASSERT_TRUE(search.Run(*dir + c.folder, c.sub, c.ext, c.names, c.texts));
    EXPECT_EQ(search.Relative(*dir), c.expected);
    EXPECT_EQ(search.starts, 1);
    EXPECT_TRUE(search.onWindowThread);
    EXPECT_EQ(search.reports.last(), QStringLiteral("F"));
    EXPECT_EQ(search.reports.count(QStringLiteral("F")), 1);
    for (const QString& path : search.found) EXPECT_FALSE(path.contains(QStringLiteral("//")));
    // One progress report per folder entry, "." and ".." included, counted from 1.
    EXPECT_EQ(search.reports.first(), QStringLiteral("Pesquisando: 1"));
  }
}

TEST_F(FileSearch, ProgressCountsEveryEntryOfTheFolder) {
  Search search;
  ASSERT_TRUE(search.Run(*dir + "/sub/deep", false, "*.*", "", ""));
  // ".", ".." and z.pas: three counts, one file, the end.
  EXPECT_EQ(search.reports.filter(QStringLiteral("Pesquisando")),
            QStringList({"Pesquisando: 1", "Pesquisando: 2", "Pesquisando: 3"}));
  EXPECT_EQ(search.reports.size(), 5);
  EXPECT_EQ(search.reports.last(), QStringLiteral("F"));
}

// Two nested folders keep three levels open when the stop comes. The single found file may be
// either one, since directory order is not fixed.
TEST_F(FileSearch, StopEndsEveryOpenLevelWithF) {
  const QString root = testsupport::tempDir(QStringLiteral("localizarparar"));
  Write(root + "/l1/l2/um.txt", "1");
  Write(root + "/l1/l2/dois.txt", "2");
  Search search;
  search.onReport = [&](const QString& aOpcao) {
    if (aOpcao == QLatin1String("L")) search.stop = true;
  };
  ASSERT_TRUE(search.Run(root, true, "*.*", "", ""));
  EXPECT_EQ(search.found.size(), 1);
  const qsizetype firstF = search.reports.indexOf(QStringLiteral("F"));
  ASSERT_GE(firstF, 0);
  EXPECT_EQ(search.reports.mid(firstF), QStringList({"F", "F", "F", "F"}));  // l2, l1, root, end
}

TEST_F(FileSearch, MissingFolderWarnsAndEndsWithoutF) {
  gBoxes->texts.clear();
  gBoxes->kinds.clear();
  Search search;
  const QString missing = *dir + "/nao-existe";
  // Run succeeds only with one end notice, so this also proves that the end is signalled although
  // no start was.
  ASSERT_TRUE(search.Run(missing, true, "*.*", "", ""));
  EXPECT_TRUE(search.reports.isEmpty());
  EXPECT_EQ(search.starts, 0);
  ASSERT_EQ(gBoxes->texts.size(), 1);
  EXPECT_EQ(gBoxes->kinds[0], platform::MessageKind::Warning);
  EXPECT_TRUE(gBoxes->texts[0].contains(QStringLiteral("O diretório não existe!\r\n") + missing));
}

TEST_F(FileSearch, AnErrorOfTheWindowStopsTheWalkWithItsText) {
  gBoxes->texts.clear();
  Search search;
  search.onReport = [](const QString& aOpcao) {
    if (aOpcao == QLatin1String("L")) throw platform::Error(QStringLiteral("lista cheia"));
  };
  ASSERT_TRUE(search.Run(*dir + "/sub", true, ".pas", "", ""));
  // The error was raised in sub/deep: that level reports it, the walk still ends with "F".
  ASSERT_EQ(gBoxes->texts.size(), 1);
  EXPECT_TRUE(gBoxes->texts[0].contains(
      QStringLiteral("Erro ao executar o comando LocalizarArquivos.\r\nMensagem Original: \r\nlista cheia\r\nArquivo: ") +
      *dir + QStringLiteral("/sub/deep/z.pas\r\n Entre em contato com o Administrador do Sistema!")));
  EXPECT_EQ(search.reports.last(), QStringLiteral("F"));
  EXPECT_EQ(search.ends, 1);
}

TEST_F(FileSearch, FileTextsAreDecodedByEncoding) {
  const QString root = testsupport::tempDir(QStringLiteral("encodings"));
  const QString text = QStringLiteral("Ação ☺");
  QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
  // Splits each UTF-16 unit into two bytes. For ☺, U+263A, le receives 3A 26 and be receives 26
  // 3A.
  for (QChar c : text) {
    le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  Write(root + "/le.txt", le);
  Write(root + "/be.txt", be);
  Write(root + "/bom8.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8());
  // These bytes are ç and ã in Windows-1252 and do not form valid UTF-8, so with no encoding given
  // the text has to be read as ANSI.
  Write(root + "/ansi.txt", QByteArray("A\xE7\xE3o"));
  // "+Jjo-" is UTF-7 for ☺: the base64 digits 9, 35 and 40 give the bits of 0x263A. The closing
  // minus is consumed, which leaves "-☺-!".
  Write(root + "/utf7.txt", "Hi Mom -+Jjo--!");
  struct Case {
    const char* file;
    TTipoEncoding encoding;
    QString expected;
  };
  // Rows with tpeNaoInformado depend on detection from the file's bytes. Under tpeASCII each byte
  // above 127 turns into a question mark, and a missing file gives an empty string.
  const Case cases[] = {
      {"le.txt", tpeUnicode, text},
      {"le.txt", tpeNaoInformado, text},
      {"be.txt", tpeBigEndianUnicode, text},
      {"be.txt", tpeNaoInformado, text},
      {"bom8.txt", tpeUTF8, text},
      {"bom8.txt", tpeNaoInformado, text},
      {"ansi.txt", tpeANSI, QStringLiteral("Ação")},
      {"ansi.txt", tpeNaoInformado, QStringLiteral("Ação")},
      {"ansi.txt", tpeASCII, QStringLiteral("A??o")},
      {"utf7.txt", tpeUTF7, QStringLiteral("Hi Mom -☺-!")},
      {"falta.txt", tpeUTF8, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(int(c.encoding)));
    EXPECT_EQ(TThreadLocalizarArquivos::CarregarTextoArquivo3(root + "/" + c.file, c.encoding), c.expected);
  }
  EXPECT_FALSE(TThreadLocalizarArquivos::ArquivoEmUso2(root + "/falta.txt"));
  EXPECT_FALSE(TThreadLocalizarArquivos::ArquivoEmUso2(root + "/le.txt"));
  EXPECT_TRUE(TThreadLocalizarArquivos::ArquivoEmUso2(*dir + "/travado.txt"));
}

}  // namespace
