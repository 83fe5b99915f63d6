/*
 * Exercises the general helper object: message boxes, service logs, digit and accent clean-up,
 * folder work, processes, scrambling, network address and clipboard. Outside influences are
 * replaced by scope objects for the clock, program folder, settings and message box, so results
 * can be compared exactly. Errors come back in two ways: the folder operations return their text,
 * with an empty string for success, while others throw platform::Error. Most tests take a new
 * object from funcs and share no state through it.
 */
#include "foundation/Functions.FuncProc.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Scrambler.h"
#include "foundation/Settings.h"
#include "platform/Clipboard.h"
#include "platform/Error.h"
#include "tests/support/FakeMessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// The odd milliseconds make sure that the log stamp shows all three digits, as in 14:07:31.215.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 31, 215));

std::shared_ptr<iFunctionsFuncProc> funcs() { return TFunctionsFuncProc::New(QString()); }

// Creates the parent folders too, so a test can lay out a whole tree by naming its files. The
// single "x" lets a copy be checked by content.
void touch(const QString& aPath) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile f(aPath);
  f.open(QIODevice::WriteOnly);
  f.write("x");
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison.
QByteArray read(const QString& aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(FunctionsFuncProc, MessageBoxesCarryTitleCaptionKindAndAnswer) {
  // The application name is the title in the first line of each box, so it is set before any box
  // is shown.
  QCoreApplication::setApplicationName(QStringLiteral("Ostrilo"));
  testsupport::FakeMessageBoxScope box;
  // One answer for each of the three questions. The alert, error and information boxes have only
  // an OK button and need none.
  box->answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::No, platform::MessageAnswer::No};
  const auto f = funcs();
  const QString text = QStringLiteral("**Ostrilo**") + kCRLF + kCRLF + QStringLiteral("Deseja continuar?");
  const QString caption = QStringLiteral("ATENÇÃO - Usuário JOAO");

  EXPECT_TRUE(f->MsgConfirmacao(QStringLiteral("Deseja continuar?"), QStringLiteral("JOAO")));
  EXPECT_FALSE(f->MsgConfirmacao(QStringLiteral("Deseja continuar?"), QStringLiteral("JOAO")));
  // The same question through EvMsgApp has its caption in mixed case, "Atenção", where
  // MsgConfirmacao writes "ATENÇÃO". The expected list below keeps the two apart.
  EXPECT_FALSE(f->EvMsgApp(tpQuestion, QStringLiteral("Deseja continuar?"), QStringLiteral("JOAO")));
  f->MsgAlerta(QStringLiteral("a"), QStringLiteral("JOAO"));
  // EvMsgApp answers false for an error box, since there is no question to confirm.
  EXPECT_FALSE(f->EvMsgApp(tpErro, QStringLiteral("e"), QStringLiteral("JOAO")));
  // An empty user name does not shorten the caption, which then ends in a blank.
  f->MsgInformacao(QStringLiteral("i"), QStringLiteral(""));

  using K = platform::MessageKind;
  using B = platform::MessageButtons;
  const struct {
    K kind;
    QString caption;
    QString text;
    B buttons;
  } expected[] = {
      {K::Question, caption, text, B::YesNo},
      {K::Question, caption, text, B::YesNo},
      {K::Question, QStringLiteral("Atenção - Usuário JOAO"), text, B::YesNo},
      {K::Warning, caption, QStringLiteral("**Ostrilo**\r\n\r\na"), B::Ok},
      {K::Error, caption, QStringLiteral("**Ostrilo**\r\n\r\ne"), B::Ok},
      {K::Information, QStringLiteral("ATENÇÃO - Usuário "), QStringLiteral("**Ostrilo**\r\n\r\ni"), B::Ok},
  };
  // Stops the test when the number of boxes differs, because the loop below indexes shown by the
  // expected count.
  ASSERT_EQ(box->shown.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(box->shown[i].kind, expected[i].kind) << i;
    EXPECT_EQ(box->shown[i].caption, expected[i].caption) << i;
    EXPECT_EQ(box->shown[i].text, expected[i].text) << i;
    EXPECT_EQ(box->shown[i].buttons, expected[i].buttons) << i;
  }
  // Pending events were handled once for each of the six boxes.
  EXPECT_EQ(box->pendingEventCalls, 6);
}

