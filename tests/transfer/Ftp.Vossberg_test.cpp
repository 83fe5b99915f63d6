/*
 * Runs the FTP operations through one controller, first with incomplete inputs, then against a
 * local FTP server. The tests compare return values, progress reports and files with expected
 * ones, reading the server's folders straight from disk. Host, port, user, password and CA file
 * reach the operations through settings, which the fixture overrides and
 * SetTipoHost(tphHalvexesVossberg) picks up. SetTipoHost can replace a host given earlier, so it
 * comes ahead of setters that change single values. Three fixtures share one server pointer and
 * differ in how the server is started: with TLS, throttled, or without TLS.
 */
#include "transfer/Ftp.Vossberg.Controller.h"

#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

const QString kUser = QStringLiteral("QUARNELSRV");

// One call of a progress callback. Comparing with == needs all three fields equal, so an expected
// list checks maximum, position, text and order at once.
struct Report {
  int max;
  int pos;
  QString status;
  bool operator==(const Report&) const = default;
};

// A file that cannot be opened reads as empty, so comparing with non-empty data also shows that
// the file exists.
QByteArray readAll(const QString& aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves this function only; the calling test goes on with the failure recorded. The
// folder must already exist.
void writeFile(const QString& aPath, const QByteArray& aData) {
  QFile f(aPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(aData);
}

// The step of 13 goes through all 256 values, and i / 509 moves the sequence on by one every 509
// bytes, so blocks are not plain copies of each other: byte 0 is 0 and byte 512 is 1. This lets a
// comparison notice a block that was lost, repeated or put in the wrong place.
QByteArray pattern(int aSize) {
  QByteArray data(aSize, '\0');
  for (int i = 0; i < aSize; ++i) data[i] = char((i * 13 + i / 509) & 0xff);
  return data;
}

// Takes lambdas and std::function alike. An empty result means that no platform::Error was raised;
// what the call returned is lost, and other exceptions end the test.
template <class F>
QString errorOf(F&& aCall) {
  try {
    aCall();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return {};
}

// aText is added after arg() has run, so a percent sign in it is left alone. With an empty aText
// the result is just the prefix, for use with startsWith.
QString wrapped(const char* aClass, const char* aMethod, const QString& aText) {
  return QStringLiteral("Erro ao executar o comando %1.%2:\r\n").arg(QLatin1String(aClass), QLatin1String(aMethod)) +
         aText;
}

// A new controller each time, so no input is carried over. The temporaries live until the end of
// the full expression, so a chain has to finish with its Executar call in one statement.
std::shared_ptr<iFtpVossberg> ftp() { return TFtpVossbergController::New(kUser); }

// --- Inputs, without a server ----------------------------------------------------------------

TEST(FtpVossbergInputs, MissingInputsRaiseTheirTextsInOrder) {
  const QString dir = testsupport::tempDir(QStringLiteral("ftp-inputs"));
  Paths::ProgramDirScope program(dir);
  // Complete account data, so a case that picks a host kind gets past the checks for host, user
  // and password and reaches the one it is about. The .invalid domain never resolves, so a check
  // that failed to stop the call would give a different text.
  Settings::Override settings({{QStringLiteral("ftp_host"), QStringLiteral("ftp.exemplo.invalid")},
                               {QStringLiteral("ftp_user"), QStringLiteral("usuario")},
                               {QStringLiteral("ftp_password"), QStringLiteral("segredo")}});
  const QString missingLocal = dir + QStringLiteral("/nao-existe.txt");
  struct Case {
    const char* label;
    std::function<void()> call;
    QString expected;
  };
  // Each case fills in just enough to reach its check, and what follows may be missing too:
  // "delete folder" has no file name either, yet the folder is named. Texts are compared whole,
  // with the space at the end of "Antigo " and "Novo ". ListFiles names ExecutarBusca in its error
  // although Executar1 was called. The cases for many files give a name first, because an empty
  // list would return early.
  const Case cases[] = {
      {"no host", [] { ftp()->TestarConexao()->Executar(); },
       wrapped("TFtpVossbergTestarConexao", "Executar", QStringLiteral("Informe o Host"))},
      {"host kind none empties a given host",
       [] { ftp()->TestarConexao()->SetHost(QStringLiteral("h")).SetTipoHost(tphNaoInformado).Executar(); },
       wrapped("TFtpVossbergTestarConexao", "Executar", QStringLiteral("Informe o Host"))},
      {"no user name", [] { ftp()->FindFile()->SetHost(QStringLiteral("h")).Executar(); },
       wrapped("TFtpVossbergFindFile", "Executar", QStringLiteral("Informe o FUsername"))},
      {"no password",
       [] { ftp()->FindFile()->SetTipoHost(tphHalvexesVossberg).SetPassword(QStringLiteral("  ")).Executar(); },
       wrapped("TFtpVossbergFindFile", "Executar", QStringLiteral("Informe o FPassword"))},
      {"delete folder", [] { ftp()->Delete()->SetTipoHost(tphServicosVossberg).Executar(); },
       wrapped("TFtpVossbergDelete", "Executar", QStringLiteral("Informe o Diretório FTP para Deletar"))},
      {"delete name", [] { ftp()->Delete()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).Executar(); },
       wrapped("TFtpVossbergDelete", "Executar", QStringLiteral("Informe o Nome do Arquivo para Deletar"))},
      {"download folder", [] { ftp()->Download()->SetTipoHost(tphHalvexesVossberg).Executar(); },
       wrapped("TFtpVossbergDownload", "Executar", QStringLiteral("Informe o Diretório FTP para Download"))},
      {"download local file",
       [] { ftp()->Download()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).Executar(); },
       wrapped("TFtpVossbergDownload", "Executar", QStringLiteral("Informe o Local do Arquivo para Download"))},
      {"download name",
       [] {
         ftp()->Download()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).SetArquivoLocal(
             QStringLiteral("/tmp/a")).Executar();
       },
       wrapped("TFtpVossbergDownload", "Executar", QStringLiteral("Informe o Nome do Arquivo para Download"))},
      {"download many folder",
       [] { ftp()->DownloadMany()->SetTipoHost(tphHalvexesVossberg).SetArquivosNome(QStringLiteral("a")).Executar(); },
       wrapped("TFtpVossbergDownloadMany", "Executar", QStringLiteral("Informe o Diretório FTP para Download"))},
      {"download many local folder",
       [] {
         ftp()->DownloadMany()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).SetArquivosNome(
             QStringLiteral("a")).Executar();
       },
       wrapped("TFtpVossbergDownloadMany", "Executar",
               QStringLiteral("Informe o Local do Diretório para Download em Lote"))},
      {"find name", [] { ftp()->FindFile()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).Executar(); },
       wrapped("TFtpVossbergFindFile", "Executar", QStringLiteral("Informe o Nome do Arquivo para Localizar"))},
      {"list folder", [] { ftp()->ListFiles()->SetTipoHost(tphHalvexesVossberg).Executar1(); },
       wrapped("TFtpVossbergListFiles", "ExecutarBusca", QStringLiteral("Informe o Diretório FTP para Localizar"))},
      {"rename folder", [] { ftp()->Rename()->SetTipoHost(tphHalvexesVossberg).Executar(); },
       wrapped("TFtpVossbergRename", "Executar", QStringLiteral("Informe o Diretório FTP para Rename"))},
      {"rename old name",
       [] { ftp()->Rename()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).Executar(); },
       wrapped("TFtpVossbergRename", "Executar", QStringLiteral("Informe o Nome do Arquivo Antigo "))},
      {"rename new name",
       [] {
         ftp()->Rename()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).SetNomeArquivoAntigo(
             QStringLiteral("a")).Executar();
       },
       wrapped("TFtpVossbergRename", "Executar", QStringLiteral("Informe o Nome do Arquivo Novo "))},
      {"upload folder", [] { ftp()->Upload()->SetTipoHost(tphHalvexesVossberg).Executar(); },
       wrapped("TFtpVossbergUpload", "Executar", QStringLiteral("Informe o Diretório FTP para Upload"))},
      {"upload missing local file",
       [&] {
         ftp()->Upload()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/x")).SetArquivoLocal(missingLocal).Executar();
       },
       wrapped("TFtpVossbergUpload", "Executar", QStringLiteral("Informe o Arquivo para Upload"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(errorOf(c.call), c.expected);
  }
  // An empty name list ends before any check, even without a host.
  for (const QString& names : {QString(), QStringLiteral("  "), QStringLiteral(" ; ")})
    EXPECT_EQ(ftp()->DownloadMany()->SetArquivosNome(names).Executar(), QString());
}

TEST(FtpVossbergInputs, ServerFoldersComeFromSettingsWithTheirDefaults) {
  EXPECT_EQ(FtpVossberg::DirAtualizacao(), QStringLiteral("/public/halvexes/Atualizacao"));
  EXPECT_EQ(FtpVossberg::DirAvisos(), QStringLiteral("/public/halvexes/Avisos"));
  EXPECT_EQ(FtpVossberg::DirAvisosAuditoria(), QStringLiteral("/public/halvexes/AvisosAuditoria"));
  // Read again at each call: the same function gives the new folder as soon as the setting
  // changes.
  Settings::Override custom(QStringLiteral("ftp_dir_avisos"), QStringLiteral("/outro/Avisos"));
  EXPECT_EQ(FtpVossberg::DirAvisos(), QStringLiteral("/outro/Avisos"));
}

// --- Against a real server -------------------------------------------------------------------

class FtpVossbergServer : public ::testing::Test {
protected:
  // One pointer for this fixture and those derived from it. Test suites run one after another and
  // each resets it at its end, so only one server is held at a time.
  static inline std::unique_ptr<testsupport::FtpServer> server;
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::FtpServer>();
    server->start();
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    // A server that cannot start skips the tests instead of failing them. TearDown still runs
    // then, and resetting the empty pointers does nothing.
    if (!server->running()) GTEST_SKIP() << server->error().toStdString();
    local = testsupport::tempDir(QStringLiteral("ftp-vossberg"));
    program = std::make_unique<Paths::ProgramDirScope>(local);
    settings = std::make_unique<Settings::Override>(serverSettings());
  }
  void TearDown() override {
    settings.reset();
    program.reset();
  }
  // ftp_tls is left out, so the client's default applies, which asks for TLS; the CA file lets it
  // accept the server's certificate.
  virtual std::map<QString, QString> serverSettings() const {
    return {{QStringLiteral("ftp_host"), server->host()},
            {QStringLiteral("ftp_port"), QString::number(server->port())},
            {QStringLiteral("ftp_user"), server->user()},
            {QStringLiteral("ftp_password"), server->password()},
            {QStringLiteral("ftp_ca_file"), server->caFile()}};
  }
  // Turns a name in the update folder into the path of the file on this machine's disk, past FTP.
  QString atualizacao(const QString& aName) const {
    return server->localPath(FtpVossberg::DirAtualizacao() + QLatin1Char('/') + aName);
  }

  QString local;
  std::unique_ptr<Paths::ProgramDirScope> program;
  std::unique_ptr<Settings::Override> settings;
};

