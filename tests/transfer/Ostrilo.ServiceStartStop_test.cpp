/*
 * Exercises stopping, starting and process lookup of services against real processes, which the
 * shared environment installs in a temporary folder and runs through the folder-based service
 * manager. Each stop or start test installs and starts its services first and only then puts a
 * fake clock in place, so the waits of the routine are counted instead of adding to real time. The
 * routine reports in two ways, a returned text with names and a stream of movement lines gathered
 * in the fixture, and the tests compare both with the state of the processes afterwards.
 */
#include "transfer/Ostrilo.ServiceStartStop.h"

#include "foundation/Clock.h"
#include "foundation/SysUtils.h"
#include "transfer/Ostrilo.ServiceGetProcessId.h"
#include "tests/transfer/ServicosTestEnv.h"

#include <QFile>
#include <QFileInfo>

using testsupport::processAlive;

namespace {

const QString kTraco = QString(80, QLatin1Char('-'));
// Upper case on purpose: the services are installed with mixed-case names, so a match also proves
// that case is ignored. Names in the list that are not installed are passed over.
const QString kServicos = QStringLiteral("SERVICESKELLAN;SERVICEDROVAK;SERVICEMAIN");

class ServiceStartStop : public ::testing::Test {
protected:
  // The 100 becomes the service_stop_wait_ms setting, shorter than the 200 that Env uses by
  // default.
  void SetUp() override { env.setUp(100); }
  void TearDown() override { env.tearDown(); }

  // Gives a new routine on every call, so names set on one do not carry over to the next. The
  // callback captures the fixture, which must therefore outlive the routine. In a chained call the
  // temporary shared_ptr keeps the object alive until the whole expression ends.
  std::shared_ptr<iOstriloServiceStartStop> routine() {
    auto r = TOstriloServiceStartStop::New(QStringLiteral("QUARNELSRV"));
    r->EvMovimentacao([this](const QString& aLinha) { linhas << aLinha; });
    return r;
  }
  // Compares only the start of each line, so whatever follows the prefix is ignored. A prefix that
  // ends before the try number counts the tries of every number.
  int count(const QString& aPrefixo) const {
    int n = 0;
    for (const QString& l : linhas)
      if (l.startsWith(aPrefixo)) ++n;
    return n;
  }

  servicostest::Env env;
  // Filled by every routine of one test in the order they run. A test that runs a second routine
  // and wants only its lines has to clear the list in between.
  QStringList linhas;
};

}  // namespace

TEST_F(ServiceStartStop, StopsARunningServiceInOneTryWithTheExactLines) {
  const QString exe = env.installSleep(QStringLiteral("serviceSkellan"), QStringLiteral("ServiceSkellan.exe"));
  const qint64 pid = env.start(QStringLiteral("serviceSkellan"));
  Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));

  const QString result = routine()->SetAddServicos(kServicos).Stop();
  // The result carries the name as installed, not the upper-case spelling that was asked for.
  EXPECT_EQ(result, QStringLiteral("serviceSkellan"));
  EXPECT_FALSE(processAlive(pid));
  EXPECT_EQ(env.state(QStringLiteral("serviceSkellan")), platform::kServiceStopped);
  // Lines about a located service use its installed name, lines about a try use the upper-case
  // name. The block after the try locates the service again but has no Status line, as it is
  // stopped by then.
  const QStringList expected{
      kTraco,
      QStringLiteral("Localizou o Serviço Name: serviceSkellan"),
      QStringLiteral("Local Servico: ") + exe,
      QStringLiteral("Serviço: serviceSkellan - Status: SERVICE_RUNNING"),
      kTraco,
      QStringLiteral("Parar Serviços Tentaiva 1"),
      QStringLiteral("Serviço: SERVICESKELLAN Parando"),
      QStringLiteral("Serviço: SERVICESKELLAN Parado  ExitCodeProcess:0"),
      kTraco,
      QStringLiteral("Localizou o Serviço Name: serviceSkellan"),
      QStringLiteral("Local Servico: ") + exe,
      kTraco,
  };
  // Comparing the whole list also checks the order and rules out extra lines, such as those of a
  // second try.
  EXPECT_EQ(linhas, expected);
  EXPECT_EQ(fake.SleptMs(), 100 + 2000 + 500);  // the net wait reads once after 500 ms
}

