/*
 * Checks that a file list reaches the clipboard unchanged, and that copying without a Qt
 * application throws.
 */
#include "transfer/Ostrilo.CopiarArquivosClipboard.h"

#include "platform/Clipboard.h"
#include "platform/Error.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(CopiarArquivosClipboard, PutsTheFilesOnTheClipboardInOrder) {
  auto r = TOstriloCopiarArquivosClipboard::New(QString());
  // Has to run before the QGuiApplication below exists, since its absence is what causes the
  // error.
  EXPECT_THROW(r->CopyFileNamesToClipboard({QStringLiteral("/tmp/x.pdf")}), platform::Error);

  // Qt picks its platform plugin when the application is constructed, so this must be set first;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "CopiarArquivosClipboard_test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  // Unsorted names with a blank, a '#' and a missing file reveal any sorting, URL escaping or
  // existence check.
  const QStringList files{QStringLiteral("/tmp/z ultimo.pdf"), QStringLiteral("/tmp/a#1.txt"),
                          QStringLiteral("/tmp/nao-existe.sql")};
  r->CopyFileNamesToClipboard(files);
  EXPECT_EQ(platform::ClipboardFiles(), files);
  r->CopyFileNamesToClipboard({});
  EXPECT_TRUE(platform::ClipboardFiles().isEmpty());
}