TEST_F(FtpVossbergServer, TestarConexaoLogsInAndRefusesAWrongPassword) {
  EXPECT_TRUE(ftp()->TestarConexao()->SetTipoHost(tphHalvexesVossberg).Executar());

  // SetPassword comes after SetTipoHost and so replaces the password from the settings. The error
  // carries the 530 reply but must not repeat the password sent.
  const QString wrong = server->password() + QStringLiteral("x");
  const QString text =
      errorOf([&] { ftp()->TestarConexao()->SetTipoHost(tphHalvexesVossberg).SetPassword(wrong).Executar(); });
  EXPECT_TRUE(text.startsWith(wrapped("TFtpVossbergTestarConexao", "Executar", QStringLiteral("FTP login failed: "))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("530"))) << text.toStdString();
  EXPECT_FALSE(text.contains(wrong));
}

TEST_F(FtpVossbergServer, FindFileIgnoresCaseAndGivesTheModificationTime) {
  server->putFile(FtpVossberg::DirAtualizacao() + QStringLiteral("/VersaoFTP.ini"), "[VersaoFTP]\r\nNumero=1.4.0\r\n");
  // A folder whose name looks like a file: FindFile must not report it.
  server->makeDir(FtpVossberg::DirAtualizacao() + QStringLiteral("/Pasta.ini"));
  const QDateTime onDisk = QFileInfo(atualizacao(QStringLiteral("VersaoFTP.ini"))).lastModified();
  struct Case {
    const char* name;
    bool found;
  };
  // Blanks around the name and its case are ignored. A name that is not found gives false and a
  // zero date without an error.
  for (const Case& c : {Case{"VersaoFTP.ini", true}, Case{" versaoftp.INI ", true}, Case{"Nada.ini", false},
                        Case{"Pasta.ini", false}}) {
    SCOPED_TRACE(c.name);
    const TResultTFtpVossbergFindFile r = ftp()
                                              ->FindFile()
                                              ->SetTipoHost(tphHalvexesVossberg)
                                              .SetFtpDir(FtpVossberg::DirAtualizacao())
                                              .SetArquivoNome(QString::fromUtf8(c.name))
                                              .Executar();
    EXPECT_EQ(r.Localizou, c.found);
    if (c.found) {
      EXPECT_EQ(r.DataHora.timeSpec(), Qt::LocalTime);
      // One second of slack, since the disk time may hold a fraction that the answer lacks.
      EXPECT_LE(qAbs(r.DataHora.secsTo(onDisk)), 1);
    } else {
      EXPECT_TRUE(SysUtils::IsZeroDate(r.DataHora));
    }
  }
  // Unlike a missing file, a missing folder raises an error.
  const QString missingFolder = errorOf([] {
    ftp()->FindFile()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/nao/existe")).SetArquivoNome(
        QStringLiteral("a")).Executar();
  });
  EXPECT_TRUE(missingFolder.startsWith(wrapped("TFtpVossbergFindFile", "Executar",
                                               QStringLiteral("FTP change to folder \"/nao/existe\" failed: "))))
      << missingFolder.toStdString();
}

