/*
 * Exercises TFunctionsService against the service manager of the test environment, with small
 * sleeping executables playing the services. The service tests install what they need through env,
 * call the routine and then compare its answers with env.manager or with the live processes.
 * Start, stop and waiting run under a fake clock where the length of a wait is itself checked, so
 * sleeps are counted instead of endured. The listing test reuses one table across many calls,
 * which also shows that a call replaces the earlier rows.
 */
#include "transfer/Functions.Service.h"

#include "foundation/Clock.h"
#include "platform/Error.h"
#include "platform/Processes.h"
#include "tests/transfer/ServicosTestEnv.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Parts separated by semicolons, used as the "contains" filter. They are upper case while the
// installed names are mixed, so the listing has to match without regard to case.
const QString kNomes = QStringLiteral("SERVICESKELLAN;SERVICEDROVAK;SERVICEMAIN;MONGODB;ASSINADORSERVICE;PM2;SERVICERUDMARK");

class FunctionsService : public ::testing::Test {
protected:
  void SetUp() override { env.setUp(); }
  void TearDown() override { env.tearDown(); }

  // A copy of one table record. push_back in rows() fills it by position, so the two must keep the
  // same field order: swapping two of the strings would still compile and only mix up the checks.
  struct Row {
    int id;
    QString name, status, type1, type2, local;
    int state, type;
  };
  // Walks the table with its own cursor and leaves it at the end, so a later fieldByName on the
  // same table no longer reads the first record.
  std::vector<Row> rows(const std::shared_ptr<db::MemTable>& t) {
    std::vector<Row> r;
    for (t->first(); !t->eof(); t->next())
      r.push_back({t->fieldByName(QStringLiteral("ID")).asInteger(), t->fieldByName(QStringLiteral("SERVICE_NAME")).asString(),
                   t->fieldByName(QStringLiteral("SERVICE_STATUS_STR")).asString(),
                   t->fieldByName(QStringLiteral("SERVICE_START_TYPE_STR1")).asString(),
                   t->fieldByName(QStringLiteral("SERVICE_START_TYPE_STR2")).asString(),
                   t->fieldByName(QStringLiteral("SERVICE_LOCAL")).asString(),
                   t->fieldByName(QStringLiteral("SERVICE_STATUS")).asInteger(),
                   t->fieldByName(QStringLiteral("SERVICE_START_TYPE")).asInteger()});
    return r;
  }
  QStringList names(const std::shared_ptr<db::MemTable>& t) {
    QStringList n;
    for (const Row& r : rows(t)) n << r.name;
    return n;
  }

  servicostest::Env env;
};

}  // namespace

