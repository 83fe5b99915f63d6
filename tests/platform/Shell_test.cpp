/*
 * Checks how files, folders and web addresses are handed to the desktop's opener. A script named
 * xdg-open is placed first on PATH and logs its arguments, so the tests see exactly what was
 * passed without opening anything. PATH belongs to the whole process, so the helper object must
 * live as long as the calls it observes.
 */
#include "platform/Shell.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Puts a stand-in "xdg-open" first on PATH that appends each argument it gets, one per line.
class FakeOpener {
public:
  FakeOpener() : fOldPath(qgetenv("PATH")) {
    log = tmp.filePath(QStringLiteral("args.log"));
    const QString script = tmp.filePath(QStringLiteral("xdg-open"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // The log path replaces %1 inside single quotes; %s is left for the script's printf.
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n").arg(log).toUtf8());
    f.close();
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    qputenv("PATH", tmp.path().toUtf8() + ":" + fOldPath);
  }
  // Restores PATH before the temporary folder is removed with the members.
  ~FakeOpener() { qputenv("PATH", fOldPath); }

  // The opener runs as a separate process, so the log is polled for up to five seconds. A timeout
  // gives an empty string.
  QString waitForLog(int aLines) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
      QFile f(log);
      if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll());
        if (text.count(QLatin1Char('\n')) >= aLines) return text;
      }
      QThread::msleep(20);
    }
    return {};
  }

  QTemporaryDir tmp;
  QString log;

private:
  QByteArray fOldPath;
};

}  // namespace

TEST(Shell, OpensWithOneArgumentNeverThroughAShell) {
  FakeOpener opener;
  QTemporaryDir docs;
  // A shell reading this name would split it at the semicolon and run touch x, creating the file
  // checked for at the end.
  const QString odd = docs.filePath(QStringLiteral("a b;touch x $(id).txt"));
  QFile f(odd);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  platform::ShellOpen(odd);
  platform::ShowInFolder(odd);
  platform::ShellOpen(QStringLiteral("https://example.invalid/pagina?a=1&b=2"));
  // ShowInFolder passes the containing folder, so the second line is the directory.
  EXPECT_EQ(opener.waitForLog(3), odd + QStringLiteral("\n") + docs.path() + QStringLiteral("\n") +
                                      QStringLiteral("https://example.invalid/pagina?a=1&b=2\n"));
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("x"))));
}

TEST(Shell, MissingFilesAreReported) {
  EXPECT_THROW(platform::ShellOpen(QStringLiteral("/nao/existe.txt")), platform::Error);
  EXPECT_THROW(platform::ShowInFolder(QString()), platform::Error);
}
