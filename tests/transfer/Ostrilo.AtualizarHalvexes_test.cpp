/*
 * Runs the update routine from end to end against local FTP and S3 test servers, first inside the
 * test process and then through the built console program as a child process. A test publishes a
 * version file and numbered zip packages, and the routine compares the published number with the
 * local one and applies the packages one after the other. The results are read back from the
 * version file, two databases, the program folder, the service processes and the log lines.
 * Services must be installed and the local version set before the run, since the checks compare
 * the state before and after it.
 */
#include "transfer/Ostrilo.AtualizarHalvexes.h"

#include "foundation/Clock.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "platform/db/Charset.h"
#include "tests/support/FtpServer.h"
#include "tests/support/S3Server.h"
#include "tests/support/ServiceFixtures.h"
#include "tests/transfer/UpdateTestEnv.h"
#include "transfer/Amazon.S3.Controller.h"
#include "transfer/Functions.Service.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <map>

namespace {

using updatetest::ZipEntry;

// SetUp deletes and recreates this folder, so nothing published by an earlier test is seen by the
// next.
const QString kPastaFtp = QStringLiteral("/public/halvexes/Atualizacao");
const QStringList kServicos = {QStringLiteral("SERVICESKELLAN"), QStringLiteral("SERVICEDROVAK"),
                               QStringLiteral("SERVICEMAIN")};

// Pads the number to five digits, so 141 gives Atualizacao_Versao_00141.zip. The routine asks the
// server for this exact name.
QString nomePacote(int aNumero) {
  return QStringLiteral("Atualizacao_Versao_%1.zip").arg(aNumero, 5, 10, QLatin1Char('0'));
}

QString versaoIni(int aNumero) {
  QString dotted;
  // Puts a dot before each digit but the first: 142 grows as "1", "1.4", "1.4.2". The local
  // version is written in the same form, and both are read back as plain numbers.
  for (QChar c : QString::number(aNumero)) dotted += (dotted.isEmpty() ? QString() : QStringLiteral(".")) + c;
  return QStringLiteral("[VersaoFTP]\r\nNumero=%1\r\n").arg(dotted);
}

// Packages 141 and 142: executables and scripts for both databases.
QByteArray pacote141() {
  // Halvex.exe has to stay the first entry, because the test with the failing package damages a
  // byte at a fixed offset that falls into its data.
  return updatetest::ZipBytes({{QStringLiteral("Halvex.exe"), "halvex 141"},
                               {QStringLiteral("Script_00001_Kelvar.sql"), "CREATE TABLE UPD_141 (ID INTEGER);"},
                               {QStringLiteral("Script_00001_Ged.sql"), "CREATE TABLE UPD_GED_141 (ID INTEGER);"}});
}
// The INSERT needs the table that package 141 creates, so this package can only succeed after that
// one. Halvex.exe is in both packages, and its content tells which was applied last.
QByteArray pacote142() {
  return updatetest::ZipBytes(
      {{QStringLiteral("Halvex.exe"), "halvex 142"},
       {QStringLiteral("Drovak.exe"), "drovak 142"},
       {QStringLiteral("Script_00002_Kelvar.sql"), "INSERT INTO UPD_141 (ID) VALUES (142);\nCREATE TABLE UPD_142 (ID INTEGER);"},
       {QStringLiteral("Script_00002_Ged.sql"), "CREATE TABLE UPD_GED_142 (ID INTEGER);"}});
}

class AtualizarHalvexesTest : public ::testing::Test {
protected:
  // One server for the whole suite. UnattendedRunTest inherits this member, and googletest runs
  // the suite setup again for it, so that suite gets a server of its own.
  static inline std::unique_ptr<testsupport::FtpServer> ftp;
  static void SetUpTestSuite() {
    ftp = std::make_unique<testsupport::FtpServer>();
    ftp->start();
  }
  static void TearDownTestSuite() { ftp.reset(); }

