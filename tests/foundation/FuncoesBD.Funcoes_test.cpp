/*
 * Scrambles and unscrambles a short text with the key, start value and clock pinned, so the result
 * is repeatable.
 */
#include "foundation/FuncoesBD.Funcoes.h"

#include "foundation/Clock.h"
#include "foundation/Scrambler.h"
#include "foundation/Settings.h"

#include <gtest/gtest.h>

TEST(FuncoesBDFuncoes, ExactActionNoPause) {
  Settings::Override key(QString::fromLatin1(Settings::kCryptKey), QStringLiteral("ABCDEFGHIJKLMNOPQ"));
  Scrambler::StartValueScope start([] { return 0x10; });
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
  const auto f = TFuncoesBDFuncoes::New(QStringLiteral("QUARNELSRV"));
  EXPECT_EQ(f->Crypt(QStringLiteral("C"), QStringLiteral("Ab")), QStringLiteral("101030"));
  EXPECT_EQ(f->Crypt(QStringLiteral("D"), QStringLiteral("101030")), QStringLiteral("Ab"));
  // The action letter must be an upper-case C or D. A lower-case c gives an empty result, not an
  // error.
  EXPECT_EQ(f->Crypt(QStringLiteral("c"), QStringLiteral("Ab")), QString());
  EXPECT_EQ(f->Crypt(QStringLiteral("D"), QString()), QString());
  // The fake clock records sleeps, so zero shows that no call paused.
  EXPECT_EQ(clock.SleptMs(), 0);
}
