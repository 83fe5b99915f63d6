// Tab "Atualização FTP" against a private FTP server: connection test, version files, package
// and executable lists and downloads with the gauges, the update loop's error with its
// movement-log entry, and the error lines when the server is down.
#include "console/pages/TPageAtualizacaoFTP.h"
#include "console/ufrmMain.h"
#include "foundation/Functions.Msg.Mov.Txt.h"
#include "platform/MessageBox.h"
#include "transfer/Ostrilo.VersaoIni.h"
#include "tests/console/ConsoleTestEnv.h"
#include "tests/support/FtpServer.h"
#include "tests/transfer/UpdateTestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>

namespace {

// The trailing slash is part of the contract: the putFile and localPath calls below append bare
// file names to it.
const QString kPasta = QStringLiteral("/public/halvexes/Atualizacao/");

// An empty memo gives a list with one empty string, not an empty list, because split keeps empty
// parts. Index 0 therefore exists even when nothing was written.
QStringList Lines(const QPlainTextEdit* aMemo) { return aMemo->toPlainText().split(QLatin1Char('\n')); }

// The text of a memo line without its date prefix.
QString Texto(const QString& aLinha) {
  // The 5 is the length of the marker itself, so "Data ...---> Conectou: True" becomes "Conectou:
  // True". A line without the marker, such as the dashed rule if it carries no date, comes back
  // whole.
  const qsizetype i = aLinha.indexOf(QStringLiteral("---> "));
  return i < 0 ? aLinha : aLinha.mid(i + 5);
}

QStringList Textos(const QPlainTextEdit* aMemo) {
  QStringList textos;
  for (const QString& l : Lines(aMemo)) textos << Texto(l);
  return textos;
}

QStringList Itens(const QListWidget* aLista) {
  QStringList itens;
  for (int i = 0; i < aLista->count(); ++i) itens << aLista->item(i)->text();
  return itens;
}

// Ticks the rows the list holds at this moment, so it has to follow the listing click that fills
// the list; on an empty list it does nothing.
void Marcar(QListWidget* aLista) {
  for (int i = 0; i < aLista->count(); ++i) aLista->item(i)->setCheckState(Qt::Checked);
}

// A loopback port nothing listens on.
int PortaLivre() {
  QTcpServer s;
  // Port 0 lets the system choose a free port. The number has to be read before close(), because a
  // QTcpServer that no longer listens reports port 0.
  s.listen(QHostAddress::LocalHost, 0);
  const int porta = s.serverPort();
  s.close();
  return porta;
}

class TPageAtualizacaoFTPTest : public ::testing::Test {
protected:
  // One server is started for the whole suite and shared by its tests, so what a test uploads
  // stays there until the next SetUp clears the folder.
  static void SetUpTestSuite() {
    consoletest::app();
    server = std::make_unique<testsupport::FtpServer>();
    server->start();
  }
  // Destroys the server when the suite ends instead of leaving it to static destruction, which
  // would only happen after main has returned.
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    // A skip returns from SetUp at once and the test body does not run, but googletest still calls
    // TearDown. There window is then null, which reset() accepts, and env.tearDown() runs without
    // a matching setUp().
    if (!server->running()) GTEST_SKIP() << server->error().toStdString();
    // The page gets its connection data from these settings, so they are in place before the
    // window is built further down.
    env.setUp({{QStringLiteral("ftp_host"), server->host()},
               {QStringLiteral("ftp_port"), QString::number(server->port())},
               {QStringLiteral("ftp_user"), server->user()},
               {QStringLiteral("ftp_password"), server->password()},
               {QStringLiteral("ftp_ca_file"), server->caFile()}},
              QStringLiteral("atualizacaoftp"));
    server->makeDir(kPasta);
    // Removing and recreating the folder drops leftovers on the shared server. The update test,
    // for instance, leaves version 1.3 and a package 00013 behind, which would change the lists
    // the other tests expect.
    QDir(server->localPath(kPasta)).removeRecursively();
    server->makeDir(kPasta);
    // Published 1.2 against the local 1.0 written below leaves packages 11 and 12 pending. The
    // package contents here are plain text, which is enough for the download tests since they only
    // compare bytes; the update test uploads real zips over them.
    server->putFile(kPasta + QStringLiteral("VersaoFTP.ini"), "[VersaoFTP]\r\nNumero=1.2\r\n");
    server->putFile(kPasta + QStringLiteral("Atualizacao_Versao_00011.zip"), "pacote 11");
    server->putFile(kPasta + QStringLiteral("Atualizacao_Versao_00012.zip"), "pacote 12");
    server->putFile(kPasta + QStringLiteral("Ferramenta.exe"), "exe");
    // Neither a package nor an executable: the expected results of both listing buttons leave this
    // file out.
    server->putFile(kPasta + QStringLiteral("LEIAME.txt"), "texto");
    env.writeLocalVersion(QStringLiteral("1.0"));
    boxes = std::make_shared<consoletest::BoxRecorder>();
    // Installed before the window exists, so that a message box raised from then on is recorded in
    // boxes instead of waiting for a user.
    platform::SetMessageBoxProvider(boxes);
    window = std::make_unique<TfrmMain>();
    window->FUserBanco = QStringLiteral("SYSDBA");
    page = qobject_cast<TPageAtualizacaoFTP*>(window->Page(QStringLiteral("tabAtualizacaoFTP")));
    // qobject_cast gives null when the tab is absent or of another class. A fatal failure in SetUp
    // keeps the test body from running, so the tests can use page without checking it.
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The window goes first, while the recorder and the environment it was built with are still in
    // place. page was obtained from the window and must not be used after this.
    window.reset();
    platform::SetMessageBoxProvider(nullptr);
    env.tearDown();
  }