TEST_F(FtpVossbergServer, ListFilesGivesFileNamesInAllThreeForms) {
  const QString dir = FtpVossberg::DirAtualizacao();
  server->putFile(dir + QStringLiteral("/Atualizacao_Versao_00141.zip"), "1");
  server->putFile(dir + QStringLiteral("/Atualizacao_Versao_00142.zip"), "2");
  server->putFile(dir + QStringLiteral("/VersaoFTP.ini"), "3");
  server->makeDir(dir + QStringLiteral("/Antigos"));
  server->makeDir(QStringLiteral("/public/halvexes/Vazia"));

  const QString text = ftp()->ListFiles()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(dir).Executar1();
  const QStringList names = text.split(SysUtils::CRLF);
  // Compared as sets because the order is the server's. The folder Antigos must be absent, and a
  // line break after the last name would show up as an empty entry.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
            QSet<QString>({QStringLiteral("Atualizacao_Versao_00141.zip"), QStringLiteral("Atualizacao_Versao_00142.zip"),
                           QStringLiteral("VersaoFTP.ini")}));

  // Starts as null: Executar2 has to create the list. Its order must match the first listing, not
  // just its contents.
  std::shared_ptr<QStringList> list;
  EXPECT_EQ(ftp()->ListFiles()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(dir).Executar2(list), text);
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, names);
  *list = QStringList{QStringLiteral("antigo")};  // a given list is emptied first
  ftp()->ListFiles()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(dir).Executar2(list);
  EXPECT_EQ(*list, names);

  QStringList array{QStringLiteral("antigo")};
  EXPECT_EQ(ftp()->ListFiles()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(dir).Executar3(array), text);
  EXPECT_EQ(array, names);

  // An empty folder is no error, and it still has to clear what the caller's list held.
  array = QStringList{QStringLiteral("antigo")};
  EXPECT_EQ(ftp()->ListFiles()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/public/halvexes/Vazia")).Executar3(array),
            QString());
  EXPECT_TRUE(array.isEmpty());

  const QString missing = errorOf([] {
    ftp()->ListFiles()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(QStringLiteral("/nao/existe")).Executar1();
  });
  EXPECT_TRUE(missing.startsWith(wrapped("TFtpVossbergListFiles", "ExecutarBusca", QString()))) << missing.toStdString();
}