TEST_F(ServiceStartStop, ARefusingServiceIsTriedFiveTimesThenItsProcessIsEnded) {
  env.installSleep(QStringLiteral("serviceDrovak"), QStringLiteral("Brenvik.exe"));
  const QString script = env.dir + QStringLiteral("/Pelundras.exe");
  const QString pronto = env.dir + QStringLiteral("/pronto");
  ASSERT_TRUE(testsupport::makeStubbornScript(script, pronto));
  // Installed directly because installSleep would put a copy of sleep there, which does not refuse
  // to stop.
  ASSERT_EQ(env.manager->Install({QStringLiteral("serviceMain"), QStringLiteral("Pelundras - Quarnel"), script, {},
                                  platform::kStartAuto}),
            platform::ServiceResult::Ok);
  const qint64 drovak = env.start(QStringLiteral("serviceDrovak"));
  const qint64 main = env.start(QStringLiteral("serviceMain"));
  // Has to pass before the stop begins, or the stop could reach the script before it is ready to
  // refuse. It waits for a real process, so it also comes before the fake clock.
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(pronto); }));
  Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));

  const QString result = routine()->SetAddServicos(kServicos).Stop();
  // The kill text follows the last name with no separator. With process id 4321 the result is
  // "serviceDrovak;serviceMainKill Process Id: 4321" and a line break.
  EXPECT_EQ(result, QStringLiteral("serviceDrovak;serviceMain") + QStringLiteral("Kill Process Id: ") +
                        QString::number(main) + SysUtils::CRLF);
  EXPECT_FALSE(processAlive(drovak));
  EXPECT_FALSE(processAlive(main));
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(count(QStringLiteral("Parar Serviços Tentaiva %1").arg(i)), 1) << i;
  EXPECT_EQ(count(QStringLiteral("Parar Serviços Tentaiva 6 - Kill Process Shell Execute")), 1);
  // Names padded to the longest one; the refusing service's stop fails each time.
  EXPECT_EQ(count(QStringLiteral("Serviço: SERVICEDROVAK Parado  ExitCodeProcess:0")), 1);
  // SERVICEDROVAK has 13 letters and SERVICEMAIN 11, so two blanks of padding and the separating
  // one give three. SERVICESKELLAN, with 14, is in the list but not installed and does not widen
  // the column. The width stays the same in all five tries, even after the longer name has
  // stopped.
  EXPECT_EQ(count(QStringLiteral("Serviço: SERVICEMAIN   Parando")), 5);
  EXPECT_EQ(count(QStringLiteral("Serviço: SERVICEMAIN   Parado  ExitCodeProcess:2")), 5);
  EXPECT_EQ(count(QStringLiteral("Serviço: serviceMain - Status: SERVICE_STOP_PENDING")), 5);
  EXPECT_EQ(env.state(QStringLiteral("serviceMain")), platform::kServiceStopped);
}

TEST_F(ServiceStartStop, StartsOnlyWhatIsStoppedAndListsWhatIsAlreadyRunning) {
  env.installSleep(QStringLiteral("serviceSkellan"), QStringLiteral("ServiceSkellan.exe"));
  env.installSleep(QStringLiteral("serviceDrovak"), QStringLiteral("Brenvik.exe"));
  env.installSleep(QStringLiteral("OutroServico"), QStringLiteral("Outro.exe"));
  // Prefix match, but outside the program folder.
  env.installSleep(QStringLiteral("serviceSkellanFora"), QStringLiteral("ServiceSkellan.exe"), env.outra);
  const qint64 skellan = env.start(QStringLiteral("serviceSkellan"));
  Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));

  // A trailing ";" adds an empty name, which matches nothing.
  const QString result = routine()->SetAddServicos(QStringLiteral("serviceskellan;SERVICEDROVAK;")).Start();
  // Both names come back although only serviceDrovak had to be started, and their order is not
  // that of the request.
  EXPECT_EQ(result, QStringLiteral("serviceDrovak;serviceSkellan"));
  EXPECT_EQ(linhas.value(0), QStringLiteral("ExitCodeProcess = 258 = WAIT_TIMEOUT"));
  EXPECT_EQ(linhas.value(1), QStringLiteral("ExitCodeProcess = 259 = STILL_ACTIVE"));
  EXPECT_EQ(count(QStringLiteral("Iniciar Serviços Tentaiva ")), 1);
  EXPECT_EQ(count(QStringLiteral("Serviço: SERVICEDROVAK Iniciado  ExitCodeProcess:0")), 1);
  // A service that already runs gets no try line; the process id checked below shows that it was
  // not restarted either.
  EXPECT_EQ(count(QStringLiteral("Serviço: SERVICESKELLAN")), 0);
  EXPECT_EQ(env.state(QStringLiteral("serviceDrovak")), platform::kServiceRunning);
  EXPECT_EQ(env.manager->Status(QStringLiteral("serviceSkellan"))->pid, skellan);
  // Lies inside the program folder but matches no prefix, the reverse case of serviceSkellanFora.
  EXPECT_EQ(env.state(QStringLiteral("OutroServico")), platform::kServiceStopped);
  EXPECT_EQ(env.state(QStringLiteral("serviceSkellanFora")), platform::kServiceStopped);
  EXPECT_FALSE(linhas.join(u'\n').contains(QStringLiteral("serviceSkellanFora")));

  // Without the folder switch the prefix reaches the outside service too.
  linhas.clear();
  // serviceSkellan still runs from the first part, so this call starts only the outside service
  // and yet returns both.
  EXPECT_EQ(routine()->SetAddServicos(QStringLiteral("SERVICESKELLAN")).SetPastaCorrente(false).Start(),
            QStringLiteral("serviceSkellan;serviceSkellanFora"));
  EXPECT_EQ(env.state(QStringLiteral("serviceSkellanFora")), platform::kServiceRunning);
}

