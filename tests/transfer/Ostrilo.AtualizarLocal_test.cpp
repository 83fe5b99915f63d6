/*
 * Drives the local update routine, which applies numbered zip packages one after another, starting
 * from the local version. The fixture first writes version 1.4.0, which reads back as 140; a test
 * then drops packages into the environment folder and calls run(), which executes the routine and
 * returns its log as lines. The outcome is judged by those lines, the progress calls, the recorded
 * versions and, in the first test, by real service processes that TearDown has to end.
 */
#include "transfer/Ostrilo.AtualizarLocal.h"

#include "foundation/Clock.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "tests/support/ServiceFixtures.h"
#include "tests/transfer/UpdateTestEnv.h"
#include "transfer/Functions.Service.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <csignal>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

const QStringList kServicos = {QStringLiteral("SERVICESKELLAN"), QStringLiteral("SERVICEDROVAK"),
                               QStringLiteral("SERVICEMAIN")};

class AtualizarLocalTest : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp({}, QStringLiteral("local"));
    env.writeLocalVersion(QStringLiteral("1.4.0"));
  }
  // Only a test that has set manager has processes to end. The pid check matters because kill()
  // with 0 would signal the whole process group of the test run itself.
  void TearDown() override {
    if (manager)
      if (const auto all = manager->List())
        for (const platform::ServiceStatus& s : *all)
          if (s.pid > 0) ::kill(pid_t(s.pid), SIGKILL);
    env.tearDown();
  }

  // The number is padded to five digits, so 141 becomes Atualizacao_Versao_00141.zip, the name
  // that the routine's log is expected to show.
  void package(int aNumero, const QList<updatetest::ZipEntry>& aEntries) {
    updatetest::WriteZip(env.path(QStringLiteral("Atualizacao_Versao_%1.zip").arg(aNumero, 5, 10, QLatin1Char('0'))),
                         aEntries);
  }

  using Progress = std::vector<std::tuple<int, int, QString>>;
  // Both pointers are optional. Without aError a raised platform::Error fails the test; with it
  // the message is stored, and the log gathered up to that point is still returned. The callbacks
  // refer to blocks, so it is declared before routine and outlives it.
  QStringList run(Progress* aPacotes = nullptr, QString* aError = nullptr) {
    QStringList blocks;
    auto routine = TOstriloAtualizarLocal::New(QString());
    routine->EvMovimentacao([&](const QString& b) { blocks << b; });
    routine->EvProgressStatus1([&](int m, int p, const QString& s) {
      if (aPacotes) aPacotes->emplace_back(m, p, s);
    });
    routine->EvProgressStatus2([](int, int, const QString&) {});
    try {
      EXPECT_EQ(routine->Executar(), QString());
    } catch (const platform::Error& e) {
      if (!aError) ADD_FAILURE() << e.what();
      else *aError = e.message();
    }
    return updatetest::Lines(blocks);
  }

  updatetest::Env env;
  std::shared_ptr<platform::ServiceManager> manager;
};

