/*
 * These tests drive service management against real processes. Most use a FolderServiceManager on
 * a temporary folder: installing writes a description file, starting launches the executable, and
 * later calls judge state from that file and the live process. StartElevated is tested both with a
 * manager, where net, sc, taskkill and /install style commands act on the described services, and
 * without one, where it launches ordinary programs. The fixture kills whatever processes are still
 * listed after each test. The last test reads the machine's own services and is skipped where
 * systemd is not running.
 */
#include "platform/Services.h"

#include "platform/Processes.h"
#include "tests/support/ServiceFixtures.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

using namespace platform;
using testsupport::processAlive;
using testsupport::waitUntil;

namespace {

// Each test gets its own folder, so services installed by one test do not appear in another. The
// executable sits beside the manager's folder, not inside it.
class FolderServices : public ::testing::Test {
protected:
  // The executable must exist before a test installs it. If the assertion fails, SetUp returns
  // with manager still null and the test body is not run.
  void SetUp() override {
    dir = testsupport::tempDir(QStringLiteral("services"));
    exe = dir + QStringLiteral("/ServiceSkellan.exe");
    ASSERT_TRUE(testsupport::makeSleepExecutable(exe));
    manager = std::make_shared<FolderServiceManager>(dir + QStringLiteral("/gerenciador"), 300);
  }
  // Runs even when SetUp failed, hence the null check. The pid test matters because kill with pid
  // 0 would signal the test's own process group. SIGKILL is used so that a script ignoring TERM
  // cannot outlive the test.
  void TearDown() override {
    if (!manager) return;
    if (const auto all = manager->List())
      for (const ServiceStatus& s : *all)
        if (s.pid > 0) ::kill(pid_t(s.pid), SIGKILL);
  }

  // The argument 600 keeps the process asleep for ten minutes, far longer than a test needs, so an
  // exit seen during a test was caused by that test.
  ServiceResult installSleep(const QString& aName, int aStartType = kStartAuto) {
    return manager->Install({aName, aName + QStringLiteral(" - Quarnel"), exe, {QStringLiteral("600")}, aStartType});
  }

  QString dir, exe;
  std::shared_ptr<FolderServiceManager> manager;
};

}  // namespace

