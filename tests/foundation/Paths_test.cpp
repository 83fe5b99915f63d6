/*
 * Exercises the joining of path parts, the translation of Windows-style relative paths into
 * folders whose letter case differs on disk, and the choice of program and temporary folders. The
 * case tests build real folders first, because the expected spelling comes from what is found
 * there. The last test replaces the program folder and a setting through scope objects, so its
 * checks depend on where each scope ends.
 */
#include "foundation/Paths.h"

#include "foundation/Settings.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(Paths, Combine) {
  EXPECT_EQ(Paths::Combine(QStringLiteral("/a/"), QStringLiteral("b"), QStringLiteral("/c.ini")), "/a/b/c.ini");
  // An empty part adds no separator, and backslashes inside a part become forward slashes.
  EXPECT_EQ(Paths::Combine(QStringLiteral("/a"), QString(), QStringLiteral("SKELLAN\\VersaoLocal.ini")),
            "/a/SKELLAN/VersaoLocal.ini");
  EXPECT_EQ(Paths::Combine(QStringLiteral("rel"), QStringLiteral("x//y")), "rel/x/y");
}

TEST(Paths, FromWindowsResolvesCaseOnDisk) {
  const QString base = testsupport::tempDir("paths");
  ASSERT_TRUE(QDir().mkpath(base + "/Halvex/Solicitacoes"));
  QFile f(base + "/Halvex/Configuracao.ini");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  struct Case {
    const char* relative;
    QString expected;
  } cases[] = {
      {"HALVEX\\Configuracao.ini", base + "/Halvex/Configuracao.ini"},
      {"halvex\\CONFIGURACAO.INI", base + "/Halvex/Configuracao.ini"},
      {"HALVEX\\solicitacoes\\", base + "/Halvex/Solicitacoes"},
      {"HALVEX\\Novo\\Arq.txt", base + "/Halvex/Novo/Arq.txt"},  // missing part keeps its spelling
      {"SKELLAN\\VersaoLocal.ini", base + "/SKELLAN/VersaoLocal.ini"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Paths::FromWindows(base, QString::fromLatin1(c.relative)), c.expected) << c.relative;

  // Creating reuses the folder of another case and adds only what is missing.
  const QString made = Paths::ForceDirectories(base + "/HALVEX/SOLICITACOES/Pje");
  EXPECT_EQ(made, base + "/Halvex/Solicitacoes/Pje");
  EXPECT_TRUE(QFileInfo(made).isDir());
  // A second folder HALVEX would be listed here. SKELLAN is missing too, since FromWindows only
  // works out a path and creates nothing.
  EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Halvex"});
}

TEST(Paths, ProgramDirAndTempFolder) {
  const QString dir = testsupport::tempDir("progdir");
  {
    Paths::ProgramDirScope scope(dir + "/");
    EXPECT_EQ(Paths::ProgramDir(), dir);
    EXPECT_EQ(Paths::TempFolder(), dir + "/PelundrasTemp");
    // While this override lives, the configured folder wins over the default PelundrasTemp below
    // the program folder.
    Settings::Override temp({{Settings::kTempFolder, dir + "/tmp"}});
    EXPECT_EQ(Paths::TempFolder(), dir + "/tmp");
  }
  EXPECT_NE(Paths::ProgramDir(), dir);
  EXPECT_EQ(Paths::ExecutableName(), QStringLiteral("foundation_Paths_test"));
}

}  // namespace
