/*
 * Checks the text scrambler: "C" turns a text into hex digits and "D" turns them back, with a
 * start value that is written as the first two digits. The key comes from the settings, so the
 * fixture overrides it for every test. Scope objects replace the random start value and the clock
 * where exact results are needed, and they act only while they are alive. The remaining tests
 * cover refused characters, malformed input and the three option sets.
 */
#include "foundation/Scrambler.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// It has 17 letters, and the vector with 18 characters relies on that length.
const QString kKey = QStringLiteral("ABCDEFGHIJKLMNOPQ");  // the tests' own key

// Gives an empty text when nothing is raised, so callers must check the content to notice a
// missing error.
QString errorOf(const std::function<void()>& aCall) {
  try {
    aCall();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return {};
}

class ScramblerTest : public testing::Test {
protected:
  Settings::Override key{QString::fromLatin1(Settings::kCryptKey), kKey};
};

}  // namespace

TEST_F(ScramblerTest, FixedVectorsComputedFromTheAlgorithm) {
  // The first row by hand: A is 0x41, plus the start 0x10 makes 0x51, and XOR with the first key
  // letter 0x41 gives 0x10. That result takes the place of the start for the next character: b is
  // 0x62, plus 0x10 makes 0x72, XOR 0x42 gives 0x30. In the second row 0x7A + 0xF0 is 362; less
  // 255 that is 107 or 0x6B, and XOR 0x41 gives 0x2A.
  const struct {
    int start;
    QString clear;
    QString scrambled;
  } cases[] = {
      {0x10, QStringLiteral("Ab"), QStringLiteral("101030")},
      {0xF0, QStringLiteral("z"), QStringLiteral("F02A")},  // code + start passes 255
      {0x7B, QStringLiteral("São Paulo"), QStringLiteral("7B8F31E340D571A146FC")},
      // The 18th character takes the first key letter again.
      {0x00, QString(18, QLatin1Char('A')), QStringLiteral("000003070C080F171018131F2C202F3FD043C5")},
  };
  for (const auto& c : cases) {
    Scrambler::StartValueScope start([&] { return c.start; });
    EXPECT_EQ(Scrambler::Crypt(QStringLiteral("C"), c.clear), c.scrambled);
    EXPECT_EQ(Scrambler::Crypt(QStringLiteral("D"), c.scrambled), c.clear);
    EXPECT_EQ(Scrambler::Crypt(QStringLiteral("D"), c.scrambled.toLower()), c.clear);
  }
}

TEST_F(ScramblerTest, EveryCodeFrom1To254SurvivesEveryStartValue) {
  QString all;
  // Codes 0 and 255 are left out because scrambling refuses them.
  for (int code = 1; code <= 254; ++code) all += QChar(char16_t(code));
  for (int start = 0; start <= 255; ++start) {
    Scrambler::StartValueScope scope([&] { return start; });
    const QString s = Scrambler::Crypt(QStringLiteral("C"), all);
    // Two digits per character and two for the start value: 254 characters give 510.
    ASSERT_EQ(s.size(), 2 * all.size() + 2);
    ASSERT_EQ(s, s.toUpper());
    ASSERT_EQ(Scrambler::Crypt(QStringLiteral("D"), s), all) << start;
  }
}

TEST_F(ScramblerTest, RandomStartMakesScramblesDifferButRestoreAlike) {
  std::set<QString> seen;
  for (int i = 0; i < 20; ++i) {
    const QString s = Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("Senha#2024"));
    EXPECT_EQ(Scrambler::Crypt(QStringLiteral("D"), s), QStringLiteral("Senha#2024"));
    seen.insert(s);
  }
  // Without a StartValueScope the start is random. Two of the 20 may coincide, so the test asks
  // for more than one distinct result and not for 20.
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(ScramblerTest, CharactersItCannotCarryAreRefusedWithoutNamingThem) {
  // One character in each text is out of range: the euro sign and the emoji lie above 255, and the
  // other two are the codes 0 and 255.
  for (const QString& text : {QStringLiteral("abc€"), QString(QChar(char16_t(0))) + QStringLiteral("x"),
                              QStringLiteral("xÿ"), QStringLiteral("ok\U0001F600")}) {
    const QString error = errorOf([&] { Scrambler::Crypt(QStringLiteral("C"), text); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("O texto contém um caractere que não pode ser criptografado")))
        << error.toStdString();
    EXPECT_FALSE(error.contains(text)) << error.toStdString();
  }
  // Positions count from 1, so the fourth character is reported as 4.
  EXPECT_EQ(errorOf([] { Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("abc€")); }),
            QStringLiteral("O texto contém um caractere que não pode ser criptografado (posição 4)."));
}