TEST_F(FtpVossbergServer, DownloadReportsProgressInBothModes) {
  const QByteArray data = pattern(150 * 1024);
  server->putFile(FtpVossberg::DirAtualizacao() + QStringLiteral("/Atualizacao_Versao_00141.zip"), data);
  const int size = int(data.size());
  // extra is the room at the end of the bar for saving: with 153600 bytes the maximum is 153600
  // for a file and 153800 for a stream.
  struct Case {
    TTipoDownload tipo;
    int extra;
  };
  for (const Case& c : {Case{tpdwnDestinoFile, 0}, Case{tpdwnDestinoStream, 200}}) {
    SCOPED_TRACE(int(c.tipo));
    const QString target = local + QStringLiteral("/pacotes/Atualizacao_Versao_00141.zip");  // folder made on the way
    // writeFile needs the folder. The older copy must be replaced whole, and in the second round
    // it overwrites the result of the first, which could otherwise pass for a download.
    QDir().mkpath(QFileInfo(target).path());
    writeFile(target, "copia anterior");
    QList<Report> reports;
    const QString result = ftp()
                               ->Download()
                               ->EvProgressStatus([&](int m, int p, const QString& s) { reports << Report{m, p, s}; })
                               .SetTipoHost(tphHalvexesVossberg)
                               .SetFtpDir(FtpVossberg::DirAtualizacao())
                               .SetArquivoLocal(target)
                               .SetArquivoNome(QStringLiteral("Atualizacao_Versao_00141.zip"))
                               .SetTipoDownload(c.tipo)
                               .Executar();
    EXPECT_EQ(result, target);
    EXPECT_EQ(readAll(target), data);
    ASSERT_GE(reports.size(), 4);
    const int max = size + c.extra;
    EXPECT_EQ(reports.first(), (Report{max, 0, QStringLiteral("Download Iniciando Atualizacao_Versao_00141.zip")}));
    // The closing reports, in order: complete at 153600, for a stream also saving at 153700 and
    // saved at 153800, then two resets with maximum 0 and position -1.
    QList<Report> tail{Report{max, size, QStringLiteral("Download Completo")}};
    if (c.tipo == tpdwnDestinoStream)
      tail << Report{max, size + 100, QStringLiteral("Salvando o arquivo Atualizacao_Versao_00141.zip")}
           << Report{max, size + 200, QStringLiteral("Salvo Atualizacao_Versao_00141.zip")};
    tail << Report{0, -1, QString()} << Report{0, -1, QString()};
    // At least one progress report must lie between the first and the closing ones: 5 reports for
    // a file (1 + 1 + 3), 7 for a stream. This also keeps the length given to mid() below
    // positive; -1 would mean all the rest.
    ASSERT_GT(reports.size(), tail.size() + 1);
    EXPECT_EQ(reports.mid(reports.size() - tail.size()), tail);
    int last = 0;
    // Leaves out the first report and the tail. Positions may repeat but not fall, and the last
    // one must be the full size.
    for (const Report& r : reports.mid(1, reports.size() - tail.size() - 1)) {
      EXPECT_EQ(r.status, QStringLiteral("Baixando o arquivo Atualizacao_Versao_00141.zip"));
      EXPECT_EQ(r.max, max);
      EXPECT_GE(r.pos, last);
      last = r.pos;
    }
    EXPECT_EQ(last, size);
  }
}