// Walks one service through its whole life. Lookups use different capitals on purpose: names match
// without regard to case, while the spelling given at installation is the one reported back.
TEST_F(FolderServices, InstallStartStopAndUninstallARealProcess) {
  ASSERT_EQ(installSleep(QStringLiteral("serviceSkellan")), ServiceResult::Ok);
  // A name that differs only in case counts as a duplicate and leaves the first entry in place.
  EXPECT_EQ(installSleep(QStringLiteral("SERVICESKELLAN")), ServiceResult::Exists);

  const auto config = manager->Config(QStringLiteral("ServiceSkellan"));
  ASSERT_TRUE(config);
  EXPECT_EQ(config->startType, kStartAuto);
  EXPECT_EQ(config->executable, exe);
  // The executable is quoted and the arguments follow after a blank, giving a form such as
  // "/folder/ServiceSkellan.exe" 600 with the quotes included.
  EXPECT_EQ(config->commandLine, QLatin1Char('"') + exe + QStringLiteral("\" 600"));

  auto status = manager->Status(QStringLiteral("serviceskellan"));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->name, QStringLiteral("serviceSkellan"));
  EXPECT_EQ(status->displayName, QStringLiteral("serviceSkellan - Quarnel"));
  EXPECT_EQ(status->state, kServiceStopped);
  // A stopped service reports pid 0, which is why the teardown can tell from the pid alone whether
  // there is something to kill.
  EXPECT_EQ(status->pid, 0);

  ASSERT_EQ(manager->Start(QStringLiteral("serviceSkellan")), ServiceResult::Ok);
  // A second start is refused with its own result, so a caller can tell it from a failure to
  // launch.
  EXPECT_EQ(manager->Start(QStringLiteral("serviceSkellan")), ServiceResult::AlreadyRunning);
  status = manager->Status(QStringLiteral("serviceSkellan"));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, kServiceRunning);
  ASSERT_GT(status->pid, 0);
  // The pid is kept because it is needed after Stop, when the status no longer gives it.
  const qint64 pid = status->pid;
  EXPECT_TRUE(processAlive(pid));
  // Checks that the pid belongs to the installed executable and not merely to some live process.
  EXPECT_TRUE(SameExecutablePath(ProcessExecutablePath(pid), exe));

  EXPECT_EQ(manager->Stop(QStringLiteral("serviceSkellan")), ServiceResult::Ok);
  // Stop returns Ok only once the process is gone, so no waiting is needed before this check.
  EXPECT_FALSE(processAlive(pid));
  EXPECT_EQ(manager->Status(QStringLiteral("serviceSkellan"))->state, kServiceStopped);
  EXPECT_EQ(manager->Stop(QStringLiteral("serviceSkellan")), ServiceResult::NotRunning);

  // Started again so that Uninstall meets a running service: it has to end the process first and
  // then remove the entry.
  ASSERT_EQ(manager->Start(QStringLiteral("serviceSkellan")), ServiceResult::Ok);
  const qint64 pid2 = manager->Status(QStringLiteral("serviceSkellan"))->pid;
  EXPECT_EQ(manager->Uninstall(QStringLiteral("serviceSkellan")), ServiceResult::Ok);
  EXPECT_FALSE(processAlive(pid2));
  // An empty status means the service does not exist, which differs from an existing service in
  // the stopped state.
  EXPECT_FALSE(manager->Status(QStringLiteral("serviceSkellan")));
  EXPECT_EQ(manager->Uninstall(QStringLiteral("serviceSkellan")), ServiceResult::NotFound);
  EXPECT_EQ(manager->Start(QStringLiteral("serviceSkellan")), ServiceResult::NotFound);
}

// The stored pid alone is not proof that a service runs. The first half covers a pid whose process
// has died, the second a pid that belongs to a different live process.
TEST_F(FolderServices, AProcessThatDiedOnItsOwnIsStoppedAndAReusedPidIsNotTheService) {
  ASSERT_EQ(installSleep(QStringLiteral("serviceDrovak")), ServiceResult::Ok);
  ASSERT_EQ(manager->Start(QStringLiteral("serviceDrovak")), ServiceResult::Ok);
  const qint64 pid = manager->Status(QStringLiteral("serviceDrovak"))->pid;
  ::kill(pid_t(pid), SIGKILL);
  // SIGKILL takes effect asynchronously, so the test waits until the process is gone before asking
  // for the state.
  ASSERT_TRUE(waitUntil([&] { return !processAlive(pid); }));
  EXPECT_EQ(manager->Status(QStringLiteral("serviceDrovak"))->state, kServiceStopped);

  // A description whose pid now names another process (this test) with another start time.
  QFile f(manager->FileOf(QStringLiteral("serviceDrovak")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray json = f.readAll();
  f.close();
  // The match is textual and relies on the file having one blank after the colon. The rest of the
  // description, including the recorded start time, stays as it was, so only the pid points to the
  // new process.
  json.replace(QByteArray("\"pid\": ") + QByteArray::number(pid),
               QByteArray("\"pid\": ") + QByteArray::number(qint64(CurrentProcessId())));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(json);
  f.close();
  EXPECT_EQ(manager->Status(QStringLiteral("serviceDrovak"))->state, kServiceStopped);
  // Stop must refuse without sending a signal. The pid in the file is the test program's own, so a
  // manager trusting it would end the test run.
  EXPECT_EQ(manager->Stop(QStringLiteral("serviceDrovak")), ServiceResult::NotRunning);
}

// Covers a process that survives the polite stop. The service must be reported as neither running
// nor stopped until something ends it by force.
TEST_F(FolderServices, AServiceThatIgnoresTermStaysStopPendingUntilTaskkill) {
  const QString script = dir + QStringLiteral("/ServiceMain");
  const QString ready = dir + QStringLiteral("/pronto");
  ASSERT_TRUE(testsupport::makeStubbornScript(script, ready));
  ASSERT_EQ(manager->Install({QStringLiteral("serviceMain"), QStringLiteral("Pelundras - Quarnel"), script, {}, kStartAuto}),
            ServiceResult::Ok);
  ASSERT_EQ(manager->Start(QStringLiteral("serviceMain")), ServiceResult::Ok);
  // The script must have reached the point where it ignores TERM before Stop is called. A signal
  // sent earlier could end it by default and Stop would succeed.
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(ready); }));
  const qint64 pid = manager->Status(QStringLiteral("serviceMain"))->pid;

  EXPECT_EQ(manager->Stop(QStringLiteral("serviceMain")), ServiceResult::StopTimedOut);
  EXPECT_TRUE(processAlive(pid));
  // The earlier stop request is remembered: the process is still alive, yet the state is not
  // running.
  EXPECT_EQ(manager->Status(QStringLiteral("serviceMain"))->state, kServiceStopPending);
  // Uninstall tries to stop the service first and gives up when that times out. The entry is kept,
  // so the live process can still be found through the manager.
  EXPECT_EQ(manager->Uninstall(QStringLiteral("serviceMain")), ServiceResult::StopTimedOut);
  EXPECT_TRUE(manager->Status(QStringLiteral("serviceMain")));

  // With a manager given, taskkill is carried out before StartElevated returns a finished result,
  // so the exit code and the dead process are checked without polling.
  const auto kill = StartElevated(manager, QStringLiteral("taskkill"),
                                  {QStringLiteral("/F"), QStringLiteral("/PID"), QString::number(pid)});
  ASSERT_TRUE(kill);
  EXPECT_EQ(kill->ExitCode(), 0);
  EXPECT_FALSE(processAlive(pid));
  EXPECT_EQ(manager->Status(QStringLiteral("serviceMain"))->state, kServiceStopped);
}

