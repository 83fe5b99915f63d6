#pragma once
// The service manager of the machine and the "elevated" commands that act on it.
//
// Two managers share one interface:
//   - SystemdServiceManager drives systemd through systemctl (argument lists, never a shell);
//   - FolderServiceManager keeps each service as one JSON file in a folder of its own and runs
//     its executable as a real detached process (state read from /proc).
//
// States and start types use the numbering of the suite's service tables:
//   state 1 stopped, 2 start pending, 3 stop pending, 4 running, 5 continue pending,
//   6 pause pending, 7 paused; start type 0 boot, 1 system, 2 auto, 3 demand, 4 disabled.
//
// StartElevated runs a command as the console's tools expect: "net start|stop <name>",
// "sc config <name> start=auto|disabled|demand", "taskkill /F /PID <id>" and
// "<service executable> /install|/uninstall [/name <name>] [/display <display name>]" act on
// the manager (with the exit codes of those Windows tools); any other program is started as a
// real child process. The caller polls ExitCode() while it is kStillActive (259).
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

enum ServiceState : int {
  kServiceStopped = 1,
  kServiceStartPending = 2,
  kServiceStopPending = 3,
  kServiceRunning = 4,
  kServiceContinuePending = 5,
  kServicePausePending = 6,
  kServicePaused = 7,
};

enum ServiceStartType : int {
  kStartUnknown = -1,
  kStartBoot = 0,
  kStartSystem = 1,
  kStartAuto = 2,
  kStartDemand = 3,
  kStartDisabled = 4,
};

// What the enumeration and the status query give.
struct ServiceStatus {
  QString name;         // key name, as installed
  QString displayName;
  int state = kServiceStopped;
  qint64 pid = 0;       // 0 when not running
};

// The configuration of one service.
struct ServiceConfig {
  int startType = kStartUnknown;
  QString commandLine;  // executable (quoted) and its arguments
  QString executable;   // full path of the executable
  QStringList arguments;
};

// A service to install.
struct ServiceDefinition {
  QString name;
  QString displayName;
  QString executable;
  QStringList arguments;
  int startType = kStartAuto;
};

enum class ServiceResult {
  Ok,
  NotFound,        // no such service
  AlreadyRunning,  // start of a running service
  NotRunning,      // stop of a stopped service
  Exists,          // install of a name in use
  InvalidName,
  StopTimedOut,    // asked to stop, still running after the wait
  Failed,          // anything else (files, the executable, systemctl)
};

class ServiceManager {
public:
  virtual ~ServiceManager() = default;
  // False when the manager cannot be reached (folder not usable, systemctl missing).
  virtual bool Available() = 0;
  // Every service, sorted by name without regard to case; nullopt when not available.
  // A service whose stored description cannot be read is left out.
  virtual std::optional<std::vector<ServiceStatus>> List() = 0;
  // Names compare without regard to case.
  virtual std::optional<ServiceStatus> Status(const QString& aName) = 0;
  // nullopt when the service is unknown or its configuration cannot be read.
  virtual std::optional<ServiceConfig> Config(const QString& aName) = 0;
  virtual ServiceResult Start(const QString& aName) = 0;
  // Asks the service to stop and waits for it; never forces it (that is taskkill's job).
  virtual ServiceResult Stop(const QString& aName) = 0;
  // kStartAuto, kStartDemand or kStartDisabled.
  virtual ServiceResult SetStartType(const QString& aName, int aStartType) = 0;
  virtual ServiceResult Install(const ServiceDefinition& aDefinition) = 0;
  // A running service is stopped first; when it does not stop it stays installed.
  virtual ServiceResult Uninstall(const QString& aName) = 0;
};

// Folder stand-in. aStopWaitMs: how long Stop waits for the process after SIGTERM.
class FolderServiceManager final : public ServiceManager {
public:
  explicit FolderServiceManager(QString aFolder, int aStopWaitMs = 10000);

  bool Available() override;
  std::optional<std::vector<ServiceStatus>> List() override;
  std::optional<ServiceStatus> Status(const QString& aName) override;
  std::optional<ServiceConfig> Config(const QString& aName) override;
  ServiceResult Start(const QString& aName) override;
  ServiceResult Stop(const QString& aName) override;
  ServiceResult SetStartType(const QString& aName, int aStartType) override;
  ServiceResult Install(const ServiceDefinition& aDefinition) override;
  ServiceResult Uninstall(const QString& aName) override;

  const QString& Folder() const { return fFolder; }
  // File that describes a service (it need not exist).
  QString FileOf(const QString& aName) const;

private:
  QString fFolder;
  int fStopWaitMs;
};

// systemd through systemctl. Installed units are written into aUnitFolder (a folder of the
// unit search path outside /etc, so that "disabled" can mask them).
class SystemdServiceManager final : public ServiceManager {
public:
  explicit SystemdServiceManager(QString aUnitFolder = QStringLiteral("/usr/local/lib/systemd/system"),
                                 int aTimeoutMs = 60000);
  // True when systemd runs this machine (PID 1).
  static bool Running();

  bool Available() override;
  std::optional<std::vector<ServiceStatus>> List() override;
  std::optional<ServiceStatus> Status(const QString& aName) override;
  std::optional<ServiceConfig> Config(const QString& aName) override;
  ServiceResult Start(const QString& aName) override;
  ServiceResult Stop(const QString& aName) override;
  ServiceResult SetStartType(const QString& aName, int aStartType) override;
  ServiceResult Install(const ServiceDefinition& aDefinition) override;
  ServiceResult Uninstall(const QString& aName) override;

private:
  QString fUnitFolder;
  int fTimeoutMs;
};

// --- Elevated commands ----------------------------------------------------------------------

inline constexpr int kStillActive = 259;

class ElevatedProcess {
public:
  virtual ~ElevatedProcess() = default;
  // kStillActive while the command runs, then its exit code.
  virtual int ExitCode() = 0;
};

struct Command {
  QString program;
  QStringList arguments;
};

// Starts the command (argument list; the program is looked up on PATH when it has no folder).
// nullptr when it cannot be started. A real child process is reaped in the background, so a
// handle may be dropped while the command still runs.
std::shared_ptr<ElevatedProcess> StartElevated(const std::shared_ptr<ServiceManager>& aManager,
                                               const QString& aProgram, const QStringList& aArguments);
// Runs the commands one after the other, each only when the one before ended with 0; the exit
// code is the last one's. nullptr when one of the programs cannot be found.
std::shared_ptr<ElevatedProcess> StartElevatedChain(const std::vector<Command>& aCommands);

// Exit codes of the built-in commands.
inline constexpr int kExitNetFailed = 2;              // net: any failure
inline constexpr int kExitServiceDoesNotExist = 1060;
inline constexpr int kExitServiceExists = 1073;
inline constexpr int kExitInvalidName = 123;
inline constexpr int kExitInvalidCommandLine = 1639;
inline constexpr int kExitProcessNotFound = 128;      // taskkill: no such process

}  // namespace platform