TEST_F(FtpVossbergServer, DownloadOfAMissingFileRaisesItsText) {
  // The folder exists, so the error is about the file and not about the change of folder.
  server->makeDir(FtpVossberg::DirAtualizacao());
  const QString target = local + QStringLiteral("/Atualizacao_Versao_00999.zip");
  QList<Report> reports;
  const QString text = errorOf([&] {
    ftp()
        ->Download()
        ->EvProgressStatus([&](int m, int p, const QString& s) { reports << Report{m, p, s}; })
        .SetTipoHost(tphHalvexesVossberg)
        .SetFtpDir(FtpVossberg::DirAtualizacao())
        .SetArquivoLocal(target)
        .SetArquivoNome(QStringLiteral("Atualizacao_Versao_00999.zip"))
        .Executar();
  });
  EXPECT_EQ(text, wrapped("TFtpVossbergDownload", "Executar",
                          QStringLiteral("Arquivo não encontrado no FTP: Atualizacao_Versao_00999.zip")));
  // Only one reset and no start report: the missing file is noticed before the download is
  // announced.
  EXPECT_EQ(reports, QList<Report>{(Report{0, -1, QString()})});
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FtpVossbergServer, UploadRenameAndDelete) {
  const QString avisos = FtpVossberg::DirAvisos();
  server->makeDir(avisos);
  const QString report = local + QStringLiteral("/Halvex_12345678.txt");
  writeFile(report, "relatorio");
  // Without a name the local file's name is used.
  EXPECT_TRUE(ftp()->Upload()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(avisos).SetArquivoLocal(report).Executar());
  EXPECT_EQ(readAll(server->localPath(avisos + QStringLiteral("/Halvex_12345678.txt"))), QByteArray("relatorio"));
  EXPECT_TRUE(ftp()->Upload()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(avisos).SetArquivoLocal(report).SetArquivoNome(
      QStringLiteral("Outro.txt")).Executar());
  EXPECT_TRUE(QFileInfo::exists(server->localPath(avisos + QStringLiteral("/Outro.txt"))));

  const auto rename = [&](const QString& aOld, const QString& aNew) {
    return ftp()
        ->Rename()
        ->SetTipoHost(tphHalvexesVossberg)
        .SetFtpDir(avisos)
        .SetNomeArquivoAntigo(aOld)
        .SetNomeArquivoNovo(aNew)
        .Executar();
  };
  EXPECT_TRUE(rename(QStringLiteral("Outro.txt"), QStringLiteral("Renomeado.txt")));
  EXPECT_FALSE(QFileInfo::exists(server->localPath(avisos + QStringLiteral("/Outro.txt"))));
  EXPECT_TRUE(QFileInfo::exists(server->localPath(avisos + QStringLiteral("/Renomeado.txt"))));
  // Renaming a file that is not there gives false; deleting one, below, passes silently.
  EXPECT_FALSE(rename(QStringLiteral("Nada.txt"), QStringLiteral("X.txt")));

  const auto remove = [&](const QString& aName) {
    ftp()->Delete()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(avisos).SetNomeArquivo(aName).Executar();
  };
  remove(QStringLiteral("Nada.txt"));  // not there: nothing happens
  remove(QStringLiteral("Renomeado.txt"));
  EXPECT_FALSE(QFileInfo::exists(server->localPath(avisos + QStringLiteral("/Renomeado.txt"))));
  // Found ignoring case, but DELE takes the caller's spelling, which this server refuses.
  const QString caseText = errorOf([&] { remove(QStringLiteral("HALVEX_12345678.TXT")); });
  EXPECT_TRUE(caseText.startsWith(wrapped("TFtpVossbergDelete", "Executar", QStringLiteral("FTP delete of "))))
      << caseText.toStdString();
  // The refused delete must leave the file in place.
  EXPECT_TRUE(QFileInfo::exists(server->localPath(avisos + QStringLiteral("/Halvex_12345678.txt"))));
}