  void SetUp() override {
    // A server that did not start skips the test instead of failing it. Googletest still calls
    // TearDown after a skip.
    if (!ftp->running()) GTEST_SKIP() << ftp->error().toStdString();
    QDir(ftp->localPath(kPastaFtp)).removeRecursively();
    ftp->makeDir(kPastaFtp);
    // Host and port are known only once the server runs, so the settings are built here and not
    // earlier.
    env.setUp(ftpSettings());
    // Read as 140, which makes 141 the next package the routine looks for.
    env.writeLocalVersion(QStringLiteral("1.4.0"));
    updatetest::WriteBytes(env.path(QStringLiteral("Halvex.exe")), "halvex 140");
  }
  void TearDown() override {
    // The manager is null when a test installed no services. The pids are asked for again because
    // an update restarts the services as new processes. The check for a pid above 0 matters:
    // kill() with pid 0 would signal the whole process group, the test included.
    if (manager)
      if (const auto all = manager->List())
        for (const platform::ServiceStatus& s : *all)
          if (s.pid > 0) ::kill(pid_t(s.pid), SIGKILL);
    env.tearDown();
  }

  // The tests of the built program write the same values to a settings file, so both ways of
  // running reach this server.
  std::map<QString, QString> ftpSettings() const {
    return {{QStringLiteral("ftp_host"), ftp->host()},
            {QStringLiteral("ftp_port"), QString::number(ftp->port())},
            {QStringLiteral("ftp_user"), ftp->user()},
            {QStringLiteral("ftp_password"), ftp->password()},
            {QStringLiteral("ftp_ca_file"), ftp->caFile()}};
  }

  // The announced version and the packages are independent, which lets a test announce 142 while
  // package 141 is absent or damaged.
  void publish(int aVersao, const std::map<int, QByteArray>& aPacotes) {
    ftp->putFile(kPastaFtp + QStringLiteral("/VersaoFTP.ini"), versaoIni(aVersao).toUtf8());
    for (const auto& [n, bytes] : aPacotes) ftp->putFile(kPastaFtp + u'/' + nomePacote(n), bytes);
  }

  // The three suite services as sleeping processes of the program folder; their pids.
  std::map<QString, qint64> installServices() {
    // Fetched from TFunctionsService and kept for servicePids() and TearDown. servicePids() uses
    // it without a check, so installServices() has to come first.
    manager = TFunctionsService::ServiceManager();
    std::map<QString, qint64> pids;
    for (const QString& s : kServicos) {
      // SERVICESKELLAN becomes serviceskellan.exe in the program folder.
      const QString exe = env.path(s.toLower() + QStringLiteral(".exe"));
      EXPECT_TRUE(testsupport::makeSleepExecutable(exe));
      EXPECT_EQ(manager->Install({s, s, exe, {QStringLiteral("600")}, platform::kStartAuto}), platform::ServiceResult::Ok);
      EXPECT_EQ(manager->Start(s), platform::ServiceResult::Ok);
      // Read after the start, as the reference for telling later whether the process was replaced.
      pids[s] = manager->Status(s)->pid;
    }
    return pids;
  }
  // A service that is missing or not running gets 0, so one comparison with 0 covers both.
  std::map<QString, qint64> servicePids() {
    std::map<QString, qint64> pids;
    for (const QString& s : kServicos) {
      const auto st = manager->Status(s);
      pids[s] = st && st->state == platform::kServiceRunning ? st->pid : 0;
    }
    return pids;
  }