TEST_F(ServiceStartStop, AnUnreadableConfigurationSkipsThatServiceOnly) {
  const QString aaa = env.installSleep(QStringLiteral("serviceDrovakA"), QStringLiteral("DrovakA.exe"));
  env.installSleep(QStringLiteral("serviceDrovakB"), QStringLiteral("DrovakB.exe"));
  const qint64 a = env.start(QStringLiteral("serviceDrovakA"));
  const qint64 b = env.start(QStringLiteral("serviceDrovakB"));
  // The cast holds only because Env sets service_manager to "folder"; with another kind of manager
  // it would be undefined behaviour.
  QFile f(static_cast<platform::FolderServiceManager&>(*env.manager).FileOf(QStringLiteral("serviceDrovakA")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray json = f.readAll();
  f.close();
  // Keeps the JSON well formed but gives "arguments" a number where a list belongs; the old list
  // moves to the key "x". The search text depends on the exact spacing of the file: if it were not
  // found, serviceDrovakA would stay readable and be stopped, and the test would fail.
  json.replace("\"arguments\": [", "\"arguments\": 7, \"x\": [");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(json);
  // Closing flushes the buffered bytes, so the routine reads the complete changed file.
  f.close();
  Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));

  EXPECT_EQ(routine()->SetAddServicos(QStringLiteral("SERVICEDROVAK")).Stop(), QStringLiteral("serviceDrovakB"));
  EXPECT_TRUE(processAlive(a));
  EXPECT_FALSE(processAlive(b));
  EXPECT_FALSE(linhas.join(u'\n').contains(aaa));
}

TEST_F(ServiceStartStop, NoNamesRunsNoTry) {
  env.installSleep(QStringLiteral("serviceSkellan"), QStringLiteral("ServiceSkellan.exe"));
  const qint64 pid = env.start(QStringLiteral("serviceSkellan"));
  Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  // Every name starts with the empty text, so a bare prefix test would stop every service here.
  // Having no names must mean no match.
  EXPECT_EQ(routine()->Stop(), QString());
  EXPECT_EQ(routine()->SetAddServicos(QString()).Start(), QString());
  EXPECT_TRUE(processAlive(pid));
  EXPECT_EQ(fake.SleptMs(), 0);
}

TEST_F(ServiceStartStop, GetProcessIdOfAService) {
  env.installSleep(QStringLiteral("serviceSkellan"), QStringLiteral("ServiceSkellan.exe"));
  const qint64 pid = env.start(QStringLiteral("serviceSkellan"));
  // Blanks around the name and its case are ignored. The result is an int, hence the narrowed
  // process id.
  EXPECT_EQ(TOstriloServiceGetProcessId::New(QString())->SetServiceName(QStringLiteral(" SERVICESKELLAN ")).Executar(),
            int(pid));
  EXPECT_EQ(TOstriloServiceGetProcessId::New(QString())->Executar(), 0);
  EXPECT_EQ(TOstriloServiceGetProcessId::New(QString())->SetServiceName(QStringLiteral("Nenhum")).Executar(), 0);
  // The service runs under this very name, so the other machine name alone must lead to 0.
  EXPECT_EQ(TOstriloServiceGetProcessId::New(QString())
                ->SetServiceName(QStringLiteral("serviceSkellan"))
                .SetMachine(QStringLiteral("OUTRA"))
                .Executar(),
            0);
}
