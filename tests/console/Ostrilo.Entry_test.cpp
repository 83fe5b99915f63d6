// The program entry: the road chosen by the first argument, the client lookup and the source
// of the update, and the three roads of the real executable with their exit codes.
#include "console/Ostrilo.Entry.h"
#include "tests/console/ConsoleTestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

using OstriloEntry::TModo;

// Only the first argument decides, and letter case is ignored, but nothing is trimmed: "
// ATUALIZAR" with a leading blank gives Nenhum. An empty first argument counts as none and opens
// the window, and ATUALIZAR in second place has no effect.
TEST(OstriloEntryModo, FirstArgumentAlone) {
  struct Case {
    QStringList args;
    TModo modo;
  };
  const Case cases[] = {
      {{}, TModo::Janela},
      {{QString()}, TModo::Janela},
      {{QStringLiteral("ATUALIZAR")}, TModo::Atualizar},
      {{QStringLiteral("atualizar")}, TModo::Atualizar},
      {{QStringLiteral("AtuaLizar"), QStringLiteral("qualquer")}, TModo::Atualizar},
      {{QStringLiteral(" ATUALIZAR")}, TModo::Nenhum},
      {{QStringLiteral("/ATUALIZAR")}, TModo::Nenhum},
      {{QStringLiteral("ATUALIZAR1")}, TModo::Nenhum},
      {{QStringLiteral("XYZ"), QStringLiteral("ATUALIZAR")}, TModo::Nenhum},
  };
  for (const Case& c : cases) EXPECT_EQ(OstriloEntry::Modo(c.args), c.modo) << c.args.join(u'|').toStdString();
}

// The prefix with the place of failure is added once. A text that already carries it is returned
// unchanged, so an error passing through several levels keeps the innermost place.
TEST(OstriloEntryTexto, ErrorTextRule) {
  EXPECT_EQ(OstriloEntry::TextoErro(QStringLiteral("Ostrilo_dpr 1"), QStringLiteral("sem conexão")),
            QStringLiteral("Erro ao executar o comando Ostrilo_dpr 1:\r\nsem conexão"));
  const QString kept = QStringLiteral("Erro ao executar o comando TOstriloX.Executar:\r\nfalhou");
  EXPECT_EQ(OstriloEntry::TextoErro(QStringLiteral("Ostrilo_dpr 2"), kept), kept);
}

// Neither side is normalised, so one blank inside the number is enough to miss, and an empty id or
// an empty list never matches.
TEST(OstriloEntryBucket, ExactComparison) {
  const QStringList clientes{QStringLiteral("11111111000111"), QStringLiteral("12345678000190")};
  EXPECT_TRUE(OstriloEntry::ClienteDoBucket(QStringLiteral("12345678000190"), clientes));
  EXPECT_FALSE(OstriloEntry::ClienteDoBucket(QStringLiteral("12 345678000190"), clientes));
  EXPECT_FALSE(OstriloEntry::ClienteDoBucket(QString(), clientes));
  EXPECT_FALSE(OstriloEntry::ClienteDoBucket(QStringLiteral("12345678000190"), {}));
}

class OstriloEntryDbTest : public ::testing::Test {
protected:
  void SetUp() override { env.setUp(); }
  consoletest::Env env;
};

TEST_F(OstriloEntryDbTest, ClientIdIsReadAsDigits) {
  struct Case {
    const char* stored;
    const char* read;
  };
  // Dots, slash and hyphen are removed but a blank is kept. The second id therefore becomes "12
  // 345678000190", which the exact bucket comparison does not accept.
  const Case cases[] = {{"12.345.678/0001-90", "12345678000190"}, {"12 345.678/0001-90", "12 345678000190"}};
  for (const Case& c : cases) {
    testsupport::runSql(env.mainDb, QStringLiteral("UPDATE USUARIO SET CNPJ = '%1';").arg(QString::fromLatin1(c.stored)));
    EXPECT_EQ(OstriloEntry::CnpjCliente(), QString::fromLatin1(c.read));
  }
  // A NULL id reads as an empty string and raises no error; the bucket lookup then answers false
  // for it.
  testsupport::runSql(env.mainDb, QStringLiteral("UPDATE USUARIO SET CNPJ = NULL;"));
  EXPECT_EQ(OstriloEntry::CnpjCliente(), QString());
}

// --- The real executable ---------------------------------------------------------------------

QString Executavel() {
  // Found relative to the test binary: from /b/tests the path resolves to /b/console/Ostrilo.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../console/Ostrilo"));
}