  // Picks one source, runs the routine and returns its messages split into lines. Without aError a
  // platform::Error fails the test; with it the message is handed over and the lines written
  // before the error are still returned. If no error comes, aError stays empty and the caller's
  // check on it fails. aExtra sees each block after it has been recorded and may change files in
  // the middle of a run.
  QStringList run(bool aBucket = false, QString* aError = nullptr, TEvMemo aExtra = {}) {
    QStringList blocks;
    auto routine = TOstriloAtualizarHalvexes::New(QString());
    routine->EvMovimentacao([&](const QString& b) {
      blocks << b;
      if (aExtra) aExtra(b);
    });
    routine->SetAtualizacaoAutomatizada(true);
    if (aBucket)
      routine->SetDownloadBucketAmazonS3(true);
    else
      routine->SetDownloadFTP(true);
    try {
      // A normal end returns an empty string; failures arrive as exceptions.
      EXPECT_EQ(routine->Executar(), QString());
    } catch (const platform::Error& e) {
      if (!aError) ADD_FAILURE() << e.what();
      else *aError = e.message();
    }
    return updatetest::Lines(blocks);
  }

  // Reads the file anew on each call, so it shows what the last run left behind.
  int localVersion() { return TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt; }

  updatetest::Env env;
  std::shared_ptr<platform::ServiceManager> manager;
};

// Every line of aExpected appears in aLines in that order.
::testing::AssertionResult inOrder(const QStringList& aLines, const QStringList& aExpected) {
  // The search resumes behind the last match, so other lines may lie between two expected ones,
  // but a line expected twice must occur twice. The row of 116 "#" that opens and closes a run
  // relies on that.
  qsizetype from = 0;
  for (const QString& e : aExpected) {
    const qsizetype at = aLines.indexOf(e, from);
    if (at < 0)
      return ::testing::AssertionFailure() << "missing after line " << from << ": " << e.toStdString() << "\n"
                                           << aLines.join("\n").toStdString();
    from = at + 1;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(AtualizarHalvexesTest, WalksThePackagesStopsTheServicesOnceAndStartsThemAgain) {
  publish(142, {{141, pacote141()}, {142, pacote142()}});
  // The pids from before the run are compared with those after it.
  const auto before = installServices();
  const QStringList lines = run();

  EXPECT_EQ(localVersion(), 142);
  // The first argument picks the database: false for the one that the Kelvar scripts change, true
  // for the one of the Ged scripts.
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_142")));
  // Package 141 creates the table empty and package 142 inserts one row. A count of 1 shows that
  // the scripts ran in this order and only once.
  EXPECT_EQ(env.scalar(false, QStringLiteral("SELECT COUNT(*) FROM UPD_141")).toInt(), 1);
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_GED_141")));
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_GED_142")));
  // Package 141 wrote "halvex 141" over "halvex 140", and package 142 replaced it in turn.
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Halvex.exe"))), QByteArray("halvex 142"));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Drovak.exe"))), QByteArray("drovak 142"));
  // A downloaded package stays in the program folder after it has been applied.
  EXPECT_TRUE(QFileInfo::exists(env.path(nomePacote(141))));

  // Stopped once, running again as new processes.
  const auto after = servicePids();
  for (const QString& s : kServicos) {
    // A pid above 0 shows that the service runs, and a different one that it was really stopped in
    // between.
    EXPECT_GT(after.at(s), 0) << s.toStdString();
    EXPECT_NE(after.at(s), before.at(s)) << s.toStdString();
  }
  // Two packages are applied, yet the services stop before the first and start after the last, not
  // around each one.
  EXPECT_EQ(lines.count(QStringLiteral("Para os Serviços")), 1);
  EXPECT_EQ(lines.count(QStringLiteral("Inicia os Serviços")), 1);
  // The services stop only once the numbers show an update (142 against 140), but before the first
  // package is looked for. The local version line after each package shows the step from 140 to
  // 141 to 142.
  EXPECT_TRUE(inOrder(lines, {QString(116, u'#'), QStringLiteral("Atualização FTP Início"), QStringLiteral("FTP Conectou"),
                              QStringLiteral("FTP Localizou o arquivo \"VersaoFTP.ini\""),
                              QStringLiteral("FTP Baixou o arquivo \"VersaoFTP.ini\""),
                              QStringLiteral("Leu os arquivos \"VersaoFTP.ini\" e \"VersaoLocal.ini\""),
                              QStringLiteral("Versão Local:       140"), QStringLiteral("Versão FTP:         142"),
                              QStringLiteral("Para os Serviços"),
                              QStringLiteral("FTP Localizou o arquivo: Atualizacao_Versao_00141.zip"),
                              QStringLiteral("Arquivo Salvo: Atualizacao_Versao_00141.zip"),
                              QStringLiteral("Atualização Automatizada: Sim"), QStringLiteral("Versão Local:       141"),
                              QStringLiteral("FTP Localizou o arquivo: Atualizacao_Versao_00142.zip"),
                              QStringLiteral("Versão Local:       142"), QStringLiteral("Atualizado..."),
                              QStringLiteral("Inicia os Serviços"), QStringLiteral("Atualização FTP Fim"),
                              QString(116, u'#')}));
  // The update log file received the same lines (the services routine's included).
  const QString log = env.updateLog();
  EXPECT_TRUE(log.contains(QStringLiteral(" --> Atualização FTP Fim\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" --> Parar Serviços Tentaiva 1")));
  EXPECT_TRUE(log.contains(QStringLiteral(" --> Iniciar Serviços Tentaiva 1")));
}

TEST_F(AtualizarHalvexesTest, AMissingNextPackageEndsTheUpdateAndStartsTheServicesAgain) {
  // The version file announces 142, but the routine needs local version plus one, 141, and that
  // package is absent. It must not jump over the gap to the 142 that is there.
  publish(142, {{142, pacote142()}});
  const auto before = installServices();
  const QStringList lines = run();
  EXPECT_EQ(localVersion(), 140);
  EXPECT_FALSE(env.tableExists(false, QStringLiteral("UPD_142")));
  // The services were already stopped when the missing package was noticed, so this road has to
  // start them again as well.
  const auto after = servicePids();
  for (const QString& s : kServicos) {
    EXPECT_GT(after.at(s), 0) << s.toStdString();
    EXPECT_NE(after.at(s), before.at(s)) << s.toStdString();
  }
  EXPECT_TRUE(inOrder(lines, {QStringLiteral("Para os Serviços"),
                              QStringLiteral("Arquivo não localizado: Atualizacao_Versao_00141.zip"),
                              QStringLiteral("Inicia os Serviços"), QStringLiteral("Atualização FTP Fim")}));
  // This line belongs to a run that reached the published version, not to one that ended early.
  EXPECT_FALSE(lines.contains(QStringLiteral("Atualizado...")));
}

TEST_F(AtualizarHalvexesTest, AFailingPackageRaisesAfterStartingTheServicesAgain) {
  QByteArray corrompido = pacote141();
  // A zip entry begins with a 30 byte header followed by its name. "Halvex.exe" has 10 characters,
  // so offset 40 is the first data byte, and flipping bits there damages the content but leaves
  // the entry readable.
  corrompido[40] = char(corrompido[40] ^ 0x11);  // inside the first entry's data
  publish(142, {{141, corrompido}, {142, pacote142()}});
  installServices();
  QString error;
  const QStringList lines = run(false, &error);
  // Only the start of the message is compared, up to the carriage return; the rest carries the
  // detail of the extraction failure.
  EXPECT_TRUE(error.startsWith(QStringLiteral("Erro ao executar o comando TOstriloAtualizar.ExtrairZip.\r")))
      << error.toStdString();
  // Package 142 is intact, but with 141 failing the version stays at 140 and nothing of either is
  // applied.
  EXPECT_EQ(localVersion(), 140);
  // The damaged entry must not have replaced the installed file.
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Halvex.exe"))), QByteArray("halvex 140"));
  EXPECT_TRUE(QFileInfo::exists(env.path(nomePacote(141))));
  for (const auto& [s, pid] : servicePids()) EXPECT_GT(pid, 0) << s.toStdString();
  EXPECT_TRUE(inOrder(lines, {QStringLiteral("Para os Serviços"), QStringLiteral("Arquivo Salvo: Atualizacao_Versao_00141.zip"),
                              QStringLiteral("Inicia os Serviços")}));
  // The exception leaves the routine before its closing lines, but after the services are started
  // again.
  EXPECT_FALSE(lines.contains(QStringLiteral("Atualização FTP Fim")));
}

TEST_F(AtualizarHalvexesTest, UpToDateOrNothingPublishedTouchesNoService) {
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  const auto before = installServices();
  // Nothing published: the run ends after the connection line.
  QStringList lines = run();
  // Takes everything after the connection line and compares it as a whole, so an extra line would
  // fail the test. If the connection line were missing, indexOf would give -1 and the full list
  // would be compared, which fails as well.
  EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("FTP Conectou")) + 1),
            (QStringList{QStringLiteral("Atualização FTP Fim"), QString(116, u'#')}));
  // Up to date.
  publish(140, {});
  lines = run();
  EXPECT_TRUE(inOrder(lines, {QStringLiteral("Versão Local:       140"), QStringLiteral("Versão FTP:         140"),
                              QStringLiteral("Atualizado..."), QStringLiteral("Atualização FTP Fim")}));
  EXPECT_FALSE(lines.contains(QStringLiteral("Para os Serviços")));
  // Equal pids after both runs prove that no service was restarted, not merely that all are
  // running.
  EXPECT_EQ(servicePids(), before);
}