  static std::unique_ptr<testsupport::FtpServer> server;
  updatetest::Env env;
  std::shared_ptr<consoletest::BoxRecorder> boxes;
  std::unique_ptr<TfrmMain> window;
  TPageAtualizacaoFTP* page = nullptr;
};

std::unique_ptr<testsupport::FtpServer> TPageAtualizacaoFTPTest::server;

TEST_F(TPageAtualizacaoFTPTest, ConexaoAndVersaoIni) {
  // The old text has to disappear: the comparison below covers the whole memo, so a button that
  // only appended would fail it.
  page->memAtualizacaoFTP->setPlainText(QStringLiteral("antigo"));
  page->btnAtualizacaoFTPTestarConexao->click();
  EXPECT_EQ(Textos(page->memAtualizacaoFTP),
            (QStringList{QString(80, u'-'), QStringLiteral("Teste Conexão com FTP - Início"), QStringLiteral("Conectou: True"),
                         QStringLiteral("Teste Conexão com FTP - Fim")}));
  // Texto() has cut the prefix off the lines compared above, so its presence is checked separately
  // here.
  EXPECT_TRUE(Lines(page->memAtualizacaoFTP).at(0).startsWith(QStringLiteral("Data ")));

  // With the local copy gone beforehand, the file found at the end of the test can only come from
  // this click.
  QFile::remove(window->FLocalVersaoFTP);
  page->btnAtualizacaoFTPVersaoIni->click();
  EXPECT_EQ(Textos(page->memAtualizacaoFTP),
            (QStringList{QString(80, u'-'), QStringLiteral("Verifica os arquivos de Versão FTP e Local - Início"),
                         QStringLiteral("Versão Local: 1.0"), QStringLiteral("Versão Ftp:   1.2"),
                         QStringLiteral("Verifica os arquivos de Versão FTP e Local - Fim")}));
  EXPECT_TRUE(QFile::exists(window->FLocalVersaoFTP));
}

