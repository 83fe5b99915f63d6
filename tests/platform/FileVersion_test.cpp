/*
 * Checks version reading on small PE images from buildPe, both through a file on disk
 * (FileVersion) and directly on bytes (FileVersionOf). Input without a readable version gives an
 * empty string, not an error. Damaged images are made by overwriting a single field of a good one.
 */
#include "platform/FileVersion.h"

#include "tests/support/PeBuilder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using testsupport::buildPe;
using testsupport::put32;

TEST(FileVersion, ReadsTheFixedFileVersionOfABuiltImage) {
  QTemporaryDir tmp;
  const QString exe = tmp.filePath(QStringLiteral("ServiceSkellan.exe"));
  QFile f(exe);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(buildPe(16, 2, 4, 0, 118));
  f.close();
  EXPECT_EQ(platform::FileVersion(exe), QStringLiteral("2.4.0.118"));
  // 65535 is the largest value a 16-bit version part can hold.
  EXPECT_EQ(platform::FileVersionOf(buildPe(16, 65535, 0, 7, 65534)), QStringLiteral("65535.0.7.65534"));
}

TEST(FileVersion, EmptyForFilesWithoutAVersionResource) {
  QTemporaryDir tmp;
  const QString text = tmp.filePath(QStringLiteral("leia-me.txt"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("MZ not really an executable\r\n");
  f.close();

  QByteArray badSignature = buildPe(16, 1, 2, 3, 4);
  put32(badSignature, 0x200 + 0x58 + 40, 0x12345678);
  QByteArray farHeader = buildPe(16, 1, 2, 3, 4);
  // 0x3C holds the offset of the PE header, here far past the end of the data.
  put32(farHeader, 0x3C, 0x7FFFFFF0);
  QByteArray loopingTree = buildPe(16, 1, 2, 3, 4);
  put32(loopingTree, 0x200 + 0x48, 0xFFFFFFF0);  // data outside every section

  EXPECT_EQ(platform::FileVersion(text), QString());
  EXPECT_EQ(platform::FileVersion(tmp.filePath(QStringLiteral("missing.exe"))), QString());
  EXPECT_EQ(platform::FileVersionOf(buildPe(3, 1, 2, 3, 4)), QString());  // icons only
  EXPECT_EQ(platform::FileVersionOf(badSignature), QString());
  EXPECT_EQ(platform::FileVersionOf(farHeader), QString());
  EXPECT_EQ(platform::FileVersionOf(loopingTree), QString());
}

TEST(FileVersion, EveryTruncationOfTheImageIsReadSafely) {
  const QByteArray full = buildPe(16, 2, 4, 0, 118);
  for (qsizetype n = 0; n < full.size(); ++n) {
    const QString v = platform::FileVersionOf(full.left(n));
    EXPECT_TRUE(v.isEmpty() || v == QStringLiteral("2.4.0.118")) << n;
    // The fixed version block starts at 0x200 + 0x58 + 40 = 640 and its file version ends 16 bytes
    // in, so a prefix shorter than 656 bytes cannot hold all four parts.
    if (n < 0x200 + 0x58 + 40 + 16) {
      EXPECT_TRUE(v.isEmpty()) << n;
    }
  }
}