TEST_F(ScramblerTest, RestoreOfShortAndMalformedTexts) {
  // The lone last digit is read as 0x01: XOR 0x41 gives 0x40, less the start 0x10 leaves 0x30, the
  // character 0.
  EXPECT_EQ(Scrambler::Crypt(QStringLiteral("D"), QStringLiteral("101")), QStringLiteral("0"));    // 3 digits
  EXPECT_EQ(Scrambler::Crypt(QStringLiteral("D"), QStringLiteral("10103")), QStringLiteral("A"));  // 5th ignored
  // The first two have nothing after the start value, and the others contain letters that are not
  // hex digits.
  for (const QString& bad : {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10G1"), QStringLiteral("Z0")})
    EXPECT_TRUE(errorOf([&] { Scrambler::Crypt(QStringLiteral("D"), bad); }).endsWith(QStringLiteral("is not a valid integer value")))
        << bad.toStdString();
}

TEST_F(ScramblerTest, VariantsDifferInActionEmptyTextAndPause) {
  Scrambler::StartValueScope start([] { return 0x10; });
  // Sleeps are added up by the fake clock, so the pauses can be checked without waiting for them.
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31)));
  // kExact takes just "C" and "D" and answers anything else with an empty text. kUpperCasing
  // accepts small letters too. kQuarlink scrambles an empty text into the start value alone, here
  // "10", where the other two give nothing.
  const struct {
    Scrambler::TOptions options;
    QString action;
    QString src;
    QString expected;
  } cases[] = {
      {Scrambler::kExact, QStringLiteral("c"), QStringLiteral("Ab"), QString()},
      {Scrambler::kExact, QStringLiteral("X"), QStringLiteral("Ab"), QString()},
      {Scrambler::kExact, QStringLiteral("CD"), QStringLiteral("Ab"), QString()},
      {Scrambler::kExact, QStringLiteral("C"), QString(), QString()},
      {Scrambler::kExact, QStringLiteral("D"), QString(), QString()},
      {Scrambler::kUpperCasing, QStringLiteral("c"), QStringLiteral("Ab"), QStringLiteral("101030")},
      {Scrambler::kUpperCasing, QStringLiteral("d"), QStringLiteral("101030"), QStringLiteral("Ab")},
      {Scrambler::kUpperCasing, QStringLiteral("C"), QString(), QString()},
      {Scrambler::kQuarlink, QStringLiteral("C"), QString(), QStringLiteral("10")},
      {Scrambler::kQuarlink, QStringLiteral("d"), QStringLiteral("101030"), QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Scrambler::Crypt(c.action, c.src, c.options), c.expected) << c.action.toStdString();
  EXPECT_FALSE(errorOf([] { Scrambler::Crypt(QStringLiteral("D"), QString(), Scrambler::kQuarlink); }).isEmpty());
  EXPECT_EQ(clock.SleptMs(), 100);  // the upper-cased scramble of "Ab": 50 ms a character
  Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("0123456789"), Scrambler::kUpperCasing);
  // Ten more characters at 50 ms add 500 to the 100 from the table, and the calls go from 2 to 12,
  // one per character. The two calls below must add nothing: restoring doesn't pause, nor does
  // kExact.
  EXPECT_EQ(clock.SleptMs(), 600);
  EXPECT_EQ(clock.SleepCalls(), 12);
  Scrambler::Crypt(QStringLiteral("D"), QStringLiteral("101030"), Scrambler::kUpperCasing);
  Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("0123456789"), Scrambler::kExact);
  EXPECT_EQ(clock.SleptMs(), 600);
}

TEST_F(ScramblerTest, TheKeyIsASettingAndAnotherKeyDoesNotRestore) {
  Scrambler::StartValueScope start([] { return 0x10; });
  const QString s = Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("Ab"));
  EXPECT_EQ(Scrambler::CryptWithKey(QStringLiteral("D"), s, kKey, Scrambler::kExact), QStringLiteral("Ab"));
  EXPECT_NE(Scrambler::CryptWithKey(QStringLiteral("D"), s, QStringLiteral("QPONMLKJIHGFEDCBA"), Scrambler::kExact),
            QStringLiteral("Ab"));
  // Covers the fixture's key until the end of this test; the scrambler must then report that no
  // key is configured.
  Settings::Override none(QString::fromLatin1(Settings::kCryptKey), QString());
  EXPECT_EQ(errorOf([] { Scrambler::Crypt(QStringLiteral("D"), QStringLiteral("101030")); }),
            QStringLiteral("Chave do embaralhador não configurada."));
  EXPECT_EQ(Scrambler::Crypt(QStringLiteral("X"), QStringLiteral("101030")), QString());  // no key needed
}