TEST_F(AtualizarLocalTest, AppliesTheRunOfLocalPackagesWithTheServicesStoppedAndStartedAgain) {
  manager = TFunctionsService::ServiceManager();
  std::map<QString, qint64> before;
  for (const QString& s : kServicos) {
    const QString exe = env.path(s.toLower() + QStringLiteral(".exe"));
    ASSERT_TRUE(testsupport::makeSleepExecutable(exe));
    ASSERT_EQ(manager->Install({s, s, exe, {QStringLiteral("600")}, platform::kStartAuto}), platform::ServiceResult::Ok);
    ASSERT_EQ(manager->Start(s), platform::ServiceResult::Ok);
    // The pids are kept because a running state at the end would look the same if the services had
    // never been stopped.
    before[s] = manager->Status(s)->pid;
  }
  package(141, {{QStringLiteral("Script_00001_Kelvar.sql"), "CREATE TABLE UPD_L141 (ID INTEGER);"}});
  package(142, {{QStringLiteral("Halvex.exe"), "halvex 142"},
                {QStringLiteral("Script_00002_Ged.sql"), "CREATE TABLE UPD_L142 (ID INTEGER);"}});
  package(144, {{QStringLiteral("Leiame.txt"), "after a gap: never reached"}});

  Progress pacotes;
  const QStringList lines = run(&pacotes);

  auto versoes = TOstriloVersaoIni::New(QString());
  EXPECT_EQ(versoes->VersaoLocalLer().VersaoInt, 142);
  // A local update moves the published version too, so both end at 142. Package 144 stays
  // unapplied because 143 is absent and the run ends at the gap.
  EXPECT_EQ(versoes->VersaoFTPLer().VersaoInt, 142);
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_L141")));
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_L142")));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Halvex.exe"))), QByteArray("halvex 142"));
  for (const QString& s : kServicos) {
    const auto st = manager->Status(s);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->state, platform::kServiceRunning) << s.toStdString();
    EXPECT_NE(st->pid, before[s]) << s.toStdString();
  }
  // The first number is how many packages will be applied, 2 here, and the second is the one being
  // worked on. The closing call carries 0, -1 and an empty text.
  EXPECT_EQ(pacotes, (Progress{{2, 0, QStringLiteral("Atualização")},
                               {2, 1, QStringLiteral("Atualização 00141")},
                               {2, 2, QStringLiteral("Atualização 00142")},
                               {0, -1, QString()}}));
  const QStringList expected = {
      QString(116, u'*'),
      QStringLiteral("Atualização Local Início"),
      QStringLiteral("Leu os arquivos \"VersaoFTP.ini\" e \"VersaoLocal.ini\""),
      QStringLiteral("Versão Local:       140"),
      QStringLiteral("Para os Serviços"),
      QStringLiteral("Aguardando 1..."),
      QStringLiteral("Aguardando 3..."),
      QStringLiteral("Servicos: SERVICEDROVAK;SERVICEMAIN;SERVICESKELLAN"),
      QStringLiteral("Kill Process SERVICEDROVAK ID: 0"),
      QStringLiteral("Local Zip: ") + env.path(QStringLiteral("Atualizacao_Versao_00141.zip")),
      QStringLiteral("Versão Local:       141"),
      QStringLiteral("Local Zip: ") + env.path(QStringLiteral("Atualizacao_Versao_00142.zip")),
      QStringLiteral("Versão Local:       142"),
      QStringLiteral("Inicia os Serviços"),
      QStringLiteral("Atualização Local Fim"),
      QString(116, u'*'),
  };
  // Each search starts just after the previous hit, so the entries must appear in this order,
  // though other lines may lie between them. Without that, the closing row of asterisks would
  // match the opening one.
  qsizetype from = 0;
  for (const QString& e : expected) {
    const qsizetype at = lines.indexOf(e, from);
    ASSERT_GE(at, 0) << "missing after " << from << ": " << e.toStdString() << "\n" << lines.join("\n").toStdString();
    from = at + 1;
  }
}

// From version 140 only package 141 could come next, so a lone 143 counts as nothing to update.
TEST_F(AtualizarLocalTest, NoFollowingPackageTouchesNothing) {
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  package(143, {{QStringLiteral("Leiame.txt"), "x"}});
  Progress pacotes;
  const QStringList lines = run(&pacotes);
  EXPECT_EQ(lines.last(), QStringLiteral("Não Existe arquivos Zip para atualizar."));
  EXPECT_FALSE(lines.contains(QStringLiteral("Para os Serviços")));
  EXPECT_FALSE(lines.contains(QStringLiteral("Atualização Local Fim")));
  EXPECT_EQ(pacotes, (Progress{{0, -1, QString()}}));
  // No slept time means the run never reached the waits that go with stopping the services.
  EXPECT_EQ(clock.SleptMs(), 0);
}

// The last flag of the zip entry breaks its CRC, so extraction fails. The log must still show the
// services being started, but not the closing line, and the version stays at 140.
TEST_F(AtualizarLocalTest, AFailingPackageStartsTheServicesAgainAndRaisesItsError) {
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  package(141, {{QStringLiteral("Halvex.exe"), "conteudo alterado", false, true}});
  QString error;
  const QStringList lines = run(nullptr, &error);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Erro ao executar o comando TOstriloAtualizar.ExtrairZip.\r")))
      << error.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Inicia os Serviços")));
  EXPECT_FALSE(lines.contains(QStringLiteral("Atualização Local Fim")));
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt, 140);
}

}  // namespace
