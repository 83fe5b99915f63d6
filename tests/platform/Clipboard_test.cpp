/*
 * Checks that the clipboard refuses to work without a QGuiApplication and then carries text and
 * file lists, so the first two checks must run before the application is built.
 */
#include "platform/Clipboard.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

TEST(Clipboard, NeedsAGuiApplicationThenCarriesTextAndFileLists) {
  EXPECT_FALSE(platform::ClipboardAvailable());
  EXPECT_THROW(platform::SetClipboardText(QStringLiteral("x")), platform::Error);

  // Has to be set before the application is constructed; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "Clipboard_test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  ASSERT_TRUE(platform::ClipboardAvailable());

  platform::SetClipboardText(QStringLiteral("Ação 1"));
  EXPECT_EQ(platform::ClipboardText(), QStringLiteral("Ação 1"));

  // A space and a # would be damaged by careless URL conversion.
  const QStringList files{QStringLiteral("/tmp/b c.txt"), QStringLiteral("/tmp/a#1.pdf")};
  platform::SetClipboardFiles(files);
  EXPECT_EQ(platform::ClipboardFiles(), files);
  platform::SetClipboardFiles({});
  EXPECT_TRUE(platform::ClipboardFiles().isEmpty());
}
