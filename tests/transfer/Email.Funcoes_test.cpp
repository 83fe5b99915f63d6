/*
 * Checks two ways of scrambling a password: Codificar with Decodificar, which reverse the text and
 * shift its codes by a key, and Crypt, which scrambles or restores by its action letter. A fake
 * clock measures the pauses of Crypt without waiting for them.
 */
#include "transfer/Email.Funcoes.h"

#include "foundation/Clock.h"
#include "tests/transfer/TransferTestEnv.h"
#include "transfer/Email.Controller.h"

namespace {

class EmailFuncoes : public ::testing::Test {
protected:
  void SetUp() override { env.setUp(false); }
  void TearDown() override { env.tearDown(); }
  std::shared_ptr<iEmailFuncoes> f = TEmailController::New(QString())->Funcoes();
  transfertest::Env env;
};

TEST_F(EmailFuncoes, ShiftScramblerShiftsThenReverses) {
  // Each key step raises a code by one and the text is turned round: "Senha#1" reversed is
  // "1#ahneS", and 3 steps give "4&dkqhV". A key of 0 or less gives one space per character, which
  // cannot be restored.
  struct Case {
    QString text;
    int key;
    QString coded;
  } cases[] = {
      {QStringLiteral("abc"), 1, QStringLiteral("dcb")},
      {QStringLiteral("Senha#1"), 3, QStringLiteral("4&dkqhV")},
      {QStringLiteral("x~"), 1, QString(QChar(127)) + u'y'},  // "~" becomes code 127
      {QString(QChar(127)), 1, QStringLiteral("!")},           // past 126: 33
      {QStringLiteral("}~"), 3, QStringLiteral("\"!")},          // 126 -> 127 -> 33 -> 34
      {QStringLiteral("abc"), 0, QStringLiteral("   ")},
      {QStringLiteral("abc"), -2, QStringLiteral("   ")},
      {QString(), 5, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.text + u'/' + QString::number(c.key)).toStdString());
    EXPECT_EQ(f->Codificar(c.text, c.key), c.coded);
  }
  EXPECT_EQ(f->Decodificar(QString(QChar(127)) + u'y', 1), QStringLiteral("x~"));
  EXPECT_EQ(f->Decodificar(QStringLiteral("!"), 1), QString(QChar(32)));  // 33 -> 32
  EXPECT_EQ(f->Decodificar(QStringLiteral(" "), 1), QString(QChar(126)));  // below 33: 126
}

TEST_F(EmailFuncoes, DecodificarRestoresPrintableTexts) {
  QString all;
  for (int c = 32; c <= 126; ++c) all += QChar(c);
  // Going up, 127 is followed by 33, and going down, 32 by 126, so both cycles have 95 codes. With
  // key 200 a space goes round twice and ends at code 42, as with key 10.
  for (int key : {1, 2, 5, 17, 94, 200}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(f->Decodificar(f->Codificar(all, key), key), all);
  }
}

TEST_F(EmailFuncoes, CryptUpperCasesTheActionAndPausesWhileScrambling) {
  Clock::FakeScope clock(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
  const QString senha = QStringLiteral("Senha-SMTP ç 9");
  const QString scrambled = f->Crypt(QStringLiteral("c"), senha);
  // The 14 characters give 30 characters of output and 14 pauses of 50 ms, 700 ms in all.
  EXPECT_EQ(scrambled.size(), 2 + 2 * senha.size());
  EXPECT_EQ(clock.SleptMs(), 50 * senha.size());
  EXPECT_EQ(clock.SleepCalls(), senha.size());
  EXPECT_EQ(f->Crypt(QStringLiteral("d"), scrambled), senha);
  EXPECT_EQ(f->Crypt(QStringLiteral("D"), scrambled), senha);
  EXPECT_EQ(clock.SleepCalls(), senha.size());  // restoring does not pause
  // An empty text and an unknown action both give an empty result, without an error.
  EXPECT_TRUE(f->Crypt(QStringLiteral("C"), QString()).isEmpty());
  EXPECT_TRUE(f->Crypt(QStringLiteral("X"), senha).isEmpty());
}

}  // namespace
