/*
 * Pins down the text, date and number helpers with tables of input and expected output. A date
 * mask is read from left to right with context, and the number parsers return the caller's default
 * instead of throwing.
 */
#include "foundation/SysUtils.h"

#include <gtest/gtest.h>

using namespace SysUtils;

namespace {

// Trimming drops control characters such as \x01 as well as blanks, but keeps inner spaces.
// Padding does not cut longer text, and ZeroPad counts the sign in the width, so -7 in 4 places is
// -007.
TEST(SysUtils, TextHelpers) {
  struct Case {
    QString got, expected;
  } cases[] = {
      {Trim(QStringLiteral(" \t\r\n abc d \x01\n")), QStringLiteral("abc d")},
      {TrimLeft(QStringLiteral("  a ")), QStringLiteral("a ")},
      {TrimRight(QStringLiteral("  a \r\n")), QStringLiteral("  a")},
      {UpperCase(QStringLiteral("ação çúé")), QStringLiteral("AÇÃO ÇÚÉ")},
      {LowerCase(QStringLiteral("ÁGUA ÊXITO")), QStringLiteral("água êxito")},
      {PadLeft(QStringLiteral("42"), 5, QLatin1Char('0')), QStringLiteral("00042")},
      {PadLeft(QStringLiteral("ção"), 5), QStringLiteral("  ção")},  // counts characters, not bytes
      {PadRight(QStringLiteral("ção"), 5, QLatin1Char('.')), QStringLiteral("ção..")},
      {PadLeft(QStringLiteral("123456"), 5, QLatin1Char('0')), QStringLiteral("123456")},
      {ZeroPad(7, 5), QStringLiteral("00007")},
      {ZeroPad(-7, 4), QStringLiteral("-007")},
      {OnlyDigits(QStringLiteral("12.345.678/0001-90")), QStringLiteral("12345678000190")},
      {OnlyDigits(QStringLiteral("abc")), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_TRUE(SameText(QStringLiteral("Kelvar"), QStringLiteral("KELVAR")));
  EXPECT_TRUE(SameText(QStringLiteral("Ação"), QStringLiteral("AÇÃO")));
}

TEST(SysUtils, FormatDateTimeMasks) {
  // Month 3 and minute 7 differ, so a mask that confuses the two gives a visibly wrong result. In
  // "hh dd/mm" the field before mm is dd, so mm is the month again.
  const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 31, 215));
  struct Case {
    const char* mask;
    const char* expected;
  } cases[] = {
      {"dd/mm/yyyy hh:nn:ss.zzz", "05/03/2024 14:07:31.215"},
      {"dd/mm/yyyy", "05/03/2024"},
      {"hh:nn", "14:07"},
      {"hh:mm", "14:07"},  // mm right after an hour means minutes
      {"yyyymmdd", "20240305"},
      {"dd.mm.yyyy", "05.03.2024"},
      {"d/m/yy h:n:s.z", "5/3/24 14:7:31.215"},
      {"'Data' dd \"de\" mm", "Data 05 de 03"},
      {"hh dd/mm", "14 05/03"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.mask), t), QString::fromLatin1(c.expected)) << c.mask;
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), QDate(2024, 12, 31)), QStringLiteral("31/12/2024 00:00"));
  // 3723004 ms is 3600000 + 120000 + 3000 + 4, that is 1 h, 2 min, 3 s and 4 ms.
  EXPECT_EQ(FormatElapsed(QStringLiteral("hh:nn:ss.zzz"), 3723004), QStringLiteral("01:02:03.004"));
}

TEST(SysUtils, ZeroDate) {
  EXPECT_EQ(ZeroDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  EXPECT_TRUE(IsZeroDate(ZeroDate()));
  EXPECT_TRUE(IsZeroDate(QDateTime()));
  EXPECT_TRUE(IsZeroDate(QDate(1899, 12, 30)));
  // The time counts too: one second past midnight on the zero day is already a real value, while
  // an invalid QDateTime counts as zero.
  EXPECT_FALSE(IsZeroDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1))));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), ZeroDate()), QStringLiteral("30/12/1899"));
}

// The default is -1, which no valid row yields, so a fallback can be told from a parsed number.
// 2147483648 is one above the largest int and falls back, while the lowest int still parses.
TEST(SysUtils, StrToIntDef) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"3050", 3050}, {" 42 ", 42}, {"-17", -17}, {"+8", 8},       {"$FF", 255},
      {"", -1},       {"12a", -1},  {"1.5", -1},  {"2147483648", -1}, {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.text), -1), c.expected) << c.text;
  EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775807"), 0), std::numeric_limits<qint64>::max());
  // One above the 64-bit maximum gives the default, not a wrapped or clamped number.
  EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775808"), 0), 0);
}

}  // namespace