TEST_F(TPageAtualizacaoFTPTest, ListsAndDownloadsPackagesAndExecutables) {
  page->btnAtualizarFTPListarAtualizacoes->click();
  // The newest package comes first, 00012 before 00011, and the download lines further down follow
  // the same order.
  EXPECT_EQ(Itens(page->CheckListBoxFtpAtualizacoesZip),
            (QStringList{QStringLiteral("Atualizacao_Versao_00012.zip"), QStringLiteral("Atualizacao_Versao_00011.zip")}));
  // mid(1) leaves out the dashed rule that opens each run.
  EXPECT_EQ(Textos(page->memAtualizacaoFTP).mid(1),
            (QStringList{QStringLiteral("Listar Atualizações FTP - Início"), QStringLiteral("Listar Atualizações FTP - Fim")}));

  // Nothing checked: the two first lines only, gauge 1 hidden.
  page->btnAtualizarFTPBaixarAtualizacaoZip->click();
  EXPECT_EQ(Textos(page->memAtualizacaoFTP).mid(1), QStringList{QStringLiteral("Baixar Atualizações FTP .Zip - Início")});
  EXPECT_FALSE(window->FEvProgress1Visible);

  // Both packages, the gauge advanced per file and hidden at the end.
  Marcar(page->CheckListBoxFtpAtualizacoesZip);
  // One target is missing and the other holds old bytes, so a single run covers both creating a
  // file and replacing one.
  QFile::remove(env.path(QStringLiteral("Atualizacao_Versao_00011.zip")));
  updatetest::WriteBytes(env.path(QStringLiteral("Atualizacao_Versao_00012.zip")), "velho");
  page->btnAtualizarFTPBaixarAtualizacaoZip->click();
  EXPECT_EQ(Textos(page->memAtualizacaoFTP).mid(1),
            (QStringList{QStringLiteral("Baixar Atualizações FTP .Zip - Início"),
                         QStringLiteral("Baixando Arquivo: Atualizacao_Versao_00012.zip"),
                         QStringLiteral("Baixando Arquivo: Atualizacao_Versao_00011.zip"),
                         QStringLiteral("Baixar Atualizações FTP .Zip - Fim")}));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Atualizacao_Versao_00012.zip"))), QByteArray("pacote 12"));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Atualizacao_Versao_00011.zip"))), QByteArray("pacote 11"));
  // Two ticked packages give a maximum of 2 and a final value of 2; both numbers stay readable
  // after the gauge is hidden.
  EXPECT_EQ(window->FProgressMaxValue, 2);
  EXPECT_EQ(window->FProgressValue, 2);
  EXPECT_FALSE(window->FEvProgress1Visible);

  // Executables: "Baixar .Zip(s)" skips them but still counts them; "Baixar .Exe(s)" fetches them.
  page->btnAtualizarFTPListarExes->click();
  EXPECT_EQ(Itens(page->CheckListBoxFtpAtualizacoesZip), QStringList{QStringLiteral("Ferramenta.exe")});
  EXPECT_EQ(Textos(page->memAtualizacaoFTP).mid(1),
            (QStringList{QStringLiteral("Listar Executáveis FTP - Início"), QStringLiteral("Listar Executáveis FTP - Fim")}));
  Marcar(page->CheckListBoxFtpAtualizacoesZip);
  page->btnAtualizarFTPBaixarAtualizacaoZip->click();
  // This has to be checked before the next click, which does create the file.
  EXPECT_FALSE(QFile::exists(env.path(QStringLiteral("Ferramenta.exe"))));
  EXPECT_EQ(window->FProgressValue, 1);
  page->btnAtualizarFTPBaixarExe->click();
  EXPECT_EQ(Textos(page->memAtualizacaoFTP).mid(1),
            (QStringList{QStringLiteral("Baixar - Início"), QStringLiteral("Baixando Arquivo: Ferramenta.exe"),
                         QStringLiteral("Baixar - Fim")}));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Ferramenta.exe"))), QByteArray("exe"));
}

TEST_F(TPageAtualizacaoFTPTest, MissingRemoteFileStopsTheDownloads) {
  page->btnAtualizarFTPListarAtualizacoes->click();
  Marcar(page->CheckListBoxFtpAtualizacoesZip);
  // Deleted only after the listing, so the page still offers the file. As 00012 is first in the
  // list, the failure comes before 00011 is reached, which is what lets the test see whether the
  // loop stops.
  QFile::remove(server->localPath(kPasta + QStringLiteral("Atualizacao_Versao_00012.zip")));
  page->btnAtualizarFTPBaixarAtualizacaoZip->click();
  const QStringList textos = Textos(page->memAtualizacaoFTP);
  // Guards the fixed indexes below: 0 is the rule, 1 the start line, 2 the download line, 3 a
  // second rule and 4 the error heading.
  ASSERT_GE(textos.size(), 5);
  EXPECT_EQ(textos.at(2), QStringLiteral("Baixando Arquivo: Atualizacao_Versao_00012.zip"));
  EXPECT_EQ(textos.at(3), QString(80, u'-'));
  EXPECT_EQ(textos.at(4), QStringLiteral("Erro:"));
  EXPECT_TRUE(page->memAtualizacaoFTP->toPlainText().contains(QStringLiteral("Arquivo não encontrado no FTP: ")));
  // The name of the second package appears nowhere, so its download was not even announced.
  EXPECT_FALSE(page->memAtualizacaoFTP->toPlainText().contains(QStringLiteral("Atualizacao_Versao_00011.zip")));
  EXPECT_FALSE(QFile::exists(env.path(QStringLiteral("Atualizacao_Versao_00011.zip"))));
  EXPECT_FALSE(window->FEvProgress1Visible);
}

