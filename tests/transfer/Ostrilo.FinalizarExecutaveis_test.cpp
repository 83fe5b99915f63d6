/*
 * Starts real processes from renamed copies of sleep in two folders and checks which of them the
 * routine ends and what text it returns. One folder acts as the program folder, the other holds
 * processes of the same name that may have to survive. run() records each pid, so TearDown() can
 * kill whatever a test leaves alive.
 */
#include "transfer/Ostrilo.FinalizarExecutaveis.h"

#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "platform/Processes.h"
#include "tests/support/ServiceFixtures.h"
#include "tests/support/TestDb.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

// Inline, so that the same definition in several test sources can be linked into one program.
inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

using testsupport::processAlive;

namespace {

class FinalizarExecutaveis : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::tempDir(QStringLiteral("finalizar"));
    outra = testsupport::tempDir(QStringLiteral("finalizar-outra"));
    scope = std::make_unique<Paths::ProgramDirScope>(dir);
  }
  void TearDown() override {
    // Survivors would sleep on for 600 seconds; the check avoids signalling a pid whose process
    // has already ended.
    for (qint64 pid : pids)
      if (processAlive(pid)) ::kill(pid_t(pid), SIGKILL);
  }

  // Starts a copy of sleep named aName in aFolder; returns its pid.
  qint64 run(const QString& aFolder, const QString& aName) {
    const QString exe = aFolder + QLatin1Char('/') + aName;
    // A second run() with the same folder and name reuses the file, which gives two processes of
    // one executable.
    if (!QFileInfo::exists(exe)) {
      EXPECT_TRUE(testsupport::makeSleepExecutable(exe));
    }
    qint64 pid = 0;
    EXPECT_TRUE(QProcess::startDetached(exe, {QStringLiteral("600")}, aFolder, &pid));
    // The routine finds processes by their executable, so the test goes on only once the system
    // shows the new path for this pid.
    EXPECT_TRUE(testsupport::waitUntil([&] { return platform::SameExecutablePath(platform::ProcessExecutablePath(pid), exe); }));
    pids.push_back(pid);
    return pid;
  }

  QString dir, outra;
  std::unique_ptr<Paths::ProgramDirScope> scope;
  std::vector<qint64> pids;
};

}  // namespace

TEST_F(FinalizarExecutaveis, WithTheFolderSwitchOnlyTheProgramFoldersProcessesEnd) {
  const qint64 drovak = run(dir, QStringLiteral("Drovak.exe"));
  const qint64 halvex = run(dir, QStringLiteral("Halvex.exe"));
  const qint64 halvex2 = run(dir, QStringLiteral("Halvex.exe"));
  const qint64 fora = run(outra, QStringLiteral("Drovak.exe"));

  auto r = TOstriloFinalizarExecutaveis::New(QString());
  // The list mixes blanks, another letter case, a repeated name and two programs that are not
  // running.
  const QString texto = r->SetAddExecutaveis(QStringLiteral(" drovak.exe;Halvex.exe;Jastrel.exe;Gorvane.exe "))
                            .SetAddExecutaveis(QStringLiteral("Halvex.exe"))
                            .SetPastaCorrente(true)
                            .Executar();
  const QStringList linhas = texto.split(SysUtils::CRLF);
  // One line for Drovak and two for the Halvex processes: the repeated entry and the programs that
  // are not running add none.
  ASSERT_EQ(linhas.size(), 3) << texto.toStdString();
  // The line shows the name as it was entered, not as it is on disk. The order of the two Halvex
  // lines is left open, so they are only searched for.
  EXPECT_EQ(linhas[0], QStringLiteral("drovak.exe ProcessID %1").arg(drovak));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Halvex.exe ProcessID %1").arg(halvex)));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Halvex.exe ProcessID %1").arg(halvex2)));
  EXPECT_FALSE(processAlive(drovak));
  EXPECT_FALSE(processAlive(halvex));
  EXPECT_FALSE(processAlive(halvex2));
  // It has the same name as an ended process but lives in the other folder, which the folder
  // switch must spare.
  EXPECT_TRUE(processAlive(fora));

  // An entry with its own folder uses that folder.
  const QString outro = TOstriloFinalizarExecutaveis::New(QString())
                            ->SetAddExecutaveis(outra + QStringLiteral("/Drovak.exe"))
                            .SetPastaCorrente(true)
                            .Executar();
  // The folder given in the entry takes precedence over the program folder, and the text shows
  // only the file name.
  EXPECT_EQ(outro, QStringLiteral("Drovak.exe ProcessID %1").arg(fora));
  EXPECT_FALSE(processAlive(fora));
}

TEST_F(FinalizarExecutaveis, WithoutTheFolderSwitchEveryProcessOfThatNameEnds) {
  const qint64 a = run(dir, QStringLiteral("Jastrel.exe"));
  const qint64 b = run(outra, QStringLiteral("Jastrel.exe"));
  const qint64 keep = run(dir, QStringLiteral("Gorvane.exe"));
  auto r = TOstriloFinalizarExecutaveis::New(QString());
  // Without the switch the lines carry no pid, so two ended processes give the same line twice.
  EXPECT_EQ(r->SetAddExecutaveis(QStringLiteral("JASTREL.EXE")).Executar(),
            QStringLiteral("JASTREL.EXE") + SysUtils::CRLF + QStringLiteral("JASTREL.EXE"));
  EXPECT_FALSE(processAlive(a));
  EXPECT_FALSE(processAlive(b));
  EXPECT_TRUE(processAlive(keep));
  // Nothing left to end; the text accumulates over the object's life.
  EXPECT_EQ(r->Executar(), QStringLiteral("JASTREL.EXE") + SysUtils::CRLF + QStringLiteral("JASTREL.EXE"));
  EXPECT_EQ(TOstriloFinalizarExecutaveis::New(QString())->Executar(), QString());
  // An entry made only of separators must count as no name at all, not as one that matches
  // everything.
  EXPECT_EQ(TOstriloFinalizarExecutaveis::New(QString())->SetAddExecutaveis(QStringLiteral(";;")).Executar(), QString());
}

// The test program passes its own name: if the routine did not leave out the current process, the
// test run itself would be killed.
TEST_F(FinalizarExecutaveis, TheConsoleNeverEndsItself) {
  const QString self = QFileInfo(platform::ProcessExecutablePath(platform::CurrentProcessId())).fileName();
  EXPECT_EQ(TOstriloFinalizarExecutaveis::New(QString())->SetAddExecutaveis(self).Executar(), QString());
}