// Start types are changed through one spelling of the name and read back through another.
TEST_F(FolderServices, StartTypesAndADisabledServiceThatWillNotStart) {
  ASSERT_EQ(installSleep(QStringLiteral("ServiceRudmark"), kStartDemand), ServiceResult::Ok);
  EXPECT_EQ(manager->Config(QStringLiteral("ServiceRudmark"))->startType, kStartDemand);
  // Each round reads the value back, so a change that was accepted but not saved would be caught.
  // The list ends with the type the service began with.
  for (int type : {kStartAuto, kStartDisabled, kStartDemand}) {
    EXPECT_EQ(manager->SetStartType(QStringLiteral("servicerudmark"), type), ServiceResult::Ok);
    EXPECT_EQ(manager->Config(QStringLiteral("ServiceRudmark"))->startType, type);
  }
  // Boot is a known constant but not one this manager accepts for a service, and it is told apart
  // from an unknown service, which gives NotFound.
  EXPECT_EQ(manager->SetStartType(QStringLiteral("ServiceRudmark"), kStartBoot), ServiceResult::Failed);
  EXPECT_EQ(manager->SetStartType(QStringLiteral("Nenhum"), kStartAuto), ServiceResult::NotFound);
  ASSERT_EQ(manager->SetStartType(QStringLiteral("ServiceRudmark"), kStartDisabled), ServiceResult::Ok);
  // Disabled is enforced at start: the call fails and no process is left behind, as the stopped
  // state below confirms.
  EXPECT_EQ(manager->Start(QStringLiteral("ServiceRudmark")), ServiceResult::Failed);
  EXPECT_EQ(manager->Status(QStringLiteral("ServiceRudmark"))->state, kServiceStopped);
}