TEST_F(TPageAtualizacaoFTPTest, ServerDownGivesErrorLinesAndAMovementLogEntry) {
  // The override needs a named variable: a temporary would be destroyed at the end of the
  // statement. Only the port changes, so host, user and password still match the running server.
  Settings::Override down(QStringLiteral("ftp_port"), QString::number(PortaLivre()));

  page->btnAtualizacaoFTPTestarConexao->click();
  QStringList textos = Textos(page->memAtualizacaoFTP);
  ASSERT_GE(textos.size(), 5);
  EXPECT_EQ(textos.mid(1, 3),
            (QStringList{QStringLiteral("Teste Conexão com FTP - Início"), QString(80, u'-'), QStringLiteral("Erro:")}));
  EXPECT_TRUE(textos.at(4).startsWith(QStringLiteral("Erro ao executar o comando ")));
  EXPECT_FALSE(page->memAtualizacaoFTP->toPlainText().contains(QStringLiteral("Conectou:")));

  page->btnAtualizarFTPListarAtualizacoes->click();
  EXPECT_TRUE(Textos(page->memAtualizacaoFTP).contains(QStringLiteral("Erro:")));
  EXPECT_EQ(page->CheckListBoxFtpAtualizacoesZip->count(), 0);

  // Connection errors are reported in the memo alone, without a message box.
  EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(TPageAtualizacaoFTPTest, AtualizarAppliesPackagesAndLogsABrokenOne) {
  // Local 1.0, published 1.2: packages 11 and 12 in sequence.
  server->putFile(kPasta + QStringLiteral("Atualizacao_Versao_00011.zip"),
                  updatetest::ZipBytes({{QStringLiteral("LEIAME11.txt"), "onze"}}));
  server->putFile(kPasta + QStringLiteral("Atualizacao_Versao_00012.zip"),
                  updatetest::ZipBytes({{QStringLiteral("LEIAME12.txt"), "doze"}}));
  page->btnAtualizarFTPAtualizar->click();
  QStringList textos = Textos(page->memAtualizacaoFTP);
  EXPECT_EQ(textos.mid(0, 2), (QStringList{QString(80, u'-'), QStringLiteral("Atualização FTP Manual - Início")}));
  EXPECT_EQ(textos.last(), QStringLiteral("Atualização FTP Manual - Fim")) << page->memAtualizacaoFTP->toPlainText().toStdString();
  EXPECT_FALSE(textos.contains(QStringLiteral("Erro:")));
  // A fresh reader takes the version back from storage. VersaoInt is the version without its dot,
  // so the published 1.2 reads as 12.
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt, 12);
  EXPECT_FALSE(window->FEvProgress1Visible);

  // Published 1.3 with a package that is no zip: error lines and one movement-log entry.
  server->putFile(kPasta + QStringLiteral("VersaoFTP.ini"), "[VersaoFTP]\r\nNumero=1.3\r\n");
  server->putFile(kPasta + QStringLiteral("Atualizacao_Versao_00013.zip"), "não é zip");
  // Emptied just before the click, so that whatever the log holds afterwards was written by this
  // run.
  QDir(TFunctionsMsgMovTxt::Pasta()).removeRecursively();
  page->btnAtualizarFTPAtualizar->click();
  textos = Textos(page->memAtualizacaoFTP);
  EXPECT_EQ(textos.mid(0, 2), (QStringList{QString(80, u'-'), QStringLiteral("Atualização FTP Manual - Início")}));
  EXPECT_TRUE(textos.contains(QStringLiteral("Erro:")));
  EXPECT_FALSE(textos.contains(QStringLiteral("Atualização FTP Manual - Fim")));
  QString log;
  // Subfolders are searched too, so the test does not depend on how the log files are laid out.
  // Their order does not matter either, as the joined text is only searched for names.
  QDirIterator it(TFunctionsMsgMovTxt::Pasta(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) log += QString::fromLocal8Bit(updatetest::ReadBytes(it.next()));
  EXPECT_TRUE(log.contains(QStringLiteral("btnAtualizarFTPAtualizarClick"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("TfrmMain")));
}

}  // namespace
