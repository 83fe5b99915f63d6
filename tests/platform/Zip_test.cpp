/*
 * Builds small archives with the test zip writer and checks how the platform zip code lists, tests
 * and extracts them. Good archives must come out with folders, contents and executable mode
 * intact. An archive with one bad entry must raise an error in both Test() and ExtractAll() and
 * leave no file behind, so names, links and checksums have to be checked before the first write.
 */
#include "platform/Zip.h"

#include "platform/Error.h"
#include "tests/support/TestDb.h"
#include "tests/transfer/UpdateZip.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using updatetest::ZipEntry;

// Names of the direct children only, without descending. Hidden and system entries are included so
// that a stray dot file or dangling link also counts as something written.
QStringList filesUnder(const QString& aDir) {
  QStringList out;
  QDir d(aDir);
  for (const QFileInfo& i : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
    out << i.fileName();
  return out;
}

TEST(Zip, ExtractsEveryEntryWithFoldersAndExecutableMode) {
  const QString dir = testsupport::tempDir(QStringLiteral("zip-ok"));
  const QString zip = dir + QStringLiteral("/p.zip");
  updatetest::WriteZip(zip, {{QStringLiteral("Halvex.exe"), "binario", false, false, true},
                             {QStringLiteral("sub/"), {}},
                             {QStringLiteral("sub\\Script_00001_Kelvar.sql"), "SELECT 1 FROM RDB$DATABASE;"}});
  const QStringList entries = [&] {
    QStringList names;
    for (const platform::zip::Entry& e : platform::zip::List(zip)) names << e.name;
    return names;
  }();
  // List() reports names with forward slashes, even for the entry stored with a backslash, and
  // keeps the folder entry with its trailing slash.
  EXPECT_EQ(entries, (QStringList{"Halvex.exe", "sub/", "sub/Script_00001_Kelvar.sql"}));

  const QString out = dir + QStringLiteral("/out");
  const QStringList files = platform::zip::ExtractAll(zip, out);
  // ExtractAll() returns full paths of files only; the folder sub/ is created but not listed.
  EXPECT_EQ(files, (QStringList{out + "/Halvex.exe", out + "/sub/Script_00001_Kelvar.sql"}));
  EXPECT_EQ(updatetest::ReadBytes(out + "/Halvex.exe"), QByteArray("binario"));
  EXPECT_TRUE(QFileInfo(out + "/Halvex.exe").permissions() & QFile::ExeOwner);
  EXPECT_EQ(updatetest::ReadBytes(out + "/sub/Script_00001_Kelvar.sql"), QByteArray("SELECT 1 FROM RDB$DATABASE;"));
}

TEST(Zip, RefusesTheWholeArchiveBeforeWritingAnything) {
  struct Case {
    const char* label;
    ZipEntry bad;
  };
  // The two flags after the content mark a symbolic link, whose content is its target, and an
  // entry with a wrong checksum.
  const Case cases[] = {
      {"absolute path", {QStringLiteral("/tmp/fora.exe"), "x"}},
      {"backslash root", {QStringLiteral("\\fora.exe"), "x"}},
      {"drive letter", {QStringLiteral("C:\\Quarnel\\fora.exe"), "x"}},
      {"drive relative", {QStringLiteral("c:fora.exe"), "x"}},
      {"parent", {QStringLiteral("../fora.exe"), "x"}},
      {"parent inside", {QStringLiteral("a/../../fora.exe"), "x"}},
      {"parent backslash", {QStringLiteral("a\\..\\..\\fora.exe"), "x"}},
      {"link", {QStringLiteral("link.exe"), "/etc/passwd", true}},
      {"broken CRC", {QStringLiteral("Drovak.exe"), "conteudo que foi alterado", false, true}},
  };
  for (const Case& c : cases) {
    const QString dir = testsupport::tempDir(QStringLiteral("zip-bad"));
    const QString zip = dir + QStringLiteral("/p.zip");
    // The bad entry sits between two good ones, so an extractor that checked entries as it went
    // would already have written Halvex.exe.
    updatetest::WriteZip(zip, {{QStringLiteral("Halvex.exe"), "primeiro"}, c.bad, {QStringLiteral("ultimo.sql"), "x"}});
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    EXPECT_THROW(platform::zip::Test(zip), platform::Error) << c.label;
    EXPECT_THROW(platform::zip::ExtractAll(zip, out), platform::Error) << c.label;
    EXPECT_TRUE(filesUnder(out).isEmpty()) << c.label << ": " << filesUnder(out).join(",").toStdString();
    // ../fora.exe, taken relative to out, would land here beside it.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/fora.exe"))) << c.label;
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/fora.exe"))) << c.label;
  }
}

TEST(Zip, NotAZipOrMissingRaises) {
  const QString dir = testsupport::tempDir(QStringLiteral("zip-none"));
  // An XML error body saved under a .zip name, as a failed download can leave.
  updatetest::WriteBytes(dir + QStringLiteral("/lixo.zip"), "<Error><Code>NoSuchKey</Code></Error>");
  EXPECT_THROW(platform::zip::ExtractAll(dir + QStringLiteral("/lixo.zip"), dir + QStringLiteral("/out")),
               platform::Error);
  EXPECT_THROW(platform::zip::Test(dir + QStringLiteral("/nao-existe.zip")), platform::Error);
  // The output folder must not even be created when the archive can't be read.
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/out")));
}

TEST(Zip, SafeEntryNames) {
  // Dots are refused only as a whole path part: a..b.exe and .oculto pass, while a/.. and ./a
  // don't.
  for (const char* ok : {"a.exe", "pasta/a.sql", "pasta\\b.sql", "a..b.exe", ".oculto"})
    EXPECT_TRUE(platform::zip::SafeEntryName(QString::fromLatin1(ok))) << ok;
  for (const char* bad : {"", "/", "./a", "a/./b", "..", "a/..", "D:x", "\\\\servidor\\x"})
    EXPECT_FALSE(platform::zip::SafeEntryName(QString::fromLatin1(bad))) << bad;
}

}  // namespace