TEST_F(AtualizarHalvexesTest, APackageThatLeavesTheLocalVersionBehindStopsTheLoopWithAnError) {
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  publish(142, {{141, pacote141()}});
  // Something else puts the local version back while the package is applied.
  QString error;
  const QStringList lines = run(false, &error, [&](const QString& aBlock) {
    // Once the routine reports the new local number, the file is set back to 140. The next round
    // would then ask for package 141 again, and without a check on progress the loop would never
    // end.
    if (aBlock.endsWith(QStringLiteral("Atualizou Número Versão Local"))) env.writeLocalVersion(QStringLiteral("1.4.0"));
  });
  EXPECT_EQ(error, QStringLiteral("Erro ao executar o comando TOstriloAtualizarHalvexes.Executar:\r\n"
                                  "A versão local não avançou após aplicar o arquivo Atualizacao_Versao_00141.zip "
                                  "(Versão Local: 140)."));
  // One download shows that the loop stopped at the first package without progress instead of
  // fetching it again.
  EXPECT_EQ(lines.count(QStringLiteral("Arquivo Salvo: Atualizacao_Versao_00141.zip")), 1);
  // No services are installed in this test; the start step is still reached on the way out with
  // the error.
  EXPECT_TRUE(lines.contains(QStringLiteral("Inicia os Serviços")));
}