TEST_F(FtpVossbergServer, DownloadManySplitsNamesAndStaysInItsFolder) {
  const QString dir = QStringLiteral("/public/halvexes/Lote");
  server->putFile(dir + QStringLiteral("/a.txt"), "A");
  server->putFile(dir + QStringLiteral("/b.txt"), "B");
  struct Case {
    const char* names;
    QStringList expected;  // local file names, in result order
  };
  // The comma is tried first, so "a.txt;x,b.txt" splits into "a.txt;x" and "b.txt". A missing name
  // is left out of the result without an error. "A.TXT" finds a.txt on the server, but the local
  // file keeps the caller's spelling. The empty piece after the last line break gives no entry.
  const Case cases[] = {
      {"a.txt,b.txt", {QStringLiteral("a.txt"), QStringLiteral("b.txt")}},
      {"b.txt;a.txt", {QStringLiteral("b.txt"), QStringLiteral("a.txt")}},
      {"a.txt\r\nb.txt\n", {QStringLiteral("a.txt"), QStringLiteral("b.txt")}},
      {"a.txt;x,b.txt", {QStringLiteral("b.txt")}},  // a comma wins: "a.txt;x" is one (missing) name
      {"A.TXT, nada.txt", {QStringLiteral("A.TXT")}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    // A new folder per case, so files from an earlier case cannot satisfy this one.
    const QString folder = local + QStringLiteral("/lote%1").arg(++run);
    QList<Report> arquivos;
    int completos = 0;
    const QString result = ftp()
                               ->DownloadMany()
                               ->EvProgressStatusArquivos([&](int m, int p, const QString& s) { arquivos << Report{m, p, s}; })
                               .EvProgressStatusDownload([&](int, int, const QString& s) {
                                 // Counts finished downloads; a missing name never gets that far.
                                 if (s == QStringLiteral("Download Completo")) ++completos;
                               })
                               .SetTipoHost(tphHalvexesVossberg)
                               .SetFtpDir(dir)
                               .SetLocalDiretorio(folder)
                               .SetArquivosNome(QString::fromUtf8(c.names))
                               .Executar();
    QStringList paths;
    for (const QString& name : c.expected) paths << folder + QLatin1Char('/') + name;
    EXPECT_EQ(result, paths.join(QLatin1Char(';')));
    for (const QString& path : paths)
      EXPECT_EQ(readAll(path), QFileInfo(path).fileName().toLower() == QStringLiteral("a.txt") ? "A" : "B");
    EXPECT_EQ(completos, c.expected.size());
    ASSERT_FALSE(arquivos.isEmpty());
    // The per-file callback must count from 0 to n with the same maximum n and no text. For n = 2
    // that is {2, 0}, {2, 1}, {2, 2}: three reports, hence n + 1.
    const int n = arquivos.first().max;
    EXPECT_EQ(arquivos.size(), n + 1);
    for (int i = 0; i < arquivos.size(); ++i) EXPECT_EQ(arquivos[i], (Report{n, i, QString()}));
  }

  // Names that would reach outside the local folder are refused before anything is written.
  const QString folder = local + QStringLiteral("/confinado");
  // This is where "../a.txt" would land from inside confinado, so a download that got out would
  // overwrite it.
  writeFile(local + QStringLiteral("/a.txt"), "fora");
  for (const QString& bad : {QStringLiteral("../a.txt"), QStringLiteral("sub\\a.txt"), QStringLiteral("/tmp/a.txt"),
                             QStringLiteral("..")}) {
    SCOPED_TRACE(bad.toStdString());
    const QString text = errorOf([&] {
      // b.txt is valid and comes first, so if names were checked one at a time as they are
      // downloaded, the folder would exist by the end.
      ftp()->DownloadMany()->SetTipoHost(tphHalvexesVossberg).SetFtpDir(dir).SetLocalDiretorio(folder).SetArquivosNome(
          QStringLiteral("b.txt;") + bad).Executar();
    });
    EXPECT_EQ(text, wrapped("TFtpVossbergDownloadMany", "Executar",
                            QStringLiteral("Nome de arquivo inválido para Download em Lote: ") + bad));
  }
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_EQ(readAll(local + QStringLiteral("/a.txt")), QByteArray("fora"));
}

// A throttled server, stopped in the middle of a download.
class FtpVossbergSlowServer : public FtpVossbergServer {
protected:
  // Hides the base method of the same name; the rest of the fixture, with TearDownTestSuite, is
  // inherited.
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::FtpServer>(testsupport::FtpServer::Options{true, 256 * 1024});
    server->start();
  }
};