TEST(FunctionsFuncProc, WithoutAWindowAQuestionReadsNo) {
  // With no provider nobody can answer, so the confirmation reads as No and the guarded action is
  // not carried out.
  platform::SetMessageBoxProvider(nullptr);
  EXPECT_FALSE(funcs()->MsgConfirmacao(QStringLiteral("Apagar?"), QStringLiteral("JOAO")));
}

TEST(FunctionsFuncProc, ServiceMessageLogEntryAndMovementLine) {
  QTemporaryDir tmp;
  // Declared after the temporary folder, so the redirection ends before that folder is deleted.
  Paths::ProgramDirScope program(tmp.path());
  Clock::FakeScope clock(kNow);
  const auto f = funcs();
  // The service variant writes to a log and cannot ask, and it answers false for both kinds tried
  // here.
  EXPECT_FALSE(f->EvMsgSvc(tpErro, QStringLiteral("Falhou"), QStringLiteral("TTeste"), QStringLiteral("JOAO")));
  EXPECT_FALSE(f->EvMsgSvc(tpInformacao, QStringLiteral("Ação"), QStringLiteral("TTeste"), QString()));
  const QByteArray dashes(80, '-');
  // The file name joins the executable name and the class name, and the second entry is appended
  // to the first. The text is stored with one byte per character, so "ç" and "ã" are E7 and E3.
  // The user name JOAO does not appear in the entry.
  EXPECT_EQ(read(tmp.filePath(QStringLiteral("MSGsMOVs/") + Paths::ExecutableName() + QStringLiteral("_MsgSvcTTeste.txt"))),
            "Data 05/03/2024 14:07:31.215 Erro:\r\nFalhou\r\n" + dashes + "\r\n" +
                "Data 05/03/2024 14:07:31.215 Informa\xE7\xE3o:\r\nA\xE7\xE3o\r\n" + dashes + "\r\n");

  const QString stamp = QStringLiteral("Data 05/03/2024 14:07:31.215");
  // Only the first character of the separator is used: "=+" gives a line of 100 equals signs.
  EXPECT_EQ(f->MontaMovimentacao(QStringLiteral("msg"), QStringLiteral("=+")),
            QString(100, QLatin1Char('=')) + kCRLF + stamp + QStringLiteral(" --> msg"));
  // Without a separator there is no rule line. Without a message the result is empty even when a
  // separator is given.
  EXPECT_EQ(f->MontaMovimentacao(QStringLiteral("msg"), QString()), stamp + QStringLiteral(" --> msg"));
  EXPECT_EQ(f->MontaMovimentacao(QString(), QStringLiteral("-")), QString());

  // Creating a file below this path turns the log's own name into a folder, so the log cannot be
  // opened and EvMsgSvc has to throw.
  touch(tmp.filePath(QStringLiteral("MSGsMOVs/") + Paths::ExecutableName() + QStringLiteral("_MsgSvcTDir.txt/x")));
  EXPECT_THROW(f->EvMsgSvc(tpAlerta, QStringLiteral("m"), QStringLiteral("TDir"), QString()), platform::Error);
}

TEST(FunctionsFuncProc, DigitOperations) {
  const auto f = funcs();
  // The digits are picked out and joined again by dots: "1.0.12" becomes 1, 0, 1, 2. Without
  // digits the result is empty.
  EXPECT_EQ(f->FormatarNumeroVersao(QStringLiteral("1.0.12")), QStringLiteral("1.0.1.2"));
  EXPECT_EQ(f->FormatarNumeroVersao(QStringLiteral("abc")), QString());
  EXPECT_EQ(f->SomenteNumerosStr(QStringLiteral("A-12 b/3")), QStringLiteral("123"));
  // A number too large for an int gives 0: 2147483647 still fits and 2147483648 does not. The
  // limit is the value and not the length, since fifteen digits with leading zeros give 42. A
  // result of 0 can therefore mean no digits, a real zero or an overflow.
  const struct {
    QString in;
    int out;
  } ints[] = {{QStringLiteral("12.345-6"), 123456}, {QString(), 0}, {QStringLiteral("99999999999"), 0},
              {QStringLiteral("2147483647"), 2147483647}, {QStringLiteral("2147483648"), 0},
              {QStringLiteral("000000000000042"), 42}};
  for (const auto& c : ints) EXPECT_EQ(f->SomenteNumerosInt(c.in), c.out) << c.in.toStdString();
  const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("7");
  EXPECT_EQ(f->SomenteNumerosStr(longText), QStringLiteral("7"));  // long texts are read whole
}