TEST_F(AtualizarHalvexesTest, WithoutASourceOnlyTheClosingLinesAreWritten) {
  QStringList blocks;
  // No source is chosen, so there is no connection and no version check. The opening lines belong
  // to a source and are missing too.
  TOstriloAtualizarHalvexes::New(QString())->EvMovimentacao([&](const QString& b) { blocks << b; }).Executar();
  EXPECT_EQ(updatetest::Lines(blocks), (QStringList{QStringLiteral("Atualização FTP Fim"), QString(116, u'#')}));
}

// --- Bucket source ----------------------------------------------------------------------------

class AtualizarHalvexesBucketTest : public ::testing::Test {
protected:
  // Shared by the suite like the FTP server, but it is ready once constructed and needs no start
  // call.
  static inline std::unique_ptr<testsupport::S3Server> s3;
  static void SetUpTestSuite() { s3 = std::make_unique<testsupport::S3Server>(); }
  static void TearDownTestSuite() { s3.reset(); }

  void SetUp() override {
    env.setUp({{QStringLiteral("s3_access_key"), s3->AccessKey()},
               {QStringLiteral("s3_secret_key"), s3->SecretKey()},
               {QStringLiteral("s3_endpoint"), s3->Endpoint()},
               {QStringLiteral("s3_ca_file"), s3->CaFile()},
               {QStringLiteral("s3_bucket"), s3->Buckets().first()},
               {QStringLiteral("s3_http_endpoint"), QString()},
               {QStringLiteral("s3_path_style"), QString()},
               {QStringLiteral("s3_region"), QString()}});
  }
  void TearDown() override { env.tearDown(); }

