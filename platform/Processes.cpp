/*
 * Finds, compares, counts and ends processes from what Linux publishes under /proc. ListProcesses
 * builds the snapshot that the counting and ending calls filter, by image name or by normalized
 * executable path. A process can vanish between two reads, so an unreadable entry is treated as
 * gone or as having no path, not as a failure. Ending goes through EndProcess for others, while
 * the calling process is kept for last.
 */
#include "platform/Processes.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <pwd.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Windows separators of a caller's path as "/".
QString slashes(const QString& aPath) { return QString(aPath).replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString procFile(qint64 aPid, const char* aName) {
  return QStringLiteral("/proc/%1/%2").arg(aPid).arg(QLatin1String(aName));
}

// The kernel adds " (deleted)" to the link of a running program whose file was removed or
// replaced; dropping it lets that process still match its path. readlink writes no terminator, so
// n sets the length.
QString readLink(const QString& aPath) {
  const QByteArray path = QFile::encodeName(aPath);
  QByteArray buf(4096, '\0');
  const ssize_t n = ::readlink(path.constData(), buf.data(), size_t(buf.size()));
  if (n <= 0) return {};
  QString target = QFile::decodeName(buf.left(n));
  static const QString deleted = QStringLiteral(" (deleted)");
  if (target.endsWith(deleted)) target.chop(deleted.size());
  return target;
}

// State letter of /proc/<pid>/stat ('\0' when the process is gone).
char processState(qint64 aPid) {
  QFile f(procFile(aPid, "stat"));
  if (!f.open(QIODevice::ReadOnly)) return '\0';
  const QByteArray stat = f.readAll();
  // The command name stands in parentheses and may itself hold spaces or ")", so the last ")" is
  // the anchor: "12 (a) b) S 1" gives 'S', two characters after it.
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0 || close + 2 >= stat.size()) return '\0';
  return stat.at(close + 2);
}

// A zombie has already ended and only waits for its parent to collect it; counting it as alive
// would make waitGone run into its time limit.
bool isGone(qint64 aPid) {
  const char state = processState(aPid);
  return state == '\0' || state == 'Z' || state == 'X';
}

// Tries the exe link, then argv[0], then comm, which comes last because the kernel cuts that name
// to 15 characters.
QString imageNameOf(qint64 aPid, const QString& aExe) {
  if (!aExe.isEmpty()) return QFileInfo(aExe).fileName();
  QFile cmd(procFile(aPid, "cmdline"));
  if (cmd.open(QIODevice::ReadOnly)) {
    const QByteArray argv0 = cmd.readAll().split('\0').value(0);
    if (!argv0.isEmpty()) return QFileInfo(QFile::decodeName(argv0)).fileName();
  }
  QFile comm(procFile(aPid, "comm"));
  if (comm.open(QIODevice::ReadOnly)) return QString::fromUtf8(comm.readAll()).trimmed();
  return {};
}

QString withoutExe(QString aName) {
  if (aName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) aName.chop(4);
  return aName;
}

// Canonical form of a path for comparison: links resolved where the file exists (also when
// only the name without ".exe" exists), then ".exe" dropped.
QString normalizedPath(const QString& aPath) {
  QString p = QDir::cleanPath(slashes(aPath.trimmed()));
  if (p.isEmpty()) return {};
  QFileInfo fi(p);
  if (fi.exists()) {
    p = fi.canonicalFilePath();
  } else {
    QFileInfo bare(withoutExe(p));
    if (bare.exists()) p = bare.canonicalFilePath();
  }
  return withoutExe(QFileInfo(p).absoluteFilePath());
}

// Polls every 10 ms. The state is read before the clock, so even a wait of 0 checks once.
bool waitGone(qint64 aPid, int aWaitMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(aWaitMs);
  while (!isGone(aPid)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// When the calling process matches and is included, EndCurrentProcess does not return, so the
// caller never sees the result list.
template <class Match>
std::vector<EndedProcess> endMatching(Match aMatch, bool aIncludeSelf) {
  const qint64 self = CurrentProcessId();
  std::vector<EndedProcess> result;
  bool endSelf = false;
  for (const ProcessInfo& p : ListProcesses()) {
    if (!aMatch(p)) continue;
    if (p.pid == self) {
      endSelf = aIncludeSelf;
      continue;
    }
    result.push_back({p.pid, EndProcess(p.pid)});
  }
  if (endSelf) EndCurrentProcess(0);  // last, so the others are ended first
  return result;
}

}  // namespace

std::vector<ProcessInfo> ListProcesses() {
  std::vector<ProcessInfo> result;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool ok = false;
    const qint64 pid = entry.toLongLong(&ok);
    // Entries such as "self" or "sys" are not numbers and fail the conversion.
    if (!ok || pid <= 0 || isGone(pid)) continue;
    ProcessInfo info;
    info.pid = pid;
    info.executablePath = readLink(procFile(pid, "exe"));
    info.imageName = imageNameOf(pid, info.executablePath);
    if (info.imageName.isEmpty()) continue;
    result.push_back(std::move(info));
  }
  return result;
}

