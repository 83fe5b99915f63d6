/*
 * Checks the folder and file helpers on real temporary trees: each test builds its input with
 * write, calls the helper, and looks at the result on disk. Failures come back as platform::Error
 * exceptions, which errorOf turns into text so that a test can compare them in one line.
 * QTemporaryDir removes its tree at the end of a test, so the tests share no state.
 */
#include "platform/FileOps.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Parent folders are created first, so a test can name a deep path at once. A failed ASSERT_TRUE
// leaves just this helper, not the calling test; f closes on return, which hands the data to the
// disk before the next step.
void write(const QString& aPath, const QByteArray& aData) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile f(aPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(aData);
}

QByteArray read(const QString& aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An empty result means that aCall threw nothing; exceptions of other types pass through.
QString errorOf(const std::function<void()>& aCall) {
  try {
    aCall();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return {};
}

}  // namespace

TEST(FileOps, CopyFolderIntoPlacesTheFolderWithItsTreeInsideTheTarget) {
  QTemporaryDir tmp;
  const QString src = tmp.filePath(QStringLiteral("Pacote"));
  write(src + QStringLiteral("/a.txt"), "A");
  write(src + QStringLiteral("/sub/b.txt"), "B");
  write(tmp.filePath(QStringLiteral("dest/deep/Pacote/a.txt")), "old");

  platform::CopyFolderInto(src, tmp.filePath(QStringLiteral("dest/deep")));
  EXPECT_EQ(read(tmp.filePath(QStringLiteral("dest/deep/Pacote/a.txt"))), "A");  // replaced
  EXPECT_EQ(read(tmp.filePath(QStringLiteral("dest/deep/Pacote/sub/b.txt"))), "B");
  EXPECT_EQ(read(src + QStringLiteral("/a.txt")), "A");

  platform::CopyFolderInto(src, tmp.filePath(QStringLiteral("fresh")));  // missing target made
  EXPECT_EQ(read(tmp.filePath(QStringLiteral("fresh/Pacote/sub/b.txt"))), "B");
}

TEST(FileOps, FailuresAreReportedNotIgnored) {
  QTemporaryDir tmp;
  const QString src = tmp.filePath(QStringLiteral("Pacote"));
  write(src + QStringLiteral("/a.txt"), "A");
  write(tmp.filePath(QStringLiteral("file")), "x");

  EXPECT_NE(errorOf([&] { platform::CopyFolderInto(tmp.filePath(QStringLiteral("nada")), tmp.path()); }), QString());
  // The target lies inside the source, where a copy would meet its own output.
  EXPECT_NE(errorOf([&] { platform::CopyFolderInto(src, src + QStringLiteral("/inner")); }), QString());
  EXPECT_NE(errorOf([&] { platform::CreateFolder(tmp.filePath(QStringLiteral("file/sub"))); }), QString());
  // With its target folder absent CopyFile has to fail, whereas CopyFolderInto creates one.
  EXPECT_NE(errorOf([&] { platform::CopyFile(src + QStringLiteral("/a.txt"), tmp.filePath(QStringLiteral("no/x"))); }),
            QString());
  // QDir reads an empty path as the current folder, so this must fail rather than delete there.
  EXPECT_NE(errorOf([&] { platform::RemoveFolder(QString()); }), QString());
  EXPECT_NE(errorOf([&] { platform::RemoveFolder(tmp.filePath(QStringLiteral("file"))); }), QString());
  EXPECT_EQ(errorOf([&] { platform::RenameFolder(tmp.filePath(QStringLiteral("nada")), tmp.filePath(QStringLiteral("x"))); }),
            QStringLiteral("Pasta não encontrada: ") + tmp.filePath(QStringLiteral("nada")));
}

TEST(FileOps, RemoveFolderDeletesTheTreeButNotWhatALinkPointsTo) {
  QTemporaryDir tmp;
  write(tmp.filePath(QStringLiteral("keep/precious.txt")), "P");
  write(tmp.filePath(QStringLiteral("work/a/b.txt")), "B");
  // Deleting through this link would take precious.txt with it.
  ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("keep")), tmp.filePath(QStringLiteral("work/link"))));

  platform::RemoveFolder(tmp.filePath(QStringLiteral("work")));
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("work"))));
  EXPECT_EQ(read(tmp.filePath(QStringLiteral("keep/precious.txt"))), "P");
  platform::RemoveFolder(tmp.filePath(QStringLiteral("work")));  // already gone: fine

  platform::RenameFolder(tmp.filePath(QStringLiteral("keep")), tmp.filePath(QStringLiteral("kept")));
  EXPECT_EQ(read(tmp.filePath(QStringLiteral("kept/precious.txt"))), "P");
}