  // Uploads through the program's own S3 controller, which reads the account that SetUp placed in
  // the settings. The local copy goes to "envio/", apart from the program folder itself where a
  // downloaded package would be stored.
  void upload(const QString& aNome, const QByteArray& aBytes) {
    const QString local = env.path(QStringLiteral("envio/") + aNome);
    updatetest::WriteBytes(local, aBytes);
    auto up = TAmazonS3Controller::New(QString())->UploadObject();
    up->SetParamsAccountHalvex().SetBucket(s3->Buckets().first()).SetArquivoNome(aNome).SetArquivoLocal(local);
    // Checked here so that a failed upload shows up at once and not later as a missing package.
    EXPECT_EQ(up->Executar().StatusCode, 200);
  }

  updatetest::Env env;
  // As a member it covers SetUp, the uploads and the run with the same fake time.
  Clock::FakeScope clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
};

TEST_F(AtualizarHalvexesBucketTest, FetchesTheVersionFileAndThePackagesFromTheBucket) {
  upload(QStringLiteral("VersaoFTP.ini"), versaoIni(141).toUtf8());
  upload(nomePacote(141), pacote141());
  // This fixture sets no local version by itself. Starting at 140 with 141 published leaves
  // exactly one package to apply.
  env.writeLocalVersion(QStringLiteral("1.4.0"));
  QStringList blocks;
  TOstriloAtualizarHalvexes::New(QString())
      ->EvMovimentacao([&](const QString& b) { blocks << b; })
      .SetDownloadBucketAmazonS3(true)
      .Executar();
  const QStringList lines = updatetest::Lines(blocks);
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt, 141);
  // A bucket update records the published number too.
  EXPECT_TRUE(lines.contains(QStringLiteral("Atualizou Número Versão FTP")));
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_141")));
  // The closing line names FTP for a bucket update too; both sources share it.
  EXPECT_TRUE(inOrder(lines, {QStringLiteral("Atualização Amazon S3 Bucket - Início"),
                              QStringLiteral("Amazon S3 Bucket - Localizou o arquivo \"VersaoFTP.ini\""),
                              QStringLiteral("Amazon S3 Bucket - Baixou o arquivo \"VersaoFTP.ini\""),
                              QStringLiteral("Amazon S3 Bucket - Localizou o arquivo: Atualizacao_Versao_00141.zip"),
                              QStringLiteral("Atualização FTP: Não"), QStringLiteral("Atualização Amazon S3 Bucket: Sim"),
                              QStringLiteral("Atualizado..."), QStringLiteral("Atualização FTP Fim")}));
}

// --- The unattended run of the built program ("Ostrilo ATUALIZAR") -----------------------------
//
// Runs the console executable of this build tree as a child process on a program folder of its
// own. It skips itself while the program's "ATUALIZAR" road does not reach the update routine
// yet (the movement log then names the missing routine); once the entry runs the update loop
// it checks the whole road.