QString ProcessExecutablePath(qint64 aPid) {
  if (aPid <= 0 || isGone(aPid)) return {};
  return readLink(procFile(aPid, "exe"));
}

qint64 CurrentProcessId() { return qint64(::getpid()); }

QString CurrentUserName() {
  const struct passwd* pw = ::getpwuid(::geteuid());
  if (pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

bool SameImageName(const QString& a, const QString& b) {
  const QString x = withoutExe(QFileInfo(slashes(a.trimmed())).fileName());
  const QString y = withoutExe(QFileInfo(slashes(b.trimmed())).fileName());
  // An empty name matches nothing, not even another empty name.
  return !x.isEmpty() && x.compare(y, Qt::CaseInsensitive) == 0;
}

bool SameExecutablePath(const QString& aPath, const QString& aOther) {
  const QString x = normalizedPath(aPath);
  return !x.isEmpty() && x.compare(normalizedPath(aOther), Qt::CaseInsensitive) == 0;
}

int CountProcessesByName(const QString& aImageName) {
  int count = 0;
  for (const ProcessInfo& p : ListProcesses())
    if (SameImageName(p.imageName, aImageName)) ++count;
  return count;
}

int CountProcessesByPath(const QString& aPath, bool aRaiseOnUnreadable) {
  const QString wanted = normalizedPath(aPath);
  if (wanted.isEmpty()) return 0;
  int count = 0;
  for (const ProcessInfo& p : ListProcesses()) {
    // The name is tested first so that an unreadable path of an unrelated process cannot raise.
    if (!SameImageName(p.imageName, wanted)) continue;
    if (p.executablePath.isEmpty()) {
      if (aRaiseOnUnreadable)
        throw Error(QStringLiteral("Não foi possível ler o caminho do processo %1.").arg(p.pid));
      continue;
    }
    if (normalizedPath(p.executablePath).compare(wanted, Qt::CaseInsensitive) == 0) ++count;
  }
  return count;
}

bool EndProcess(qint64 aPid, int aWaitMs) {
  // kill() takes 0 and negative numbers as process groups, so they must not get through.
  if (aPid <= 0) return false;
  if (isGone(aPid)) return true;
  // ESRCH means the process ended between the check and the signal, which counts as success; a
  // refused permission gives false.
  if (::kill(pid_t(aPid), SIGTERM) != 0) return errno == ESRCH;
  if (waitGone(aPid, aWaitMs)) return true;
  if (::kill(pid_t(aPid), SIGKILL) != 0) return errno == ESRCH;
  // SIGKILL also takes effect with a delay. With both waits the call can last about twice aWaitMs,
  // 4 seconds by default.
  return waitGone(aPid, aWaitMs);
}

std::vector<EndedProcess> EndProcessesByName(const QString& aImageName, bool aIncludeSelf) {
  return endMatching([&](const ProcessInfo& p) { return SameImageName(p.imageName, aImageName); }, aIncludeSelf);
}

std::vector<EndedProcess> EndProcessesByPath(const QString& aPath, bool aIncludeSelf) {
  const QString wanted = normalizedPath(aPath);
  return endMatching(
      [&](const ProcessInfo& p) {
        // A process whose path cannot be read is never ended here, as a matching name alone is no
        // proof.
        return !wanted.isEmpty() && !p.executablePath.isEmpty() &&
               normalizedPath(p.executablePath).compare(wanted, Qt::CaseInsensitive) == 0;
      },
      aIncludeSelf);
}

void EndCurrentProcess(int aExitCode) {
  // _Exit does not flush stdio buffers, so pending output would be lost without this.
  std::fflush(nullptr);
  std::_Exit(aExitCode);
}

}  // namespace platform