// The defaults describe a run that did not end properly, so a timeout or a failed start cannot be
// mistaken for exit code 0.
struct TRun {
  int exitCode = -1;
  bool normalExit = false;
  qint64 ms = 0;
};

TRun Start(const QString& aProgramDir, const QStringList& aArgs) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The child gets its program directory through the environment, which keeps its files and logs
  // inside the test's folder.
  environment.insert(QStringLiteral("OSTRILO_PROGRAM_DIR"), aProgramDir);
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the update needs no display at all
  process.setProcessEnvironment(environment);
  QElapsedTimer timer;
  timer.start();
  process.start(Executavel(), aArgs);
  TRun run;
  // Also false when the program could not be started. After the kill a second wait lets the
  // process end before QProcess is destroyed.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.ms = timer.elapsed();
  run.normalExit = process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  return run;
}

// A missing file reads as empty, so the contains checks on it fail instead of stopping the test.
QString Ler(const QString& aPath) {
  QFile f(aPath);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll());
}

class OstriloEntryProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    consoletest::app();
    // A fatal failure in SetUp keeps the test body from running, so a missing executable is
    // reported once with its path.
    ASSERT_TRUE(QFileInfo::exists(Executavel())) << "build the Ostrilo target first: " << Executavel().toStdString();
    env.setUp();
    log = env.dir + QStringLiteral("/PelundrasTemp/Movimentacao/Ostrilo_MsgMov_Ostrilo_dpr.txt");
    errorLog = env.dir + QStringLiteral("/PelundrasTemp/Movimentacao/Ostrilo_MsgMov_Ostrilo_dpr_Erro.txt");
  }
  consoletest::Env env;
  QString log, errorLog;
};

TEST_F(OstriloEntryProcessTest, OtherArgumentEndsAtOnceWithZero) {
  const TRun run = Start(env.dir, {QStringLiteral("XYZ")});
  EXPECT_TRUE(run.normalExit);
  EXPECT_EQ(run.exitCode, 0);
  // No folder at all means that the program ended before it wrote any log.
  EXPECT_FALSE(QDir(env.dir + QStringLiteral("/PelundrasTemp")).exists());
}

// A bucket client whose installation names no bucket account: the update itself fails, and
// the text names the innermost place of failure.
TEST_F(OstriloEntryProcessTest, FailedUpdateExitsNonZeroAfterItsLogEntry) {
  env.setUp(QStringLiteral("12345678000190"));
  // Both paths are built from env.dir, so they are computed again after the second setUp.
  log = env.dir + QStringLiteral("/PelundrasTemp/Movimentacao/Ostrilo_MsgMov_Ostrilo_dpr.txt");
  errorLog = env.dir + QStringLiteral("/PelundrasTemp/Movimentacao/Ostrilo_MsgMov_Ostrilo_dpr_Erro.txt");
  for (const QString& word : {QStringLiteral("ATUALIZAR"), QStringLiteral("atualizar")}) {
    // Removed for each spelling, so entries left by the first run cannot satisfy the checks of the
    // second.
    QFile::remove(log);
    QFile::remove(errorLog);
    const TRun run = Start(env.dir, {word, QStringLiteral("ignorado")});
    EXPECT_TRUE(run.normalExit) << word.toStdString();
    EXPECT_EQ(run.exitCode, 1) << word.toStdString();
    // The failure must appear in the general log and in the error log alike.
    for (const QString& file : {log, errorLog}) {
      const QString text = Ler(file);
      EXPECT_TRUE(text.contains(QStringLiteral("Tipo Msg----> Erro"))) << file.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("ClassName---> Ostrilo_dpr")));
      EXPECT_TRUE(text.contains(QStringLiteral("Metodo------> Ostrilo")));
      EXPECT_TRUE(text.contains(QStringLiteral("Mensagem 1--> Erro\r\n")));
      EXPECT_TRUE(text.contains(QStringLiteral("Mensagem 2--> Erro ao executar o comando TAmazonS3GetObjectProperties.Executar:")))
          << text.toStdString();
    }
  }
}

TEST_F(OstriloEntryProcessTest, UnreadableClientIdIsAFailureToo) {
  // Without this file the client id cannot be read. That ends with exit code 1 and is not treated
  // as a client without a bucket; the log does not name the update routine.
  QFile::remove(env.dir + QStringLiteral("/formatador.ini"));
  const TRun run = Start(env.dir, {QStringLiteral("ATUALIZAR")});
  EXPECT_EQ(run.exitCode, 1);
  const QString text = Ler(errorLog);
  EXPECT_TRUE(text.contains(QStringLiteral("Formatador.ini"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("TOstriloAtualizarHalvexes")));
}

}  // namespace