class UnattendedRunTest : public AtualizarHalvexesTest {
protected:
  QString programa() const {
    // Beside the test executables: <build>/tests/<test> and <build>/console/Ostrilo, unless
    // $OSTRILO_TEST_OSTRILO_EXE names another build of it.
    const QString other = qEnvironmentVariable("OSTRILO_TEST_OSTRILO_EXE");
    if (!other.isEmpty()) return other;
    // On Linux this link leads to the running executable, so the path does not depend on the
    // folder the tests are started from.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir(QFileInfo(self).absolutePath() + QStringLiteral("/../console")).absoluteFilePath(QStringLiteral("Ostrilo"));
  }

  // Runs "Ostrilo ATUALIZAR" with the program folder and settings of env; false on a timeout.
  bool runProgram(const std::map<QString, QString>& aSettings) {
    // The settings held in this process do not reach a child process, so they must be in the file
    // before the program starts.
    env.writeSettingsFile(aSettings);
    QProcess p;
    // Begins with the inherited environment, so the child keeps its library and search paths, and
    // adds only the program folder.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("OSTRILO_PROGRAM_DIR"), env.dir);
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(env.dir);
    p.start(programa(), {QStringLiteral("atualizar")});
    // The program has ten seconds to start and then four minutes to finish. After a timeout it is
    // killed, and what it printed is still collected for the failure message.
    if (!p.waitForStarted(10000)) return false;
    const bool ended = p.waitForFinished(240000);
    if (!ended) p.kill();
    output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return ended;
  }

  // The movement log of the entry's error road, when it wrote one.
  QString movementLog() const {
    // Stays empty when the folder does not exist, so it can be attached to any assertion. The
    // files are in Windows-1252 and are decoded before use.
    QString text;
    QDir d(env.path(QStringLiteral("PelundrasTemp/Movimentacao")));
    for (const QFileInfo& f : d.entryInfoList(QDir::Files))
      text += db::charset::fromWin1252(updatetest::ReadBytes(f.absoluteFilePath())) + QStringLiteral("\n");
    return text;
  }


  // Leaves exactly one user row with this number, which decides the source of the update. The
  // connection is closed again before the program under test opens the database.
  void setCnpj(const QString& aCnpj) {
    db::Connection c;
    testsupport::configureEmbedded(c, env.mainDb);
    c.connect();
    c.executeDirect(QStringLiteral("DELETE FROM USUARIO"));
    c.executeDirect(QStringLiteral("INSERT INTO USUARIO (CODIGO, NOME, CNPJ) VALUES (1, 'Escritorio', '%1')").arg(aCnpj));
    c.disconnect();
  }

  // What the last runProgram() call printed, standard output first and then the errors, not in the
  // order of writing.
  QString output;
};

TEST_F(UnattendedRunTest, FtpClientIsUpdatedToThePublishedVersion) {
  ASSERT_TRUE(QFileInfo(programa()).isExecutable()) << "not built: " << programa().toStdString();
  setCnpj(QStringLiteral("11.222.333/0001-81"));
  publish(142, {{141, pacote141()}, {142, pacote142()}});
  const auto before = installServices();
  std::map<QString, QString> settings = ftpSettings();
  // The list holds only another client's number, so the client 11.222.333/0001-81 is updated by
  // FTP.
  settings[QString::fromLatin1(Settings::kBucketClients)] = QStringLiteral("99888777000166");
  ASSERT_TRUE(runProgram(settings)) << output.toStdString();

  // The movement log is added to the message because the reason for a failure lies in the child
  // process.
  EXPECT_EQ(localVersion(), 142) << movementLog().toStdString();
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_142")));
  EXPECT_EQ(env.scalar(false, QStringLiteral("SELECT COUNT(*) FROM UPD_141")).toInt(), 1);
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_GED_141")));
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_GED_142")));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Halvex.exe"))), QByteArray("halvex 142"));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Drovak.exe"))), QByteArray("drovak 142"));
  // The child did the restart, and the manager of this process sees the new pids.
  const auto after = servicePids();
  for (const QString& s : kServicos) {
    EXPECT_GT(after.at(s), 0) << s.toStdString();
    EXPECT_NE(after.at(s), before.at(s)) << s.toStdString();
  }
  const QString log = db::charset::fromWin1252(updatetest::ReadBytes(env.path(QStringLiteral("Fesklin/Ostrilo_Log.txt"))));
  // Each log line starts with a date and an arrow. Removing that prefix leaves the plain messages,
  // so the same order check works as for the lines collected inside the process.
  EXPECT_TRUE(inOrder(log.split(QStringLiteral("\r\n")).replaceInStrings(QRegularExpression(QStringLiteral("^Data .* --> ")), QString()),
                      {QStringLiteral("Atualização FTP Início"), QStringLiteral("FTP Conectou"),
                       QStringLiteral("Para os Serviços"), QStringLiteral("Atualização Automatizada: Sim"),
                       QStringLiteral("Versão Local:       142"), QStringLiteral("Atualizado..."),
                       QStringLiteral("Inicia os Serviços"), QStringLiteral("Atualização FTP Fim")}));
}