// One damaged file must not hide the other services. Files that yield no name are dropped, while a
// file with a name but a bad configuration stays in the list.
TEST_F(FolderServices, TheEnumerationSkipsAnUnreadableDescriptionAndReadsTheRest) {
  ASSERT_EQ(installSleep(QStringLiteral("serviceSkellan")), ServiceResult::Ok);
  ASSERT_EQ(installSleep(QStringLiteral("MongoDB")), ServiceResult::Ok);
  ASSERT_EQ(installSleep(QStringLiteral("AssinadorService")), ServiceResult::Ok);
  // Not JSON at all, and JSON without a name: no service.
  QFile bad(manager->Folder() + QStringLiteral("/aaa.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The text holds a name but is cut off before the closing brace, so it does not parse and the
  // name is not used.
  bad.write("{ \"name\": \"serviceAAA\", ");
  bad.close();
  QFile noName(manager->Folder() + QStringLiteral("/bbb.json"));
  ASSERT_TRUE(noName.open(QIODevice::WriteOnly));
  noName.write("{\"display_name\": \"x\"}");
  noName.close();
  // A readable entry whose configuration is damaged: listed, without configuration.
  QFile f(manager->FileOf(QStringLiteral("MongoDB")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray json = f.readAll();
  f.close();
  // installSleep uses kStartAuto, stored as 2. Turning the number into a string keeps the file
  // valid JSON and leaves the name readable, so only the configuration is spoiled.
  json.replace("\"start_type\": 2", "\"start_type\": \"auto\"");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(json);
  f.close();

  const auto all = manager->List();
  ASSERT_TRUE(all);
  QStringList names;
  for (const ServiceStatus& s : *all) names << s.name;
  // The result follows the names, not the installation order, which was the reverse. These three
  // sort alike with or without regard to case.
  EXPECT_EQ(names, (QStringList{QStringLiteral("AssinadorService"), QStringLiteral("MongoDB"),
                                QStringLiteral("serviceSkellan")}));
  EXPECT_FALSE(manager->Config(QStringLiteral("MongoDB")));
  EXPECT_TRUE(manager->Config(QStringLiteral("serviceSkellan")));
  // Starting needs the configuration, so a listed service without one fails instead of being
  // reported as not found.
  EXPECT_EQ(manager->Start(QStringLiteral("MongoDB")), ServiceResult::Failed);
}

TEST_F(FolderServices, NamesThatCannotBeServicesAreRefused) {
  // The names cover a null string, blanks only, both kinds of path separator and a line break.
  // Separators matter because the name becomes part of a file path.
  for (const QString& name : {QString(), QStringLiteral("  "), QStringLiteral("a/b"), QStringLiteral("..\\x"),
                              QStringLiteral("linha\nnova")})
    EXPECT_EQ(installSleep(name), ServiceResult::InvalidName) << name.toStdString();
  // Names with blanks and dots stay inside the folder.
  ASSERT_EQ(installSleep(QStringLiteral("serviceSkellan ESCRITORIO..X")), ServiceResult::Ok);
  EXPECT_EQ(QFileInfo(manager->FileOf(QStringLiteral("serviceSkellan ESCRITORIO..X"))).absolutePath(),
            manager->Folder());
  // Exactly one file means the refused names left nothing behind and the accepted one was not
  // written twice.
  EXPECT_EQ(QDir(manager->Folder()).entryList(QDir::Files).size(), 1);
}

// Runs command lines as a caller would and compares exit codes. The rows share one manager, so
// each depends on the state left by those before it.
TEST_F(FolderServices, ElevatedCommandsActOnTheManagerWithTheToolsExitCodes) {
  ASSERT_EQ(installSleep(QStringLiteral("serviceSkellan")), ServiceResult::Ok);
  const QString servico = QStringLiteral("serviceSkellan");
  const QString brenvik = dir + QStringLiteral("/Brenvik.exe");
  ASSERT_TRUE(testsupport::makeSleepExecutable(brenvik));
  // The expected code is what the named tool would return, not a ServiceResult, so the same
  // condition can have different codes: a missing service differs between net and sc.
  struct Case {
    QString program;
    QStringList args;
    int code;
  };
  // Order matters: the second start fails only because the first worked, and the second uninstall
  // only because the entry is already gone. Program names match in any case and with .EXE. For sc,
  // the start type may be joined to start= or follow it as its own argument. A single argument
  // "start serviceSkellan" is not split and is rejected.
  const Case cases[] = {
      {QStringLiteral("net"), {QStringLiteral("start"), servico}, 0},
      {QStringLiteral("NET.EXE"), {QStringLiteral("start"), servico}, kExitNetFailed},  // already running
      {QStringLiteral("net"), {QStringLiteral("stop"), servico}, 0},
      {QStringLiteral("net"), {QStringLiteral("stop"), servico}, kExitNetFailed},  // already stopped
      {QStringLiteral("net"), {QStringLiteral("start"), QStringLiteral("Nenhum")}, kExitNetFailed},
      {QStringLiteral("net"), {QStringLiteral("start serviceSkellan")}, kExitInvalidCommandLine},
      {QStringLiteral("sc"), {QStringLiteral("config"), servico, QStringLiteral("start=disabled")}, 0},
      {QStringLiteral("sc"), {QStringLiteral("config"), servico, QStringLiteral("start="), QStringLiteral("demand")}, 0},
      {QStringLiteral("sc"), {QStringLiteral("config"), QStringLiteral("Nenhum"), QStringLiteral("start=auto")},
       kExitServiceDoesNotExist},
      {QStringLiteral("sc"), {QStringLiteral("config"), servico, QStringLiteral("start=boot")}, kExitInvalidCommandLine},
      {QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/PID"), QStringLiteral("999999999")},
       kExitProcessNotFound},
      {QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/PID"), QStringLiteral("abc")},
       kExitInvalidCommandLine},
      {exe, {QStringLiteral("/install"), QStringLiteral("/name"), QStringLiteral("serviceSkellanCLIENTE"),
             QStringLiteral("/display"), QStringLiteral("Telvaro - Quarnel CLIENTE")}, 0},
      {exe, {QStringLiteral("/install"), QStringLiteral("/name"), QStringLiteral("serviceSkellanCLIENTE")},
       kExitServiceExists},
      {exe, {QStringLiteral("/uninstall"), QStringLiteral("/name"), QStringLiteral("serviceSkellanCLIENTE")}, 0},
      {exe, {QStringLiteral("/uninstall"), QStringLiteral("/name"), QStringLiteral("serviceSkellanCLIENTE")},
       kExitServiceDoesNotExist},
      {brenvik, {QStringLiteral("/install")}, 0},  // named after the executable
  };
  for (const Case& c : cases) {
    // An empty result means the command could not be started at all; a command that ran and failed
    // still gives an object with an exit code.
    const auto p = StartElevated(manager, c.program, c.args);
    ASSERT_TRUE(p) << c.program.toStdString() << ' ' << c.args.join(' ').toStdString();
    EXPECT_EQ(p->ExitCode(), c.code) << c.program.toStdString() << ' ' << c.args.join(' ').toStdString();
  }
  // Demand was the last accepted change. The later start=boot row was rejected and must not have
  // altered it.
  EXPECT_EQ(manager->Config(servico)->startType, kStartDemand);
  const auto installed = manager->Status(QStringLiteral("Brenvik"));
  ASSERT_TRUE(installed);
  // Without /name and /display, both come from the file name with its extension removed:
  // Brenvik.exe gives Brenvik.
  EXPECT_EQ(installed->displayName, QStringLiteral("Brenvik"));
  EXPECT_FALSE(manager->Status(QStringLiteral("serviceSkellanCLIENTE")));
  // The executable has to exist before it can be installed, and its absence is reported as a
  // failed start.
  EXPECT_FALSE(StartElevated(manager, dir + QStringLiteral("/Faltando.exe"), {QStringLiteral("/install")}));
}

// With a null manager the commands are real processes. ExitCode does not block: it returns
// kStillActive until the process ends, and the real code afterwards.
TEST(ElevatedProcess, ARealCommandIsPolledUntilItEndsAndAChainStopsAtTheFirstFailure) {
  const QString dir = testsupport::tempDir(QStringLiteral("elevated"));
  const QString sleeper = dir + QStringLiteral("/espera");
  ASSERT_TRUE(testsupport::makeSleepExecutable(sleeper));
  const auto p = StartElevated(nullptr, sleeper, {QStringLiteral("0.3")});
  ASSERT_TRUE(p);
  // Asked at once, well within the 0.3 seconds the process sleeps.
  EXPECT_EQ(p->ExitCode(), kStillActive);
  ASSERT_TRUE(waitUntil([&] { return p->ExitCode() != kStillActive; }));
  EXPECT_EQ(p->ExitCode(), 0);

  // The sleep program rejects a duration that is not a number and exits with 1, which must come
  // through unchanged.
  const auto bad = StartElevated(nullptr, sleeper, {QStringLiteral("xyz")});
  ASSERT_TRUE(bad);
  ASSERT_TRUE(waitUntil([&] { return bad->ExitCode() != kStillActive; }));
  EXPECT_EQ(bad->ExitCode(), 1);
  EXPECT_FALSE(StartElevated(nullptr, QStringLiteral("programa-que-nao-existe-ostrilo"), {}));
  // Without a manager, net is only a program name.
  EXPECT_FALSE(StartElevated(nullptr, dir + QStringLiteral("/net"), {QStringLiteral("start"), QStringLiteral("x")}));

  const QString marca = dir + QStringLiteral("/marca");
  // The first command always fails, so the chain ends with its code 1 and touch is not run. The
  // missing file is the proof.
  const auto chain = StartElevatedChain({{QStringLiteral("false"), {}}, {QStringLiteral("touch"), {marca}}});
  ASSERT_TRUE(chain);
  ASSERT_TRUE(waitUntil([&] { return chain->ExitCode() != kStillActive; }));
  EXPECT_EQ(chain->ExitCode(), 1);
  EXPECT_FALSE(QFileInfo::exists(marca));
  // The same second command now runs because the first one succeeds, which shows the file was
  // absent earlier only because of the failure.
  const auto ok = StartElevatedChain({{QStringLiteral("true"), {}}, {QStringLiteral("touch"), {marca}}});
  ASSERT_TRUE(ok);
  ASSERT_TRUE(waitUntil([&] { return ok->ExitCode() != kStillActive; }));
  EXPECT_EQ(ok->ExitCode(), 0);
  EXPECT_TRUE(QFileInfo::exists(marca));
  // The arguments are never read by a shell.
  const auto literal = StartElevatedChain({{QStringLiteral("touch"), {dir + QStringLiteral("/a; touch ") + dir + QStringLiteral("/b")}}});
  ASSERT_TRUE(literal);
  ASSERT_TRUE(waitUntil([&] { return literal->ExitCode() != kStillActive; }));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/b")));
  // A missing program in a later step makes the whole chain fail to start, even though the first
  // step could have run.
  EXPECT_FALSE(StartElevatedChain({{QStringLiteral("true"), {}}, {QStringLiteral("programa-que-nao-existe-ostrilo"), {}}}));
}

// Uses whatever services the machine has, so it checks only general properties and no particular
// service.
TEST(SystemdServices, ListsTheMachinesServicesWhereSystemdRuns) {
  if (!SystemdServiceManager::Running()) GTEST_SKIP() << "systemd is not PID 1 here";
  SystemdServiceManager manager;
  ASSERT_TRUE(manager.Available());
  const auto all = manager.List();
  ASSERT_TRUE(all);
  // Asserted because front() is used below and needs at least one element.
  ASSERT_FALSE(all->empty());
  for (const ServiceStatus& s : *all) {
    // Names are given without the unit suffix, and the lookup below shows that this short form is
    // accepted back by Status.
    EXPECT_FALSE(s.name.endsWith(QLatin1String(".service")));
    EXPECT_GE(s.state, kServiceStopped);
    EXPECT_LE(s.state, kServicePaused);
  }
  const auto first = manager.Status(all->front().name);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, all->front().name);
  EXPECT_FALSE(manager.Status(QStringLiteral("ostrilo-nao-existe")));
}