TEST(FunctionsFuncProc, RemoveAcentosTable) {
  // Some signs become a blank, some vanish, and double blanks shrink to one. In "Cia, Ltda." the
  // comma and the blank after it end as a single blank, while the full stop leaves a blank at the
  // end that is not trimmed. "&" becomes "E" and "€" becomes "C". The letter "ñ", quotes, brackets
  // and line breaks pass unchanged.
  const struct {
    QString in;
    QString out;
  } cases[] = {
      {QStringLiteral("São Paulo & Cia, Ltda."), QStringLiteral("Sao Paulo E Cia Ltda ")},
      {QStringLiteral("a  b"), QStringLiteral("a b")},
      {QStringLiteral("R$ 10,00"), QStringLiteral("R 10 00")},
      {QStringLiteral("Ação"), QStringLiteral("Acao")},
      {QStringLiteral("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ€àüñ"), QStringLiteral("AAEOUAOAEIOUCUCauñ")},
      {QStringLiteral("x”!@#$%¨*_+={}[]ªº/?°><\\|y"), QStringLiteral("xy")},
      {QStringLiteral("a-b - c;d`e´f "), QStringLiteral("a b  c d e f ")},  // "-" before a blank vanishes
      {QStringLiteral("'(\"x\")'\r\n"), QStringLiteral("'(\"x\")'\r\n")},
  };
  for (const auto& c : cases) EXPECT_EQ(funcs()->RemoveAcentos(c.in), c.out) << c.in.toStdString();
}

TEST(FunctionsFuncProc, FolderRemovalOnlyInsideTheWorkFolders) {
  // The tree has the program folder, a separate temporary work folder and a folder named outside
  // that belongs to neither.
  QTemporaryDir tmp;
  const QString program = tmp.filePath(QStringLiteral("Quarnel"));
  Paths::ProgramDirScope scope(program);
  Settings::Override temp(QString::fromLatin1(Settings::kTempFolder), tmp.filePath(QStringLiteral("PelundrasTemp")));
  touch(program + QStringLiteral("/Ostrilo/AvisoPDFs/a.pdf"));
  touch(program + QStringLiteral("/Ostrilo/LerCSVs/b.csv"));
  touch(program + QStringLiteral("/Fesklin/Logs/c.txt"));
  touch(tmp.filePath(QStringLiteral("PelundrasTemp/Movimentacao/d.txt")));
  touch(tmp.filePath(QStringLiteral("outside/e.txt")));
  // The link lies below Ostrilo but leads to the outside folder. Removing through it would reach
  // files beyond the work folders, so it must be refused.
  ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("outside")), program + QStringLiteral("/Ostrilo/atalho")));

  const QString head = QStringLiteral("Erro ao executar o comando TFunctionsFuncProc.PastaRemover:\r\n");
  // The path is resolved before it is judged but quoted as given: Ostrilo/.. is recognised as the
  // program folder. The parent of the program folder gets the same refusal, since removing it
  // would take the program along. Ostrilo and Fesklin themselves are refused too, although folders
  // below Ostrilo can be removed.
  const struct {
    QString path;
    QString error;
  } refused[] = {
      {QString(), QStringLiteral("Pasta não informada.")},
      {QStringLiteral("   "), QStringLiteral("Pasta não informada.")},
      {QStringLiteral("/"), QStringLiteral("Remoção não permitida da pasta raiz: /")},
      {program, QStringLiteral("Remoção não permitida da pasta do programa: ") + program},
      {program + QStringLiteral("/Ostrilo/.."), QStringLiteral("Remoção não permitida da pasta do programa: ") + program +
                                                    QStringLiteral("/Ostrilo/..")},
      {tmp.path(), QStringLiteral("Remoção não permitida da pasta do programa: ") + tmp.path()},
      {program + QStringLiteral("/Ostrilo"),
       QStringLiteral("Remoção permitida apenas nas pastas de trabalho: ") + program + QStringLiteral("/Ostrilo")},
      {program + QStringLiteral("/Fesklin"),
       QStringLiteral("Remoção permitida apenas nas pastas de trabalho: ") + program + QStringLiteral("/Fesklin")},
      {tmp.filePath(QStringLiteral("outside")),
       QStringLiteral("Remoção permitida apenas nas pastas de trabalho: ") + tmp.filePath(QStringLiteral("outside"))},
      {program + QStringLiteral("/Ostrilo/atalho"), QStringLiteral("Remoção permitida apenas nas pastas de trabalho: ") +
                                                       program + QStringLiteral("/Ostrilo/atalho")},
  };
  for (const auto& c : refused) EXPECT_EQ(funcs()->PastaRemover(c.path), head + c.error) << c.path.toStdString();
  // Files behind the refused paths are still there, so a refusal comes before anything is deleted.
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath(QStringLiteral("outside/e.txt"))));
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/Fesklin/Logs/c.txt")));

  // Backslashes are taken as separators and OSTRILO finds the folder Ostrilo, so paths written in
  // the Windows manner work on a case-sensitive file system.
  EXPECT_EQ(funcs()->PastaRemover(program + QStringLiteral("\\OSTRILO\\AvisoPDFs")), QString());
  EXPECT_EQ(funcs()->PastaRemover(tmp.filePath(QStringLiteral("PelundrasTemp/Movimentacao"))), QString());
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Ostrilo/AvisoPDFs")));
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("PelundrasTemp/Movimentacao"))));
  // Only the named folder is removed; its neighbour LerCSVs keeps its file.
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/Ostrilo/LerCSVs/b.csv")));
}