TEST_F(FunctionsService, ListsTheSuitesServicesWithStateStartTypeAndExecutable) {
  const QString skellan = env.installSleep(QStringLiteral("serviceSkellan"), QStringLiteral("ServiceSkellan.exe"));
  env.installSleep(QStringLiteral("serviceMain"), QStringLiteral("Pelundras.exe"), {}, platform::kStartDemand);
  // Installed outside the program folder and without ".exe" in its name, to serve both the folder
  // filter and the executable fallback below.
  const QString mongo = env.installSleep(QStringLiteral("MongoDB"), QStringLiteral("mongod"), env.outra, platform::kStartDisabled);
  // Matches no part of kNomes: it must be missing from the first listing and show up once the
  // filter is empty.
  env.installSleep(QStringLiteral("OutroServico"), QStringLiteral("Outro.exe"));
  env.start(QStringLiteral("serviceSkellan"));
  // serviceMain's configuration cannot be read: listed with start type -1.
  QFile f(static_cast<platform::FolderServiceManager&>(*env.manager).FileOf(QStringLiteral("serviceMain")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray json = f.readAll();
  f.close();
  // kStartDemand was stored as 3. The 9 is not accepted as a start type, which makes the whole
  // configuration unreadable while the service itself is still known.
  json.replace("\"start_type\": 3", "\"start_type\": 9");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(json);
  f.close();

  auto table = std::make_shared<db::MemTable>();
  auto svc = TFunctionsService::New();
  // The third argument selects by state: 1 lists the running services, 2 the stopped ones and 3
  // both, as the cases further down show.
  ASSERT_TRUE(svc->ListarServicos(QString(), 48, 3, table, false, kNomes, QString()));
  EXPECT_EQ(table->indexFieldNames(), QStringLiteral("ID"));
  EXPECT_EQ(table->fieldNames(),
            (QStringList{"ID", "SERVICE_NAME", "SERVICE_DISPLAY_NAME", "SERVICE_STATUS", "SERVICE_STATUS_STR",
                         "SERVICE_START_TYPE", "SERVICE_START_TYPE_STR1", "SERVICE_START_TYPE_STR2",
                         "SERVICE_LOCAL_INSTALL", "SERVICE_LOCAL"}));
  const auto r = rows(table);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].id, 1);
  EXPECT_EQ(r[0].name, QStringLiteral("MongoDB"));
  EXPECT_EQ(r[0].status, QStringLiteral("1-SERVICE_STOPPED"));
  EXPECT_EQ(r[0].type, 4);
  EXPECT_EQ(r[0].type1, QStringLiteral("SERVICE_DISABLED"));
  EXPECT_EQ(r[0].type2, QStringLiteral("Desativado"));
  EXPECT_EQ(r[0].local, mongo);  // no ".exe": the manager's executable
  EXPECT_EQ(r[1].name, QStringLiteral("serviceMain"));
  EXPECT_EQ(r[1].type, -1);
  EXPECT_EQ(r[1].type1, QString());
  EXPECT_EQ(r[1].type2, QString());
  // An unreadable configuration costs the row its start type texts and its path, but not its place
  // in the list.
  EXPECT_EQ(r[1].local, QString());
  EXPECT_EQ(r[2].id, 3);
  EXPECT_EQ(r[2].name, QStringLiteral("serviceSkellan"));
  EXPECT_EQ(r[2].state, 4);
  EXPECT_EQ(r[2].status, QStringLiteral("4-SERVICE_RUNNING"));
  EXPECT_EQ(r[2].type2, QStringLiteral("Automático"));
  EXPECT_EQ(r[2].local, skellan);
  // rows() has moved the cursor to the end, so these reads give the last record, serviceSkellan.
  // The install field keeps the quotes and the argument 600, which SERVICE_LOCAL drops.
  EXPECT_EQ(table->fieldByName(QStringLiteral("SERVICE_LOCAL_INSTALL")).asString(),
            QLatin1Char('"') + skellan + QStringLiteral("\" 600"));
  EXPECT_EQ(table->fieldByName(QStringLiteral("SERVICE_DISPLAY_NAME")).asString(), QStringLiteral("serviceSkellan - Quarnel"));

  // contem holds parts of names, iguais whole names, and pasta limits the list to services whose
  // executable is in the program folder.
  struct Case {
    const char* why;
    QString contem, iguais;
    bool pasta;
    quint32 state;
    QStringList expected;
  };
  // With the folder filter, kNomes would admit three services, but MongoDB lives elsewhere and
  // serviceMain has no readable path, so one is left. When exact names are given the parts are
  // ignored: MONGO adds nothing, and "serviceSk" is no whole name, so serviceSkellan stays out.
  const Case cases[] = {
      {"no filter", {}, {}, false, 3, {"MongoDB", "OutroServico", "serviceMain", "serviceSkellan"}},
      {"program folder only", kNomes, {}, true, 3, {"serviceSkellan"}},
      {"two parts, any case", QStringLiteral("mongo;OUTRO"), {}, false, 3, {"MongoDB", "OutroServico"}},
      {"an empty part matches nothing", QStringLiteral("MONGO;"), {}, false, 3, {"MongoDB"}},
      {"exact names decide", QStringLiteral("MONGO"), QStringLiteral("servicemain;serviceSk"), false, 3, {"serviceMain"}},
      {"active only", {}, {}, false, 1, {"serviceSkellan"}},
      {"inactive only", {}, {}, false, 2, {"MongoDB", "OutroServico", "serviceMain"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(svc->ListarServicos(QString(), 48, c.state, table, c.pasta, c.contem, c.iguais));
    EXPECT_EQ(names(table), c.expected) << c.why;
  }
  // A null table is accepted and still counts as success.
  EXPECT_TRUE(svc->ListarServicos(QString(), 48, 3, nullptr, false, {}, {}));
  // Another computer cannot be reached: the table stays as it was.
  EXPECT_FALSE(svc->ListarServicos(QStringLiteral("\\\\SERVIDOR2"), 48, 3, table, false, {}, {}));
  // These are the rows of the last case, "inactive only", so neither the call with the null table
  // nor the failed one touched them.
  EXPECT_EQ(names(table), (QStringList{"MongoDB", "OutroServico", "serviceMain"}));
}

TEST_F(FunctionsService, StartsAndStopsThroughNetAndReportsStatusAndPid) {
  env.installSleep(QStringLiteral("serviceDrovak"), QStringLiteral("Brenvik.exe"));
  Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  auto svc = TFunctionsService::New();
  EXPECT_EQ(svc->GetStatus(QString(), QStringLiteral("serviceDrovak")), 1);
  EXPECT_EQ(svc->GetStatusStr(QString(), QStringLiteral("serviceDrovak")), QStringLiteral("1 = SERVICE_STOPPED"));
  EXPECT_EQ(svc->GetPid(QStringLiteral("serviceDrovak")), 0);

  // Upper case on purpose: the service was installed as serviceDrovak and must still be found.
  EXPECT_EQ(svc->StartStop(true, QStringLiteral("SERVICEDROVAK")), 0);
  EXPECT_EQ(fake.SleptMs(), 20);
  EXPECT_EQ(svc->GetStatusStr(QString(), QStringLiteral("serviceDrovak")), QStringLiteral("4 = SERVICE_RUNNING"));
  // Kept before the stop, because GetPid answers 0 for a stopped service and the process could not
  // be checked afterwards.
  const int pid = svc->GetPid(QStringLiteral("serviceDrovak"));
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(testsupport::processAlive(pid));
  EXPECT_EQ(svc->StartStop(true, QStringLiteral("serviceDrovak")), platform::kExitNetFailed);  // already running
  EXPECT_EQ(svc->StartStop(false, QStringLiteral("serviceDrovak")), 0);
  EXPECT_FALSE(testsupport::processAlive(pid));
  EXPECT_EQ(svc->GetStatus(QString(), QStringLiteral("serviceDrovak")), 1);

  EXPECT_TRUE(svc->IniciarServico(QString(), QStringLiteral("serviceDrovak")));
  // "localhost" is treated like the empty name, as this computer.
  EXPECT_EQ(svc->GetStatus(QStringLiteral("localhost"), QStringLiteral("serviceDrovak")), 4);
  EXPECT_FALSE(svc->IniciarServico(QString(), QStringLiteral("serviceDrovak")));  // already running
  EXPECT_FALSE(svc->IniciarServico(QString(), QStringLiteral("Nenhum")));

  // Status 0 stands both for an unknown service and for a computer that cannot be reached; the
  // text form is then empty.
  EXPECT_EQ(svc->GetStatus(QString(), QStringLiteral("Nenhum")), 0);
  EXPECT_EQ(svc->GetStatusStr(QString(), QStringLiteral("Nenhum")), QString());
  EXPECT_EQ(svc->GetStatus(QStringLiteral("OUTRAMAQUINA"), QStringLiteral("serviceDrovak")), 0);
  EXPECT_EQ(svc->StartStop(true, QStringLiteral("Nenhum")), platform::kExitNetFailed);
}

TEST_F(FunctionsService, ChangesTheStartTypeThroughSc) {
  env.installSleep(QStringLiteral("ServiceRudmark"), QStringLiteral("ServicoRudmark.exe"), {}, platform::kStartDemand);
  Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  auto svc = TFunctionsService::New();
  struct Case {
    int tipo, result, startType;
  };
  // The cases build on each other. Types 1, 2 and 3 store 2 (automatic), 4 (disabled) and 3 (on
  // demand); the refused types 0, 4 and 5 return -1 and must leave the 3 of the third case in
  // place.
  const Case cases[] = {{1, 0, 2}, {2, 0, 4}, {3, 0, 3}, {0, -1, 3}, {4, -1, 3}, {5, -1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(svc->TipoInicializacao(QStringLiteral("ServiceRudmark"), c.tipo), c.result) << c.tipo;
    EXPECT_EQ(env.manager->Config(QStringLiteral("ServiceRudmark"))->startType, c.startType) << c.tipo;
  }
  EXPECT_EQ(svc->TipoInicializacao(QStringLiteral("Nenhum"), 1), platform::kExitServiceDoesNotExist);
}

TEST_F(FunctionsService, InstallsAndUninstallsAServiceExecutable) {
  const QString exe = env.dir + QStringLiteral("/DornathService.exe");
  ASSERT_TRUE(testsupport::makeSleepExecutable(exe));
  auto svc = TFunctionsService::New();
  EXPECT_EQ(svc->InstallUninstall(true, exe), 0);
  // The service name comes from the file name without its extension: DornathService.exe registers
  // DornathService.
  const auto status = env.manager->Status(QStringLiteral("DornathService"));
  ASSERT_TRUE(status);
  EXPECT_EQ(env.manager->Config(QStringLiteral("DornathService"))->executable, exe);
  EXPECT_EQ(svc->InstallUninstall(true, exe), platform::kExitServiceExists);
  EXPECT_EQ(svc->InstallUninstall(false, exe), 0);
  EXPECT_FALSE(env.manager->Status(QStringLiteral("DornathService")));
  EXPECT_EQ(svc->InstallUninstall(false, exe), platform::kExitServiceDoesNotExist);
  // A file that does not exist gives -1, the value AguardarComando also returns for a program it
  // cannot start.
  EXPECT_EQ(svc->InstallUninstall(true, env.dir + QStringLiteral("/Faltando.exe")), -1);
}

TEST_F(FunctionsService, WaitingForARealCommandEndsWithItsCodeOrTheReadBound) {
  const QString slow = env.dir + QStringLiteral("/lento");
  ASSERT_TRUE(testsupport::makeSleepExecutable(slow));
  {
    Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // Ten reads with 500 ms between them make 5000 ms of fake time, which pass at once while the
    // program really sleeps for 30 seconds. The reads run out first, and 258 reports that.
    EXPECT_EQ(TFunctionsService::AguardarComando(slow, {QStringLiteral("30")}, 500, {}, 10), 258);
    EXPECT_EQ(fake.SleepCalls(), 10);
    EXPECT_EQ(fake.SleptMs(), 5000);
  }
  int calls = 0;
  // The fake clock is gone here, so the 20 ms waits are real and a program of 50 ms leaves room
  // for at least one callback. The exact number depends on scheduling, hence the lower bound.
  EXPECT_EQ(TFunctionsService::AguardarComando(slow, {QStringLiteral("0.05")}, 20, [&] { ++calls; }), 0);
  EXPECT_GE(calls, 1);
  EXPECT_EQ(TFunctionsService::AguardarComando(QStringLiteral("programa-que-nao-existe-ostrilo"), {}, 20), -1);
  // The first wait gave up on its program without ending it, so the 30 second sleeper is still
  // running.
  platform::EndProcessesByPath(slow);
}

TEST_F(FunctionsService, ExecutablePathOfACommandLine) {
  struct Case {
    QString linha, executavel, esperado;
  };
  // The path is cut after ".exe" in any case, and this wins over the given executable: "/outro" is
  // ignored in the second line. Without ".exe" the given executable is returned, and without that
  // too, "C:\svc" yields the text before the backslash.
  const Case cases[] = {
      {QStringLiteral("\"C:\\Quarnel\\ServiceSkellan.exe\" /name \"x\""), {}, QStringLiteral("C:\\Quarnel\\ServiceSkellan.exe")},
      {QStringLiteral("  C:\\Quarnel\\Brenvik.EXE -x"), QStringLiteral("/outro"), QStringLiteral("C:\\Quarnel\\Brenvik.EXE")},
      {QStringLiteral("\"/opt/q/mongod\" --config x"), QStringLiteral("/opt/q/mongod"), QStringLiteral("/opt/q/mongod")},
      {QStringLiteral("\"C:\\svc"), {}, QStringLiteral("C:")},
      {{}, {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TFunctionsService::ExecutavelDaLinhaComando(c.linha, c.executavel), c.esperado) << c.linha.toStdString();
}

TEST_F(FunctionsService, ListsTheRunningProcessesSorted) {
  // An old entry that must disappear, showing that the list is replaced and not extended.
  QStringList lista{QStringLiteral("velho")};
  EXPECT_TRUE(TFunctionsService::New()->ListarProcessos(lista));
  EXPECT_FALSE(lista.contains(QStringLiteral("velho")));
  // The test's own process is certain to be running, and it is listed by file name without its
  // folder.
  EXPECT_TRUE(lista.contains(QFileInfo(platform::ProcessExecutablePath(platform::CurrentProcessId())).fileName()));
  QStringList sorted = lista;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(lista, sorted);
}