TEST_F(FtpVossbergSlowServer, DroppedConnectionLeavesNoFileUnderTheTargetName) {
  // 4 MiB, about forty times the 100 KiB after which the server is stopped, leaving most of the
  // transfer still to come.
  server->putFile(FtpVossberg::DirAtualizacao() + QStringLiteral("/Atualizacao_Versao_00141.zip"),
                  pattern(4 * 1024 * 1024));
  const QString target = local + QStringLiteral("/Atualizacao_Versao_00141.zip");
  writeFile(target, "copia anterior");
  int seen = 0;
  const QString text = errorOf([&] {
    ftp()
        ->Download()
        ->EvProgressStatus([&](int, int p, const QString&) {
          seen = qMax(seen, p);
          // Called from within the transfer, so the server goes away while data is still arriving.
          // Reports can follow after that, and running() keeps stop() from being called again.
          if (p > 100 * 1024 && server->running()) server->stop();
        })
        .SetTipoHost(tphHalvexesVossberg)
        .SetFtpDir(FtpVossberg::DirAtualizacao())
        .SetArquivoLocal(target)
        .SetArquivoNome(QStringLiteral("Atualizacao_Versao_00141.zip"))
        .Executar();
  });
  // Makes sure that data had arrived, and that the failure is not one of connecting or logging in.
  EXPECT_GT(seen, 100 * 1024);
  EXPECT_TRUE(text.startsWith(wrapped("TFtpVossbergDownload", "Executar",
                                      QStringLiteral("FTP download of \"Atualizacao_Versao_00141.zip\" failed: "))))
      << text.toStdString();
  // Neither the partial data, nor a temporary file, nor the previous copy.
  EXPECT_TRUE(QDir(local).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A server without TLS.
class FtpVossbergPlainServer : public FtpVossbergServer {
protected:
  static void SetUpTestSuite() {
    // No TLS, and 0 where the slow server has its limit.
    server = std::make_unique<testsupport::FtpServer>(testsupport::FtpServer::Options{false, 0});
    server->start();
  }
};

TEST_F(FtpVossbergPlainServer, IsUsedOnlyWhenTheSettingsAskForPlainFtp) {
  // The client wants TLS by default and must not fall back to plain FTP when the server has none.
  // The same call succeeds below with only ftp_tls changed.
  const QString text = errorOf([] { ftp()->TestarConexao()->SetTipoHost(tphHalvexesVossberg).Executar(); });
  EXPECT_TRUE(text.startsWith(wrapped("TFtpVossbergTestarConexao", "Executar", QStringLiteral("FTP login failed: "))))
      << text.toStdString();
  Settings::Override plain(QStringLiteral("ftp_tls"), QStringLiteral("none"));
  EXPECT_TRUE(ftp()->TestarConexao()->SetTipoHost(tphHalvexesVossberg).Executar());
}

}  // namespace