TEST(FunctionsFuncProc, FolderCopyAndRenameReturnTheirErrorText) {
  QTemporaryDir tmp;
  touch(tmp.filePath(QStringLiteral("Pacote/sub/a.txt")));
  const auto f = funcs();
  // The source folder itself is placed below the destination, which gives dest/novo/Pacote and not
  // just its content. The missing destination folders are created.
  EXPECT_EQ(f->PastaCopiarPara(tmp.filePath(QStringLiteral("Pacote")), tmp.filePath(QStringLiteral("dest\\novo"))),
            QString());
  EXPECT_EQ(read(tmp.filePath(QStringLiteral("dest/novo/Pacote/sub/a.txt"))), "x");
  EXPECT_TRUE(f->PastaCopiarPara(tmp.filePath(QStringLiteral("nada")), tmp.filePath(QStringLiteral("dest")))
                  .startsWith(QStringLiteral("Erro ao executar o comando TFunctionsFuncProc.PastaCopiarPara:\r\n")));

  const QString missing = tmp.filePath(QStringLiteral("nada"));
  EXPECT_EQ(f->PastaRenomear(missing, tmp.filePath(QStringLiteral("x"))),
            QStringLiteral("Erro ao executar o comando TFunctionsFuncProc.PastaRenomear:\r\nPasta não encontrada: ") +
                missing);
  // Runs after the copy, because it takes the source folder away. The content moves along with the
  // name.
  EXPECT_EQ(f->PastaRenomear(tmp.filePath(QStringLiteral("Pacote")), tmp.filePath(QStringLiteral("Pacote2"))), QString());
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath(QStringLiteral("Pacote2/sub/a.txt"))));
}

TEST(FunctionsFuncProc, ProcessesCountedAndEnded) {
  const auto f = funcs();
  // On Linux this link leads to the running test program, which gives the process checks one
  // program that is sure to be running.
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  // The .exe ending is ignored when names are compared. The check is for at least one, since other
  // copies of the program may be running.
  EXPECT_GE(f->ExecutavelEmExecucaoQtdExecNane(QFileInfo(self).fileName() + QStringLiteral(".exe")), 1);
  EXPECT_GE(f->ExecutavelEmExecucaoQtdExePathFileName01(self), 1);
  EXPECT_GE(f->ExecutavelEmExecucaoQtdExePathFileName02(self), 1);
  // Braces are needed here: with parentheses the line would declare a function instead of an
  // object.
  TFunctionsFuncProc direct{QString()};
  EXPECT_EQ(direct.GetFileNameByProcessID(quint32(QCoreApplication::applicationPid())), self);
  // This number is far above the largest process id Linux hands out, so it can belong to no
  // process.
  EXPECT_THROW(direct.GetFileNameByProcessID(0x7FFFFFF0u), platform::Error);

  QProcess child;
  // The child would sleep for a minute, so an earlier end can be put down to KillProcess. Its id
  // is only valid once it has started.
  child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(child.waitForStarted());
  // The return value is the id passed in. The call below gets it back for a process that does not
  // exist, so it does not prove that something was ended.
  EXPECT_EQ(f->KillProcess(quint32(child.processId())), int(child.processId()));
  EXPECT_TRUE(child.waitForFinished(5000));
  EXPECT_EQ(f->KillProcess(0x7FFFFFF0u), 0x7FFFFFF0);  // no such process: no error
  EXPECT_FALSE(f->KillProcessService(1));
  // An id of 0 ends the calling program itself with exit code 0. EXPECT_EXIT runs the call in a
  // separate process, so the test run survives it.
  EXPECT_EXIT(f->KillProcess(0), testing::ExitedWithCode(0), "");
}