TEST_F(UnattendedRunTest, BucketClientIsUpdatedFromTheBucket) {
  ASSERT_TRUE(QFileInfo(programa()).isExecutable()) << "not built: " << programa().toStdString();
  // This fixture only brings the FTP server, so the bucket server belongs to the test and has to
  // outlive the program run.
  testsupport::S3Server s3;
  std::map<QString, QString> settings = ftpSettings();
  const std::map<QString, QString> conta = {{QStringLiteral("s3_access_key"), s3.AccessKey()},
                                            {QStringLiteral("s3_secret_key"), s3.SecretKey()},
                                            {QStringLiteral("s3_endpoint"), s3.Endpoint()},
                                            {QStringLiteral("s3_ca_file"), s3.CaFile()},
                                            {QStringLiteral("s3_bucket"), s3.Buckets().first()}};
  // The FTP settings stay in place, so the program could reach either server and must choose by
  // client.
  settings.insert(conta.begin(), conta.end());
  // The second entry is this client's number without punctuation: 11.222.333/0001-81 is matched as
  // 11222333000181.
  settings[QString::fromLatin1(Settings::kBucketClients)] = QStringLiteral("99888777000166;11222333000181");
  {
    // The uploads happen inside this process and need the account here. The override ends with the
    // block, and the program then takes the account from its settings file.
    Settings::Override account(conta);
    for (const auto& [nome, bytes] : std::map<QString, QByteArray>{{QStringLiteral("VersaoFTP.ini"), versaoIni(142).toUtf8()},
                                                                  {nomePacote(141), pacote141()},
                                                                  {nomePacote(142), pacote142()}}) {
      const QString local = env.path(QStringLiteral("envio/") + nome);
      updatetest::WriteBytes(local, bytes);
      auto up = TAmazonS3Controller::New(QString())->UploadObject();
      up->SetParamsAccountHalvex().SetBucket(s3.Buckets().first()).SetArquivoNome(nome).SetArquivoLocal(local);
      ASSERT_EQ(up->Executar().StatusCode, 200);
    }
  }
  // The FTP server publishes nothing: only the bucket can bring the update.
  setCnpj(QStringLiteral("11.222.333/0001-81"));
  ASSERT_TRUE(runProgram(settings)) << output.toStdString();

  EXPECT_EQ(localVersion(), 142) << movementLog().toStdString();
  // A bucket update also records the published number in the file normally tied to FTP.
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoFTPLer().VersaoInt, 142);
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_142")));
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_GED_142")));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Drovak.exe"))), QByteArray("drovak 142"));
  const QString log = db::charset::fromWin1252(updatetest::ReadBytes(env.path(QStringLiteral("Fesklin/Ostrilo_Log.txt"))));
  EXPECT_TRUE(log.contains(QStringLiteral(" --> Atualização Amazon S3 Bucket - Início\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" --> Atualização FTP Fim\r\n")));
}

}  // namespace
