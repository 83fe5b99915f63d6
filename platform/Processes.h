#pragma once
// Running processes of the machine: listing, counting and ending them by image name or by
// full executable path. Image names compare without regard to case and with or without a
// trailing ".exe", so "ServiceSkellan.exe" finds a process started as "ServiceSkellan".
#include <QString>
#include <vector>

namespace platform {

struct ProcessInfo {
  qint64 pid = 0;
  QString imageName;       // file name of the executable (or the kernel's command name)
  QString executablePath;  // full path of the executable; empty when it cannot be read
};

// Snapshot of the running processes (zombies left out).
std::vector<ProcessInfo> ListProcesses();

// Full path of the executable of a process; empty when there is no such process or its path
// cannot be read.
QString ProcessExecutablePath(qint64 aPid);

qint64 CurrentProcessId();
// Login name of the process's effective user.
QString CurrentUserName();

// Same image name: case-free, a trailing ".exe" on either side ignored, folders ignored.
bool SameImageName(const QString& a, const QString& b);
// Same executable: the full paths compare case-free, with symbolic links resolved and a
// trailing ".exe" ignored, so only a process started from that very path matches.
bool SameExecutablePath(const QString& aPath, const QString& aOther);

// Number of processes with that image name (the calling process included when it matches).
int CountProcessesByName(const QString& aImageName);
// Number of processes started from aPath. With aRaiseOnUnreadable a process whose image name
// matches but whose path cannot be read raises platform::Error; otherwise it is not counted.
int CountProcessesByPath(const QString& aPath, bool aRaiseOnUnreadable = false);

struct EndedProcess {
  qint64 pid = 0;
  bool ended = false;  // the process is gone
};

// Ends one process: SIGTERM, a short wait, then SIGKILL and another wait. True when it is gone
// (also when there was no such process); false when it is still there or may not be signalled.
bool EndProcess(qint64 aPid, int aWaitMs = 2000);
// Ends every matching process; the calling process only when aIncludeSelf is set.
std::vector<EndedProcess> EndProcessesByName(const QString& aImageName, bool aIncludeSelf = false);
std::vector<EndedProcess> EndProcessesByPath(const QString& aPath, bool aIncludeSelf = false);

// Ends the calling process at once with aExitCode: no destructors, no flushing beyond stdio.
[[noreturn]] void EndCurrentProcess(int aExitCode);

}  // namespace platform
