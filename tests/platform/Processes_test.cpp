/*
 * Starts real child processes from uniquely named copies of executables and checks how they are
 * counted, listed and ended by name, path or id. Child keeps a sleeping process alive for a test
 * and cleans it up afterwards. Ending the calling process itself is tested through a second run of
 * this binary, whose output and exit code the parent reads.
 */
#include "platform/Processes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// A copy of /bin/sleep under a suite-like name (unique per run, so parallel tests never meet).
QString suiteCopy(const QString& aFolder, const QString& aName) {
  QDir().mkpath(aFolder);
  const QString exe = QDir(aFolder).filePath(aName);
  // gtest's ASSERT macros need a function returning void, so this helper can just record a failure
  // and go on.
  EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
  QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
  return exe;
}

struct Child {
  explicit Child(const QString& aExe) {
    process.start(aExe, {QStringLiteral("60")});
    EXPECT_TRUE(process.waitForStarted(5000)) << aExe.toStdString();
  }
  // Also runs when an assertion leaves the test early, so no sleeper stays behind; the wait lets
  // QProcess collect the exit status.
  ~Child() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  QProcess process;
};

}  // namespace

TEST(Processes, CountsByNameWithOrWithoutExeAndByFullPath_KillsOnlyThatPath) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // Fourteen letters plus a pid of two or more digits exceed the 15 characters Linux keeps as a
  // process's short name, so an exact match needs the full name.
  const QString name = QStringLiteral("ServiceSkellan%1").arg(::getpid());
  const QString exeA = suiteCopy(tmp.filePath(QStringLiteral("A")), name);
  const QString exeB = suiteCopy(tmp.filePath(QStringLiteral("B")), name);
  Child a(exeA);
  Child b(exeB);

  // With pid 4242, dropping the last digit gives ServiceSkellan424, which must count 0: a prefix
  // is no match. An .exe ending in either case is ignored.
  const struct {
    QString name;
    int expected;
  } byName[] = {{name, 2}, {name + QStringLiteral(".exe"), 2}, {name.toUpper() + QStringLiteral(".EXE"), 2},
                {name.left(name.size() - 1), 0}};
  for (const auto& c : byName) EXPECT_EQ(platform::CountProcessesByName(c.name), c.expected) << c.name.toStdString();

  EXPECT_EQ(platform::CountProcessesByPath(exeA), 1);
  EXPECT_EQ(platform::CountProcessesByPath(exeA + QStringLiteral(".exe")), 1);
  EXPECT_EQ(platform::CountProcessesByPath(tmp.filePath(QStringLiteral("C/")) + name), 0);

  const auto listed = platform::ListProcesses();
  const auto it = std::find_if(listed.begin(), listed.end(),
                               [&](const platform::ProcessInfo& p) { return p.pid == a.process.processId(); });
  ASSERT_NE(it, listed.end());
  EXPECT_EQ(it->imageName, name);
  // The system reports the resolved path, which differs from exeA when the temporary folder is
  // reached through a link.
  EXPECT_EQ(it->executablePath, QFileInfo(exeA).canonicalFilePath());

  const auto ended = platform::EndProcessesByPath(exeA + QStringLiteral(".exe"));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].pid, a.process.processId());
  EXPECT_TRUE(ended[0].ended);
  EXPECT_TRUE(a.process.waitForFinished(5000));
  EXPECT_EQ(b.process.state(), QProcess::Running);
  EXPECT_EQ(platform::CountProcessesByName(name), 1);

  const auto endedByName = platform::EndProcessesByName(name + QStringLiteral(".EXE"));
  ASSERT_EQ(endedByName.size(), 1u);
  EXPECT_TRUE(endedByName[0].ended);
  EXPECT_EQ(platform::CountProcessesByName(name), 0);
}

// Run only as a child (a copy of this executable under a unique name): ends every process of
// its own name, reports that it survived, then ends them again including itself.
TEST(Processes, DISABLED_SelfHelper) {
  const QString self = platform::ProcessExecutablePath(platform::CurrentProcessId());
  const auto ended = platform::EndProcessesByName(QFileInfo(self).fileName());
  std::printf("survived %d\n", int(ended.size()));
  // When stdout is a pipe it is fully buffered; without the flush this line could be lost when the
  // next call ends the process.
  std::fflush(stdout);
  platform::EndProcessesByName(QFileInfo(self).fileName(), true);
  std::printf("not ended\n");
}

TEST(Processes, TheCallingProcessIsCountedButNeverEndedUnlessAsked) {
  const QString self = platform::ProcessExecutablePath(platform::CurrentProcessId());
  EXPECT_EQ(self, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
  // At least one, since other runs of this test binary may be active.
  EXPECT_GE(platform::CountProcessesByName(QFileInfo(self).fileName()), 1);
  EXPECT_GE(platform::CountProcessesByPath(self), 1);

  // A copy of this executable under its own name, so no other process can match it.
  QTemporaryDir tmp;
  const QString copy = tmp.filePath(QStringLiteral("ServiceDrovak%1").arg(::getpid()));
  ASSERT_TRUE(QFile::copy(self, copy));
  QProcess child;
  child.start(copy, {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=Processes.DISABLED_SelfHelper")});
  ASSERT_TRUE(child.waitForFinished(20000));
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("survived 0"))) << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("not ended"))) << out.toStdString();
  // Ending oneself must look like a regular exit with code 0, not death by a signal.
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
}

TEST(Processes, EndingAMissingProcessReportsItGone) {
  // 0x7FFFFFF0 is above Linux's highest possible pid, so no such process exists; ending it counts
  // as success.
  EXPECT_TRUE(platform::EndProcess(0x7FFFFFF0));
  EXPECT_TRUE(platform::ProcessExecutablePath(0x7FFFFFF0).isEmpty());
  EXPECT_FALSE(platform::CurrentUserName().isEmpty());
}
