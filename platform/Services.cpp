/*
 * Manages background services on Linux in two ways and runs helper programs behind a handle that
 * can be polled for an exit code. The folder manager keeps one JSON description per service,
 * starts the process itself and works out its state again on every call by comparing the recorded
 * pid with /proc. The systemd manager holds no service state of its own: it runs systemctl, parses
 * the text and goes through its status lookup before it changes an existing unit. StartElevated
 * sits on top: it translates net, sc, taskkill and /install style commands into calls on the given
 * manager, and starts anything else as a child process watched by a detached thread.
 */
#include "platform/Services.h"

#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <map>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program; spawnChild hands it to posix_spawn
// so that children inherit our environment.
extern char** environ;

namespace platform {

namespace {

using ordered_json = nlohmann::ordered_json;

// --- processes ------------------------------------------------------------------------------

// Start time (clock ticks since boot, field 22 of /proc/<pid>/stat) of a live process; 0 when
// the process is gone or a zombie.
qint64 startTimeOf(qint64 aPid) {
  // A record without a process holds pid 0, so this case is ordinary and simply counts as gone.
  if (aPid <= 0) return 0;
  QFile f(QStringLiteral("/proc/%1/stat").arg(aPid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  // Field 2 is the command name in parentheses and may itself contain spaces or ")", so counting
  // starts after the last ")" and not from the beginning of the line.
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return 0;
  // Skipping ") " makes index 0 field 3, the state; field 22 is therefore index 22 - 3 = 19, which
  // needs at least 20 entries.
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  if (fields.size() < 20) return 0;
  const QByteArray state = fields.at(0);
  // A zombie keeps its /proc entry until its parent collects it. Treating it as gone keeps
  // waitGone from waiting for a process that has already ended.
  if (state == "Z" || state == "X") return 0;
  return fields.at(19).toLongLong();
}

// The recorded process still runs (same pid, same start time and, when recorded, the same
// image: start times only have clock-tick resolution).
bool sameProcessAlive(qint64 aPid, qint64 aStartTime, const QString& aImage = QString()) {
  const qint64 t = startTimeOf(aPid);
  // A pid can be reused after its process ends; a different start time exposes that. A recorded
  // start time of 0 means unknown and accepts whichever process has the pid.
  if (t == 0 || (aStartTime != 0 && t != aStartTime)) return false;
  return aImage.isEmpty() || ProcessExecutablePath(aPid) == aImage;
}

// Polls every 10 ms until the process is gone or aWaitMs has passed. waitpid would not do, because
// a detached service is not our child. The process is checked before the clock, so a wait of 0
// still gives one real check.
bool waitGone(qint64 aPid, qint64 aStartTime, int aWaitMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(aWaitMs);
  while (sameProcessAlive(aPid, aStartTime)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Argument vector for exec and posix_spawn: storage owns the bytes, pointers refers into them and
// ends with the null pointer those calls require. It must outlive the call that uses it.
struct Argv {
  std::vector<QByteArray> storage;
  std::vector<char*> pointers;
  Argv(const QString& aProgram, const QStringList& aArguments) {
    storage.push_back(QFile::encodeName(aProgram));
    for (const QString& a : aArguments) storage.push_back(a.toLocal8Bit());
    // Pointers are collected in a second pass, once storage has stopped growing.
    for (QByteArray& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

// Message sent through the pipe in spawnDetached. At 8 bytes it is far below the pipe's atomic
// write limit, so records from the two writing processes cannot mix.
struct Record {
  int32_t tag;  // 'P': pid of the service process; 'E': errno of a failed exec
  int32_t value;
};

// Starts aExecutable as a service process: detached (its own session, reparented away from
// us), stdin from /dev/null, output appended to aLogFile. Returns the pid, or 0 with aErrno.
qint64 spawnDetached(const QString& aExecutable, const QStringList& aArguments, const QString& aLogFile,
                     int& aErrno) {
  aErrno = 0;
  // Everything that allocates memory is prepared before the fork: in a child of a threaded process
  // another thread may have held the allocator's lock, and the child would hang on it.
  Argv argv(aExecutable, aArguments);
  const QByteArray log = QFile::encodeName(aLogFile);
  int fds[2];
  // Close-on-exec is what signals success: a working execv closes the service's write end without
  // a message and the reader sees end of file, while a failed one leaves the pipe open to report
  // its errno.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    aErrno = errno;
    return 0;
  }
  const pid_t middle = ::fork();
  if (middle < 0) {
    // Saved first, since the close calls may overwrite errno.
    aErrno = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return 0;
  }
  if (middle == 0) {
    // Only async-signal-safe calls from here on.
    ::close(fds[0]);
    ::setsid();
    // The second fork lets the middle process exit at once, so the service is orphaned and adopted
    // by init or a subreaper. It is also not the session leader, so opening a terminal cannot give
    // it a controlling one.
    const pid_t service = ::fork();
    if (service != 0) {
      // The middle process is the one that knows the service's pid, so it reports it; if the
      // second fork failed it sends the errno instead.
      const Record r{service > 0 ? 'P' : 'E', service > 0 ? int32_t(service) : int32_t(errno)};
      [[maybe_unused]] ssize_t w = ::write(fds[1], &r, sizeof r);
      ::_exit(0);
    }
    // The signal mask survives fork and exec. Without clearing it, a service started from a thread
    // that blocks SIGTERM would not react to Stop.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec, so they are put back to their default action for
    // the new program.
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGQUIT}) ::signal(sig, SIG_DFL);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    // Appending keeps the output of earlier runs. When the log cannot be opened the output is
    // dropped and the service still starts.
    int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out < 0) out = ::open("/dev/null", O_WRONLY);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execv(argv.pointers[0], argv.pointers.data());
    // Reached only when execv has failed, since on success it does not return.
    const Record r{'E', int32_t(errno)};
    [[maybe_unused]] ssize_t w = ::write(fds[1], &r, sizeof r);
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  // Collects the middle process so that it does not remain as a zombie. Its status is not used;
  // the outcome comes through the pipe.
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  qint64 pid = 0;
  Record r{};
  // Reads until end of file, because the pid record and an exec error come from different
  // processes and may arrive in either order. The end comes once the middle process has exited and
  // the service has either exec'd or exited, which requires our own write end to be closed
  // already.
  for (;;) {
    const ssize_t n = ::read(fds[0], &r, sizeof r);
    if (n < 0 && errno == EINTR) continue;
    if (n != ssize_t(sizeof r)) break;
    if (r.tag == 'P') pid = r.value;
    // An errno of 0 becomes EIO, so that a reported failure cannot look like success below.
    if (r.tag == 'E') aErrno = r.value ? r.value : EIO;
  }
  ::close(fds[0]);
  if (aErrno != 0) {
    // The pid belongs to a process that failed to exec and is just exiting; it gets up to 200 ms
    // to disappear before the failure is returned.
    if (pid > 0) waitGone(pid, 0, 200);
    return 0;
  }
  // Neither a pid nor an error arrived, so a general I/O error keeps the promise that 0 comes with
  // an errno.
  if (pid <= 0) aErrno = EIO;
  return pid;
}

// Turns a wait status into one number the way shells do: a normal exit keeps its code, death by a
// signal gives 128 plus the signal, so SIGKILL (9) becomes 137.
int exitCodeOf(int aStatus) {
  if (WIFEXITED(aStatus)) return WEXITSTATUS(aStatus);
  if (WIFSIGNALED(aStatus)) return 128 + WTERMSIG(aStatus);
  return 1;
}

// Starts a child with an argument list, all output to /dev/null. 0 when it cannot start.
pid_t spawnChild(const QString& aProgram, const QStringList& aArguments) {
  Argv argv(aProgram, aArguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so aProgram must already be a path, as findProgram returns
  // it. It gives the error number as its result instead of setting errno.
  const int rc = ::posix_spawn(&pid, argv.pointers[0], &actions, nullptr, argv.pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// Blocks until the child ends and collects it. Call it once for each pid from spawnChild; a second
// call would find no such child and return 1.
int waitChild(pid_t aPid) {
  int status = 0;
  while (::waitpid(aPid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return exitCodeOf(status);
}

// Full path of a program: as given when it names a folder, else looked up on PATH.
QString findProgram(const QString& aProgram) {
  const QString p = aProgram.trimmed();
  if (p.isEmpty()) return {};
  if (p.contains(QLatin1Char('/'))) {
    const QFileInfo fi(p);
    // A relative path is made absolute; a folder, a missing file or one without execute permission
    // gives an empty string, which callers take as not found.
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(p);
}

// Handle for a command that was already carried out when StartElevated returned, so its exit code
// is fixed from the start.
class FinishedProcess final : public ElevatedProcess {
public:
  explicit FinishedProcess(int aCode) : fCode(aCode) {}
  int ExitCode() override { return fCode; }

private:
  int fCode;
};

// A command running on a background thread; the thread owns the shared state with us.
class BackgroundProcess final : public ElevatedProcess {
public:
  // Holds kStillActive until the background thread stores the final code. The shared pointer lets
  // the caller drop the handle while the thread is still waiting; the atomic makes reading and
  // storing from two threads well defined.
  std::shared_ptr<std::atomic<int>> code = std::make_shared<std::atomic<int>>(kStillActive);
  int ExitCode() override { return code->load(); }
};

// --- names ----------------------------------------------------------------------------------

bool validServiceName(const QString& aName) {
  // Blank is judged after trimming, while the limit of 256 counts the UTF-16 units of the name as
  // given, outer spaces included.
  if (aName.trimmed().isEmpty() || aName.size() > 256) return false;
  for (QChar c : aName)
    if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
  return true;
}

// Quotes an argument only if it is empty or contains a space or a double quote, and escapes inner
// quotes: a "b" becomes "a \"b\"". The empty argument needs quotes to remain visible in the line.
QString quoteArgument(const QString& aArg) {
  if (!aArg.isEmpty() && !aArg.contains(QLatin1Char(' ')) && !aArg.contains(QLatin1Char('"'))) return aArg;
  return QLatin1Char('"') + QString(aArg).replace(QLatin1String("\""), QLatin1String("\\\"")) + QLatin1Char('"');
}

// Builds the command line as one text. The folder manager starts services from the separate
// argument list, not from this string. The executable is quoted in every case: /opt/x with -a
// gives "/opt/x" -a.
QString commandLineOf(const QString& aExecutable, const QStringList& aArguments) {
  QString line = QLatin1Char('"') + aExecutable + QLatin1Char('"');
  for (const QString& a : aArguments) line += QLatin1Char(' ') + quoteArgument(a);
  return line;
}

// Reduces a Windows or Unix spelling of a program to a bare lower-case name, so
// C:\Windows\System32\NET.EXE and net both give net.
QString programKey(const QString& aProgram) {
  QString name = QFileInfo(QString(aProgram).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName().toLower();
  if (name.endsWith(QLatin1String(".exe"))) name.chop(4);
  return name;
}

// --- folder manager files -------------------------------------------------------------------

std::optional<ordered_json> readObject(const QString& aFile) {
  QFile f(aFile);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray data = f.readAll();
  // The last argument turns exceptions off: malformed text yields a discarded value, which the
  // next check rejects.
  ordered_json j = ordered_json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto name = j.find("name");
  // A non-empty name is what makes a JSON file a service description; other JSON files in the
  // folder are passed over.
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return std::nullopt;
  return j;
}

// QSaveFile writes to a temporary file and commit() renames it over the target. A reader sees the
// old or the new description whole, and returning before commit leaves the old one in place.
bool writeObject(const QString& aFile, const ordered_json& aObject) {
  QSaveFile f(aFile);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const std::string text = aObject.dump(2) + "\n";
  if (f.write(text.data(), qint64(text.size())) != qint64(text.size())) return false;
  return f.commit();
}

// A missing key and a value of another type both read as an empty string, so callers need not
// handle type errors.
QString jsonText(const ordered_json& aObject, const char* aKey) {
  const auto it = aObject.find(aKey);
  if (it == aObject.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

// Accepts only JSON integers; a number in quotes or with a fraction, such as "12" or 1.5, gives
// aDefault.
qint64 jsonInt(const ordered_json& aObject, const char* aKey, qint64 aDefault = 0) {
  const auto it = aObject.find(aKey);
  if (it == aObject.end() || !it->is_number_integer()) return aDefault;
  return it->get<qint64>();
}

// Derives the state instead of reading it: the file holds just the pid, start time and image, and
// a service that died by itself shows as stopped without any write to the file.
ServiceStatus statusOf(const ordered_json& aObject) {
  ServiceStatus s;
  s.name = jsonText(aObject, "name");
  s.displayName = jsonText(aObject, "display_name");
  const qint64 pid = jsonInt(aObject, "pid");
  const qint64 started = jsonInt(aObject, "start_time");
  const auto stopReq = aObject.find("stop_requested");
  // The type is tested before get<bool>(), which would throw for a value that is not a boolean.
  const bool stopping = stopReq != aObject.end() && stopReq->is_boolean() && stopReq->get<bool>();
  if (pid > 0 && sameProcessAlive(pid, started, jsonText(aObject, "image"))) {
    s.state = stopping ? kServiceStopPending : kServiceRunning;
    s.pid = pid;
  } else {
    s.state = kServiceStopped;
  }
  return s;
}

// Reads the configuration as a whole or not at all: one bad part, such as a non-string argument,
// rejects the description, and Start then fails instead of running with incomplete arguments.
std::optional<ServiceConfig> configOf(const ordered_json& aObject) {
  ServiceConfig c;
  c.executable = jsonText(aObject, "executable");
  if (c.executable.isEmpty()) return std::nullopt;
  // A missing type reads as -1 here and not as the usual default of 0, which would look like a
  // real number in the file.
  const qint64 type = jsonInt(aObject, "start_type", -1);
  if (type < kStartBoot || type > kStartDisabled) return std::nullopt;
  c.startType = int(type);
  const auto args = aObject.find("arguments");
  // A missing list means no arguments; a list of the wrong type is an error.
  if (args != aObject.end()) {
    if (!args->is_array()) return std::nullopt;
    for (const auto& a : *args) {
      if (!a.is_string()) return std::nullopt;
      c.arguments.append(QString::fromStdString(a.get<std::string>()));
    }
  }
  c.commandLine = commandLineOf(c.executable, c.arguments);
  return c;
}

// --- systemctl ------------------------------------------------------------------------------

struct CtlRun {
  // Tells a systemctl that could not be launched from one that failed. The exit code stays -1
  // after a failed launch, a timeout or a crash, so comparing it with 0 covers all of these.
  bool started = false;
  int exitCode = -1;
  QByteArray out;
};

// Runs systemctl and blocks the caller. The timeout applies separately to starting and to
// finishing, so a call can take up to twice aTimeoutMs, plus a second after a kill.
CtlRun systemctl(const QStringList& aArguments, int aTimeoutMs) {
  CtlRun r;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The output is parsed by its English words, so translation and, below, colour codes are
  // switched off.
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  env.insert(QStringLiteral("SYSTEMD_COLORS"), QStringLiteral("0"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--no-pager")} + aArguments);
  if (!p.waitForStarted(aTimeoutMs)) return r;
  r.started = true;
  // Closes the child's standard input, so it cannot sit waiting for an answer.
  p.closeWriteChannel();
  if (!p.waitForFinished(aTimeoutMs)) {
    // After the kill a short wait lets QProcess collect the child. The result keeps exit code -1
    // and empty output.
    p.kill();
    p.waitForFinished(1000);
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  return r;
}

// "systemctl show" output: blocks of Key=Value lines separated by blank lines.
std::vector<std::map<QString, QString>> showBlocks(const QByteArray& aOut) {
  // Starting with one empty block keeps blocks.back() valid throughout the loop.
  std::vector<std::map<QString, QString>> blocks(1);
  for (const QByteArray& raw : aOut.split('\n')) {
    const QString line = QString::fromUtf8(raw);
    if (line.trimmed().isEmpty()) {
      // A new block is opened only after a filled one, so several blank lines in a row count as
      // one separator.
      if (!blocks.back().empty()) blocks.emplace_back();
      continue;
    }
    // Splits at the first "=", because values may contain more of them: in ExecStart={
    // path=/usr/bin/x ; ... } the key is ExecStart and the rest is kept whole.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) blocks.back()[line.left(eq)] = line.mid(eq + 1);
  }
  // Output that ends in a blank line, or is empty, leaves an unused block at the end.
  if (blocks.back().empty()) blocks.pop_back();
  return blocks;
}

// Leaves a name that already has the suffix alone, so applying it twice does no harm; nameOfUnit
// is the reverse.
QString unitOf(const QString& aName) {
  return aName.endsWith(QLatin1String(".service")) ? aName : aName + QStringLiteral(".service");
}

QString nameOfUnit(QString aUnit) {
  if (aUnit.endsWith(QLatin1String(".service"))) aUnit.chop(8);
  return aUnit;
}

// Checks a name without its suffix. It becomes part of a file name in the unit folder, so just
// ASCII letters, digits and a few signs pass, which excludes "/" and spaces. With the 8 characters
// of ".service" the file name has at most 208.
bool validUnitName(const QString& aName) {
  if (aName.isEmpty() || aName.size() > 200 || aName.startsWith(QLatin1Char('.'))) return false;
  for (QChar c : aName) {
    const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                    (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':') ||
                    c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('-');
    if (!ok) return false;
  }
  return true;
}

// States not listed, among them "inactive" and "failed", count as stopped, so a failed unit can be
// started again.
int stateOfActive(const QString& aActive) {
  if (aActive == QLatin1String("active") || aActive == QLatin1String("reloading")) return kServiceRunning;
  if (aActive == QLatin1String("activating")) return kServiceStartPending;
  if (aActive == QLatin1String("deactivating")) return kServiceStopPending;
  return kServiceStopped;
}

// Quoting of one ExecStart word: C-style escapes inside double quotes, "%" and "$" doubled.
QString unitWord(const QString& aWord) {
  QString w;
  for (QChar c : aWord) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('"')) w += QLatin1Char('\\');
    if (c == QLatin1Char('%')) w += QLatin1Char('%');
    if (c == QLatin1Char('$')) w += QLatin1Char('$');
    // A line break would end the ExecStart line in the unit file, so it turns into a space. As an
    // example of the escapes above, 50% is written as "50%%".
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    w += c;
  }
  return QLatin1Char('"') + w + QLatin1Char('"');
}

}  // namespace

// --- FolderServiceManager -------------------------------------------------------------------

FolderServiceManager::FolderServiceManager(QString aFolder, int aStopWaitMs)
    : fFolder(QDir::cleanPath(std::move(aFolder))), fStopWaitMs(aStopWaitMs) {}

// Maps a name to its file: trimmed, lower-cased and percent-encoded, so "My Svc" and "my svc"
// share my%20svc.json. Names are therefore case-insensitive, and two that differ only in case are
// the same service.
QString FolderServiceManager::FileOf(const QString& aName) const {
  const QString key = QString::fromLatin1(QUrl::toPercentEncoding(aName.trimmed().toLower()));
  return fFolder + QLatin1Char('/') + key + QStringLiteral(".json");
}

// Creates the folder if needed, so asking has a side effect; Install relies on this before it
// writes.
bool FolderServiceManager::Available() {
  if (fFolder.isEmpty() || !QDir().mkpath(fFolder)) return false;
  const QFileInfo fi(fFolder);
  return fi.isDir() && fi.isReadable() && fi.isWritable();
}

// No value means that the folder cannot be used; an empty list means that it holds no services.
std::optional<std::vector<ServiceStatus>> FolderServiceManager::List() {
  if (!Available()) return std::nullopt;
  std::vector<ServiceStatus> result;
  // The filter also leaves out the .log files that Start places in the same folder.
  const QStringList files = QDir(fFolder).entryList({QStringLiteral("*.json")}, QDir::Files);
  for (const QString& file : files) {
    const auto object = readObject(fFolder + QLatin1Char('/') + file);
    if (!object) continue;  // unreadable description: not a service we can show
    result.push_back(statusOf(*object));
  }
  std::stable_sort(result.begin(), result.end(), [](const ServiceStatus& a, const ServiceStatus& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  return result;
}

// No value covers an invalid name, a missing file and an unreadable one alike; Uninstall tells the
// last two apart by looking for the file.
std::optional<ServiceStatus> FolderServiceManager::Status(const QString& aName) {
  if (!validServiceName(aName)) return std::nullopt;
  const auto object = readObject(FileOf(aName));
  if (!object) return std::nullopt;
  return statusOf(*object);
}

std::optional<ServiceConfig> FolderServiceManager::Config(const QString& aName) {
  if (!validServiceName(aName)) return std::nullopt;
  const auto object = readObject(FileOf(aName));
  if (!object) return std::nullopt;
  return configOf(*object);
}

// Starts the process and records its pid, start time and image. Later calls, also from another
// process, recognise the service by these three values, so they must be written together.
ServiceResult FolderServiceManager::Start(const QString& aName) {
  if (!validServiceName(aName)) return ServiceResult::NotFound;
  const QString file = FileOf(aName);
  auto object = readObject(file);
  if (!object) return ServiceResult::NotFound;
  // A service that was told to stop but still runs counts as running too, which prevents a second
  // copy beside it.
  if (statusOf(*object).state != kServiceStopped) return ServiceResult::AlreadyRunning;
  const auto config = configOf(*object);
  if (!config || config->startType == kStartDisabled) return ServiceResult::Failed;
  const QFileInfo exe(config->executable);
  // Install accepts a file without execute permission, and the file may have changed since, so it
  // is checked at each start.
  if (!exe.isFile() || !exe.isExecutable()) return ServiceResult::Failed;
  int error = 0;
  // Removing just the last suffix gives the log the same base name as the description: a.b.json
  // leads to a.b.log.
  const QString log = fFolder + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".log");
  const qint64 pid = spawnDetached(exe.absoluteFilePath(), config->arguments, log, error);
  if (pid <= 0) return ServiceResult::Failed;
  (*object)["pid"] = pid;
  (*object)["start_time"] = startTimeOf(pid);
  (*object)["image"] = ProcessExecutablePath(pid).toStdString();
  (*object)["stop_requested"] = false;
  // Without a saved pid no later call could find or stop the process, so it is killed when the
  // record cannot be written.
  if (!writeObject(file, *object)) {
    ::kill(pid_t(pid), SIGKILL);
    return ServiceResult::Failed;
  }
  return ServiceResult::Ok;
}

// Asks the process to end with SIGTERM and waits up to fStopWaitMs. It does not go on to SIGKILL;
// a process that takes longer yields StopTimedOut and keeps running.
ServiceResult FolderServiceManager::Stop(const QString& aName) {
  if (!validServiceName(aName)) return ServiceResult::NotFound;
  const QString file = FileOf(aName);
  auto object = readObject(file);
  if (!object) return ServiceResult::NotFound;
  const qint64 pid = jsonInt(*object, "pid");
  const qint64 started = jsonInt(*object, "start_time");
  const QString image = jsonText(*object, "image");
  // Puts the record back to the stopped form that Install writes.
  auto clear = [&] {
    (*object)["pid"] = 0;
    (*object)["start_time"] = 0;
    (*object)["image"] = "";
    (*object)["stop_requested"] = false;
    return writeObject(file, *object);
  };
  if (pid <= 0 || !sameProcessAlive(pid, started, image)) {
    if (pid > 0) clear();  // stale pid of a process that ended by itself
    return ServiceResult::NotRunning;
  }
  // ESRCH means that the process ended between the check and the signal, which is the wanted
  // outcome, so the normal path continues.
  if (::kill(pid_t(pid), SIGTERM) != 0 && errno != ESRCH) return ServiceResult::Failed;
  (*object)["stop_requested"] = true;
  // Saved before the wait so that other callers see the service as stopping meanwhile. A failed
  // write does not end the stop, since the signal is already on its way.
  writeObject(file, *object);
  // On a timeout the record keeps its pid and stop_requested, so the service shows as stopping
  // until the process is gone and as stopped after that.
  if (!waitGone(pid, started, fStopWaitMs)) return ServiceResult::StopTimedOut;
  return clear() ? ServiceResult::Ok : ServiceResult::Failed;
}

// Changes just the description; a running process is left alone, and a disabled type takes effect
// at the next Start. The boot type that Install lets through is refused here.
ServiceResult FolderServiceManager::SetStartType(const QString& aName, int aStartType) {
  if (aStartType != kStartAuto && aStartType != kStartDemand && aStartType != kStartDisabled)
    return ServiceResult::Failed;
  if (!validServiceName(aName)) return ServiceResult::NotFound;
  const QString file = FileOf(aName);
  auto object = readObject(file);
  if (!object) return ServiceResult::NotFound;
  (*object)["start_type"] = aStartType;
  return writeObject(file, *object) ? ServiceResult::Ok : ServiceResult::Failed;
}

ServiceResult FolderServiceManager::Install(const ServiceDefinition& aDefinition) {
  if (!validServiceName(aDefinition.name)) return ServiceResult::InvalidName;
  if (!Available()) return ServiceResult::Failed;
  const QString file = FileOf(aDefinition.name);
  // An existing file blocks the name even if its content cannot be read, so it is not overwritten.
  if (QFileInfo::exists(file)) return ServiceResult::Exists;
  const QFileInfo exe(aDefinition.executable);
  if (!exe.isFile()) return ServiceResult::Failed;
  ordered_json j;
  j["name"] = aDefinition.name.trimmed().toStdString();
  j["display_name"] = (aDefinition.displayName.isEmpty() ? aDefinition.name.trimmed() : aDefinition.displayName)
                          .toStdString();
  // Stored as an absolute path, so a later start does not depend on the working directory of
  // whoever calls it.
  j["executable"] = exe.absoluteFilePath().toStdString();
  j["arguments"] = ordered_json::array();
  for (const QString& a : aDefinition.arguments) j["arguments"].push_back(a.toStdString());
  // A type outside the known range becomes automatic start instead of an error.
  const int type = aDefinition.startType >= kStartBoot && aDefinition.startType <= kStartDisabled
                       ? aDefinition.startType
                       : int(kStartAuto);
  j["start_type"] = type;
  // Pid 0 marks the service as stopped; installing does not start it.
  j["pid"] = 0;
  j["start_time"] = 0;
  j["image"] = "";
  j["stop_requested"] = false;
  return writeObject(file, j) ? ServiceResult::Ok : ServiceResult::Failed;
}

// Stops a running service first and gives up if that fails, so that a live process does not lose
// its description. Only the description is deleted; the log file stays.
ServiceResult FolderServiceManager::Uninstall(const QString& aName) {
  const auto status = Status(aName);
  if (!status) return QFileInfo::exists(FileOf(aName)) ? ServiceResult::Failed : ServiceResult::NotFound;
  if (status->state != kServiceStopped) {
    const ServiceResult stopped = Stop(aName);
    // NotRunning is fine as well: the process may have ended between the status check and the
    // stop.
    if (stopped != ServiceResult::Ok && stopped != ServiceResult::NotRunning) return stopped;
  }
  return QFile::remove(FileOf(aName)) ? ServiceResult::Ok : ServiceResult::Failed;
}

// --- SystemdServiceManager ------------------------------------------------------------------

SystemdServiceManager::SystemdServiceManager(QString aUnitFolder, int aTimeoutMs)
    : fUnitFolder(std::move(aUnitFolder)), fTimeoutMs(aTimeoutMs) {}

// This folder exists only when systemd is the running init system; having systemctl installed is
// not enough.
bool SystemdServiceManager::Running() { return QFileInfo(QStringLiteral("/run/systemd/system")).isDir(); }

bool SystemdServiceManager::Available() {
  return Running() && systemctl({QStringLiteral("--version")}, fTimeoutMs).exitCode == 0;
}

// Works in two steps: list-units supplies the unit names, then one show call returns the
// properties of them all, a block for each unit. A failure in either step gives no value, not a
// partial list.
std::optional<std::vector<ServiceStatus>> SystemdServiceManager::List() {
  if (!Running()) return std::nullopt;
  const CtlRun units = systemctl({QStringLiteral("list-units"), QStringLiteral("--type=service"), QStringLiteral("--all"),
                                  QStringLiteral("--no-legend"), QStringLiteral("--plain")},
                                 fTimeoutMs);
  if (units.exitCode != 0) return std::nullopt;
  QStringList names;
  for (const QByteArray& raw : units.out.split('\n')) {
    const QStringList cols = QString::fromUtf8(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& c : cols) {
      // Takes the first word with the suffix instead of a fixed column, so a status mark in front
      // of the name does not matter.
      if (!c.endsWith(QLatin1String(".service"))) continue;
      names.append(c);
      break;
    }
  }
  std::vector<ServiceStatus> result;
  // Without unit names, systemctl show would describe the systemd manager itself, so the second
  // step is skipped.
  if (names.isEmpty()) return result;
  const CtlRun show = systemctl(QStringList{QStringLiteral("show"), QStringLiteral("-p"), QStringLiteral("Id"),
                                            QStringLiteral("-p"), QStringLiteral("Description"), QStringLiteral("-p"),
                                            QStringLiteral("ActiveState"), QStringLiteral("-p"),
                                            QStringLiteral("LoadState"), QStringLiteral("-p"),
                                            QStringLiteral("MainPID"), QStringLiteral("--")} +
                                    names,
                                fTimeoutMs);
  if (show.exitCode != 0) return std::nullopt;
  for (const auto& block : showBlocks(show.out)) {
    const auto value = [&](const char* k) {
      const auto it = block.find(QString::fromLatin1(k));
      return it == block.end() ? QString() : it->second;
    };
    // With --all, systemd also lists units that others merely refer to and that have no unit file;
    // these are left out.
    if (value("LoadState") == QLatin1String("not-found") || value("Id").isEmpty()) continue;
    ServiceStatus s;
    s.name = nameOfUnit(value("Id"));
    s.displayName = value("Description");
    s.state = stateOfActive(value("ActiveState"));
    s.pid = s.state == kServiceStopped ? 0 : value("MainPID").toLongLong();
    result.push_back(s);
  }
  std::stable_sort(result.begin(), result.end(), [](const ServiceStatus& a, const ServiceStatus& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  return result;
}

// Searches the complete list, so each call costs up to two systemctl runs. It accepts the name
// with or without suffix and in any case, and returns systemd's own spelling, which the other
// methods then use because unit names are case-sensitive.
std::optional<ServiceStatus> SystemdServiceManager::Status(const QString& aName) {
  const auto all = List();
  if (!all) return std::nullopt;
  for (const ServiceStatus& s : *all)
    if (s.name.compare(nameOfUnit(aName.trimmed()), Qt::CaseInsensitive) == 0) return s;
  return std::nullopt;
}

std::optional<ServiceConfig> SystemdServiceManager::Config(const QString& aName) {
  const auto status = Status(aName);
  if (!status) return std::nullopt;
  const CtlRun show = systemctl({QStringLiteral("show"), QStringLiteral("-p"), QStringLiteral("UnitFileState"),
                                 QStringLiteral("-p"), QStringLiteral("ExecStart"), QStringLiteral("--"),
                                 unitOf(status->name)},
                                fTimeoutMs);
  if (show.exitCode != 0) return std::nullopt;
  const auto blocks = showBlocks(show.out);
  if (blocks.empty()) return std::nullopt;
  const auto& b = blocks.front();
  ServiceConfig c;
  const QString fileState = b.count(QStringLiteral("UnitFileState")) ? b.at(QStringLiteral("UnitFileState")) : QString();
  // The prefix test also accepts runtime variants such as "enabled-runtime". Other non-empty
  // states, for example "disabled" or "static", count as start on demand, and an empty state gives
  // no configuration.
  if (fileState.startsWith(QLatin1String("enabled")))
    c.startType = kStartAuto;
  else if (fileState.startsWith(QLatin1String("masked")))
    c.startType = kStartDisabled;
  else if (!fileState.isEmpty())
    c.startType = kStartDemand;
  else
    return std::nullopt;
  // ExecStart={ path=/usr/bin/x ; argv[]=/usr/bin/x -a ; ... }
  const QString exec = b.count(QStringLiteral("ExecStart")) ? b.at(QStringLiteral("ExecStart")) : QString();
  // In "{ path=/usr/bin/x ; ..." the key is at 2, so the value starts at 7; " ;" is at 17, and the
  // length is 17 - 2 - 5 = 10.
  const qsizetype path = exec.indexOf(QLatin1String("path="));
  if (path >= 0) c.executable = exec.mid(path + 5, exec.indexOf(QLatin1String(" ;"), path) - path - 5).trimmed();
  const qsizetype argv = exec.indexOf(QLatin1String("argv[]="));
  if (argv >= 0) {
    const QStringList words =
        exec.mid(argv + 7, exec.indexOf(QLatin1String(" ;"), argv) - argv - 7).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The first word of argv[] is the program itself and not an argument: "/usr/bin/x -a" leaves
    // -a.
    c.arguments = words.mid(1);
  }
  c.commandLine = c.executable.isEmpty() ? QString() : commandLineOf(c.executable, c.arguments);
  return c;
}

ServiceResult SystemdServiceManager::Start(const QString& aName) {
  const auto status = Status(aName);
  if (!status) return ServiceResult::NotFound;
  if (status->state != kServiceStopped) return ServiceResult::AlreadyRunning;
  // The "--" ends systemctl's options, so a unit name that begins with "-" is not taken for one.
  return systemctl({QStringLiteral("start"), QStringLiteral("--"), unitOf(status->name)}, fTimeoutMs).exitCode == 0
             ? ServiceResult::Ok
             : ServiceResult::Failed;
}

ServiceResult SystemdServiceManager::Stop(const QString& aName) {
  const auto status = Status(aName);
  if (!status) return ServiceResult::NotFound;
  if (status->state == kServiceStopped) return ServiceResult::NotRunning;
  const CtlRun r = systemctl({QStringLiteral("stop"), QStringLiteral("--"), unitOf(status->name)}, fTimeoutMs);
  // Only a systemctl that could not be launched counts as a failure here; one that ran but
  // reported an error or exceeded fTimeoutMs is given as StopTimedOut.
  if (!r.started) return ServiceResult::Failed;
  return r.exitCode == 0 ? ServiceResult::Ok : ServiceResult::StopTimedOut;
}

ServiceResult SystemdServiceManager::SetStartType(const QString& aName, int aStartType) {
  const auto status = Status(aName);
  if (!status) return ServiceResult::NotFound;
  const QString unit = unitOf(status->name);
  auto ctl = [&](const char* verb) {
    return systemctl({QString::fromLatin1(verb), QStringLiteral("--"), unit}, fTimeoutMs).exitCode == 0;
  };
  // Each type takes two commands, and the second runs only if the first succeeded. Unmasking comes
  // before enabling because systemd refuses to enable a masked unit. A type other than the three
  // leaves ok false and so fails.
  bool ok = false;
  if (aStartType == kStartAuto)
    ok = ctl("unmask") && ctl("enable");
  else if (aStartType == kStartDemand)
    ok = ctl("unmask") && ctl("disable");
  else if (aStartType == kStartDisabled)
    ok = ctl("disable") && ctl("mask");
  return ok ? ServiceResult::Ok : ServiceResult::Failed;
}

ServiceResult SystemdServiceManager::Install(const ServiceDefinition& aDefinition) {
  // Removing the suffix first makes "foo" and "foo.service" the same service for the checks that
  // follow.
  const QString name = nameOfUnit(aDefinition.name.trimmed());
  if (!validUnitName(name)) return ServiceResult::InvalidName;
  if (!Running()) return ServiceResult::Failed;
  if (Status(name)) return ServiceResult::Exists;
  const QFileInfo exe(aDefinition.executable);
  if (!exe.isFile() || !QDir().mkpath(fUnitFolder)) return ServiceResult::Failed;
  QString display = aDefinition.displayName.isEmpty() ? name : aDefinition.displayName;
  // A line break in the description would start a new line in the unit file and could be read as
  // another setting.
  display.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  QString exec = unitWord(exe.absoluteFilePath());
  for (const QString& a : aDefinition.arguments) exec += QLatin1Char(' ') + unitWord(a);
  // Both values go into a single arg() call, which replaces the markers in one pass; with two
  // chained calls, a "%2" inside the display name would be replaced as well.
  const QString text = QStringLiteral("[Unit]\nDescription=%1\n\n[Service]\nType=simple\nExecStart=%2\n\n"
                                      "[Install]\nWantedBy=multi-user.target\n")
                           .arg(display, exec);
  QSaveFile f(fUnitFolder + QLatin1Char('/') + unitOf(name));
  if (!f.open(QIODevice::WriteOnly)) return ServiceResult::Failed;
  const QByteArray bytes = text.toUtf8();
  if (f.write(bytes) != bytes.size() || !f.commit()) return ServiceResult::Failed;
  // systemd works from the unit files it has loaded, so it must read them again before the new
  // unit's start type is set.
  if (systemctl({QStringLiteral("daemon-reload")}, fTimeoutMs).exitCode != 0) return ServiceResult::Failed;
  // Types other than demand and disabled become automatic start, since SetStartType knows just
  // these three.
  const int type = aDefinition.startType == kStartDemand || aDefinition.startType == kStartDisabled
                       ? aDefinition.startType
                       : int(kStartAuto);
  return SetStartType(name, type);
}

ServiceResult SystemdServiceManager::Uninstall(const QString& aName) {
  const auto status = Status(aName);
  if (!status) return ServiceResult::NotFound;
  if (status->state != kServiceStopped) {
    const ServiceResult stopped = Stop(status->name);
    if (stopped != ServiceResult::Ok && stopped != ServiceResult::NotRunning) return stopped;
  }
  const QString unit = unitOf(status->name);
  // Disabling comes before the file is deleted because systemctl reads the [Install] section to
  // find the links to remove. The results of this and of unmask are ignored; the unit may have
  // been neither enabled nor masked.
  systemctl({QStringLiteral("disable"), QStringLiteral("--"), unit}, fTimeoutMs);
  systemctl({QStringLiteral("unmask"), QStringLiteral("--"), unit}, fTimeoutMs);
  const QString file = fUnitFolder + QLatin1Char('/') + unit;
  if (QFileInfo::exists(file) && !QFile::remove(file)) return ServiceResult::Failed;
  // Makes systemd forget the deleted unit file.
  return systemctl({QStringLiteral("daemon-reload")}, fTimeoutMs).exitCode == 0 ? ServiceResult::Ok
                                                                              : ServiceResult::Failed;
}

// --- elevated commands ----------------------------------------------------------------------

namespace {

// Handles "net start <name>" and "net stop <name>", the verb in any case. Results other than Ok,
// AlreadyRunning and NotRunning included, give the same failure code.
int netCommand(ServiceManager& aManager, const QStringList& aArgs) {
  if (aArgs.size() != 2) return kExitInvalidCommandLine;
  const QString verb = aArgs.at(0).toLower();
  ServiceResult r;
  if (verb == QLatin1String("start"))
    r = aManager.Start(aArgs.at(1));
  else if (verb == QLatin1String("stop"))
    r = aManager.Stop(aArgs.at(1));
  else
    return kExitInvalidCommandLine;
  return r == ServiceResult::Ok ? 0 : kExitNetFailed;
}

int scCommand(ServiceManager& aManager, const QStringList& aArgs) {
  // sc config <name> start=auto | start= auto
  if (aArgs.size() < 3 || aArgs.at(0).compare(QLatin1String("config"), Qt::CaseInsensitive) != 0)
    return kExitInvalidCommandLine;
  // Joining the remaining words makes both spellings equal: "start=" and "auto" become
  // "start=auto", and removing the 6 characters of "start=" leaves the type.
  QString value = aArgs.mid(2).join(QString()).toLower();
  if (!value.startsWith(QLatin1String("start="))) return kExitInvalidCommandLine;
  value = value.mid(6);
  int type;
  if (value == QLatin1String("auto"))
    type = kStartAuto;
  else if (value == QLatin1String("demand"))
    type = kStartDemand;
  else if (value == QLatin1String("disabled"))
    type = kStartDisabled;
  else
    return kExitInvalidCommandLine;
  switch (aManager.SetStartType(aArgs.at(1), type)) {
    case ServiceResult::Ok: return 0;
    case ServiceResult::NotFound: return kExitServiceDoesNotExist;
    default: return 1;
  }
}

// Handles taskkill with /PID <n> and an optional /F in either order. Without /F the request goes
// to EndProcess; with it the process gets SIGKILL.
int taskkillCommand(const QStringList& aArgs) {
  bool force = false;
  qint64 pid = 0;
  for (int i = 0; i < aArgs.size(); ++i) {
    const QString a = aArgs.at(i).toUpper();
    if (a == QLatin1String("/F")) {
      force = true;
    } else if (a == QLatin1String("/PID") && i + 1 < aArgs.size()) {
      bool ok = false;
      pid = aArgs.at(++i).trimmed().toLongLong(&ok);
      if (!ok) return kExitInvalidCommandLine;
    } else {
      return kExitInvalidCommandLine;
    }
  }
  // Also catches a command without /PID, where pid is still 0. It matters for kill() too, which
  // treats 0 and negative numbers as process groups.
  if (pid <= 0) return kExitInvalidCommandLine;
  if (startTimeOf(pid) == 0) return kExitProcessNotFound;
  // Refuses to end the calling process.
  if (pid == CurrentProcessId()) return 1;
  if (!force) return EndProcess(pid) ? 0 : 1;
  // A process that ended just before the signal counts as success.
  if (::kill(pid_t(pid), SIGKILL) != 0) return errno == ESRCH ? 0 : 1;
  // SIGKILL takes effect asynchronously, so success is reported only once the process is gone,
  // within 2 seconds.
  return waitGone(pid, 0, 2000) ? 0 : 1;
}

// Handles "<executable> /install" or "/uninstall" with optional /name and /display by calling the
// manager; the executable itself is not run. aArgs must not be empty, which StartElevated ensures
// by testing the first argument.
int serviceExecutableCommand(ServiceManager& aManager, const QString& aExecutable, const QStringList& aArgs) {
  const bool install = aArgs.at(0).compare(QLatin1String("/install"), Qt::CaseInsensitive) == 0;
  ServiceDefinition d;
  d.executable = aExecutable;
  for (int i = 1; i < aArgs.size(); ++i) {
    // Only the switch is lower-cased; the value after it keeps its spelling.
    const QString a = aArgs.at(i).toLower();
    if (a == QLatin1String("/name") && i + 1 < aArgs.size())
      d.name = aArgs.at(++i);
    else if (a == QLatin1String("/display") && i + 1 < aArgs.size())
      d.displayName = aArgs.at(++i);
    else
      return kExitInvalidCommandLine;
  }
  // Without /name the service is called after its file, less the last suffix: /opt/my.agent.exe
  // gives my.agent. Install and uninstall use the same rule, so they agree on the name.
  if (d.name.trimmed().isEmpty()) d.name = QFileInfo(aExecutable).completeBaseName();
  if (d.displayName.isEmpty()) d.displayName = d.name;
  const ServiceResult r = install ? aManager.Install(d) : aManager.Uninstall(d.name);
  switch (r) {
    case ServiceResult::Ok: return 0;
    case ServiceResult::Exists: return kExitServiceExists;
    case ServiceResult::NotFound: return kExitServiceDoesNotExist;
    case ServiceResult::InvalidName: return kExitInvalidName;
    default: return 1;
  }
}

}  // namespace

// Tries the built-in commands first, then service registration, then an ordinary program. The
// first two finish before the function returns, which can take as long as a service stop; a
// program runs in the background. A null result means that nothing was started. The code here does
// not change the user a program runs as.
std::shared_ptr<ElevatedProcess> StartElevated(const std::shared_ptr<ServiceManager>& aManager,
                                               const QString& aProgram, const QStringList& aArguments) {
  const QString key = programKey(aProgram);
  // A "/" in the program selects a real file, so /usr/bin/net is run as a program while net or
  // NET.EXE is handled here.
  if (aManager && !aProgram.contains(QLatin1Char('/'))) {
    if (key == QLatin1String("net")) return std::make_shared<FinishedProcess>(netCommand(*aManager, aArguments));
    if (key == QLatin1String("sc")) return std::make_shared<FinishedProcess>(scCommand(*aManager, aArguments));
    if (key == QLatin1String("taskkill")) return std::make_shared<FinishedProcess>(taskkillCommand(aArguments));
  }
  const QString program = findProgram(aProgram);
  if (program.isEmpty()) {
    // A service executable need not be executable to be registered.
    const QFileInfo fi(aProgram);
    if (!(aManager && fi.isFile() && !aArguments.isEmpty())) return nullptr;
  }
  // value(0) gives an empty string for an empty list, so no size check is needed.
  const QString first = aArguments.value(0).toLower();
  if (aManager && (first == QLatin1String("/install") || first == QLatin1String("/uninstall"))) {
    const QString exe = program.isEmpty() ? QFileInfo(aProgram).absoluteFilePath() : program;
    return std::make_shared<FinishedProcess>(serviceExecutableCommand(*aManager, exe, aArguments));
  }
  // A file without execute permission gets this far when its first argument is not one of the two
  // switches; it cannot be run.
  if (program.isEmpty()) return nullptr;
  const pid_t pid = spawnChild(program, aArguments);
  if (pid <= 0) return nullptr;
  auto handle = std::make_shared<BackgroundProcess>();
  // The thread blocks until the child ends, collects it and publishes the code. It is detached and
  // holds its own reference to the code, so it does not depend on the handle's lifetime.
  std::thread([pid, code = handle->code] { code->store(waitChild(pid)); }).detach();
  return handle;
}

// Runs the commands one after another on a background thread and stops at the first that fails.
std::shared_ptr<ElevatedProcess> StartElevatedChain(const std::vector<Command>& aCommands) {
  std::vector<Command> resolved;
  for (const Command& c : aCommands) {
    // All programs are looked up before any is started, so a missing one in the middle means that
    // none of them runs.
    const QString program = findProgram(c.program);
    if (program.isEmpty()) return nullptr;
    resolved.push_back({program, c.arguments});
  }
  auto handle = std::make_shared<BackgroundProcess>();
  std::thread([resolved, code = handle->code] {
    // An empty list therefore ends with code 0.
    int last = 0;
    for (const Command& c : resolved) {
      const pid_t pid = spawnChild(c.program, c.arguments);
      // 127 is the code shells use for a command that cannot be run.
      last = pid > 0 ? waitChild(pid) : 127;
      if (last != 0) break;
    }
    // Stored once, after the last command, so the handle reads as still active between two
    // commands. The value is 0 or the code of the command that failed.
    code->store(last);
  }).detach();
  return handle;
}

}  // namespace platform