TEST(FunctionsFuncProc, CryptUpperCasesTheActionAndPausesWhileScrambling) {
  Settings::Override key(QString::fromLatin1(Settings::kCryptKey), QStringLiteral("ABCDEFGHIJKLMNOPQ"));
  Scrambler::StartValueScope start([] { return 0x10; });
  Clock::FakeScope clock(kNow);
  const auto f = funcs();
  // A lower-case action works here, whereas TFuncoesBDFuncoes returns an empty text for it. With
  // the same key and start value both give 101030 for "Ab".
  EXPECT_EQ(f->Crypt(QStringLiteral("c"), QStringLiteral("Ab")), QStringLiteral("101030"));
  EXPECT_EQ(f->Crypt(QStringLiteral("d"), QStringLiteral("101030")), QStringLiteral("Ab"));
  EXPECT_EQ(f->Crypt(QStringLiteral("C"), QString()), QString());
  // The fake clock adds up the pauses instead of waiting. The three calls together come to 100 ms.
  EXPECT_EQ(clock.SleptMs(), 100);
}

TEST(FunctionsFuncProc, IpAddressesAndUser) {
  const auto f = funcs();
  // The address is found by the icon tag before it and the caption after it, and the blanks and
  // line breaks around it are dropped. The same address without these marks is not picked up, so
  // the result depends on the layout of the page.
  EXPECT_EQ(TFunctionsFuncProc::ExtrairIPExterno(
                QStringLiteral("<html>\r\n <a><i class=\"fas fa-chart-area fa-sm text-white-50\"></i>\n\t 203.0.113.7 "
                               "\r\n - Teste sua Velocidade Internet</a></html>")),
            QStringLiteral("203.0.113.7"));
  EXPECT_EQ(TFunctionsFuncProc::ExtrairIPExterno(QStringLiteral("<html>203.0.113.7</html>")), QString());

  Settings::Override url(QString::fromLatin1(Settings::kPublicIpUrl), QString());
  try {
    // Unlike the folder operations, this one reports failure by throwing, with its own name at the
    // start of the text.
    f->GetIPExterno();
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao executar o comando TFunctionsFuncProc.GetIPExterno:\r\n")));
  }
  // The user differs from machine to machine, so only the upper case and a non-empty name can be
  // checked.
  EXPECT_EQ(f->GetUserSession(), f->GetUserSession().toUpper());
  EXPECT_FALSE(f->GetUserSession().isEmpty());
  // A file that carries no version information gives an empty text and no error.
  EXPECT_EQ(f->GetVersaoArquivo(QStringLiteral("/etc/hostname")), QString());
}

TEST(FunctionsFuncProc, CopyFilesToClipboardKeepsExistingFilesInOrder) {
  QTemporaryDir tmp;
  touch(tmp.filePath(QStringLiteral("b.txt")));
  touch(tmp.filePath(QStringLiteral("a.txt")));
  // The list is split at semicolons and each path is trimmed. The empty entry and the missing file
  // are dropped without an error, and b.txt stays before a.txt because the given order is kept.
  const QString list = QStringLiteral("  ") + tmp.filePath(QStringLiteral("b.txt")) + QStringLiteral(" ;;") +
                       tmp.filePath(QStringLiteral("missing.txt")) + QStringLiteral(";") +
                       tmp.filePath(QStringLiteral("a.txt"));
  // This check has to come before the QGuiApplication below is created, since it relies on there
  // being none.
  EXPECT_THROW(funcs()->CopyFilesToClipboard(list), platform::Error);  // no window yet

  // Qt reads this variable while the application object is being built, so it must be set first.
  // The offscreen platform needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these variables
  // are declared before it and outlive it.
  int argc = 1;
  char name[] = "FuncProc_test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  funcs()->CopyFilesToClipboard(list);
  EXPECT_EQ(platform::ClipboardFiles(),
            QStringList({tmp.filePath(QStringLiteral("b.txt")), tmp.filePath(QStringLiteral("a.txt"))}));
}
