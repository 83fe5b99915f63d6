/*
 * Writes blocks of text to a log file and compares the block that Executar() returns with the
 * bytes on disk. A block is built from an optional opening rule, the text lines, stamped unless
 * that is switched off, and an optional closing rule. The two results differ: the file gets the
 * block trimmed, in the ANSI code page and with a line break after it. The clock is fixed, so
 * stamps can be compared literally.
 */
#include "transfer/Ostrilo.LogSalvar.h"

#include "foundation/Clock.h"
#include "tests/transfer/TransferTestEnv.h"

#include <QDir>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// The text form of the fixed clock below, day before month: 5 March 2024 with milliseconds.
const QString kData = QStringLiteral("Data 05/03/2024 14:07:31.215");

class OstriloLogSalvar : public ::testing::Test {
protected:
  void SetUp() override { env.setUp(false); }
  void TearDown() override { env.tearDown(); }
  QByteArray log() const { return env.readFile(QStringLiteral("Fesklin/") + Paths::ExecutableName() + QStringLiteral("_Log.txt")); }

  transfertest::Env env;
  Clock::FakeScope clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31, 215))};
};

TEST_F(OstriloLogSalvar, HeadingBlockSharesOneStampAndCreatesTheFolder) {
  // The folder must be absent at first, otherwise finding the log later would not prove that the
  // routine created it.
  ASSERT_FALSE(QDir(env.dir).exists(QStringLiteral("Fesklin")));
  const QString block = TOstriloLogSalvar::New(QString())
                            ->SetAddSeparadorIni(QStringLiteral("#"))
                            .SetAddTexto(QStringLiteral("Iniciando atualização"))
                            .SetAddTexto(QStringLiteral("Versão Local: 1.4.1"))
                            .Executar();
  // Rules carry no stamp, and the returned block has no line break at its end.
  const QString expected = QString(116, u'#') + kCRLF + kData + QStringLiteral(" --> Iniciando atualização") + kCRLF +
                           kData + QStringLiteral(" --> Versão Local: 1.4.1");
  EXPECT_EQ(block, expected);
  // The file is in the ANSI code page, each block followed by one line break.
  EXPECT_EQ(log(), QByteArray(116, '#') + "\r\n" + kData.toLatin1() + " --> Iniciando atualiza\xe7\xe3o\r\n" +
                       kData.toLatin1() + " --> Vers\xe3o Local: 1.4.1\r\n");
}

TEST_F(OstriloLogSalvar, SeparatorsAreExactly116Characters) {
  // The separator is trimmed, repeated and cut to 116: "-=" fits exactly 58 times, "abc" repeated
  // 39 times gives 117 characters and loses the last one, and of a text of 200 only the first 116
  // remain.
  struct Case {
    QString separator;
    QString line;
  } cases[] = {
      {QStringLiteral("#"), QString(116, u'#')},
      {QStringLiteral("-"), QString(116, u'-')},
      {QStringLiteral("  *  "), QString(116, u'*')},
      {QStringLiteral("-="), QStringLiteral("-=").repeated(58)},
      {QStringLiteral("abc"), QStringLiteral("abc").repeated(39).left(116)},
      {QString(120, u'x') + QString(80, u'y'), QString(116, u'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separator.toStdString());
    EXPECT_EQ(TOstriloLogSalvar::Separador(c.separator).size(), 116);
    EXPECT_EQ(TOstriloLogSalvar::Separador(c.separator), c.line);
  }
  const QString block = TOstriloLogSalvar::New(QString())
                            ->SetAddSeparadorIni(QStringLiteral("*"))
                            .SetAddSeparadorFim(QStringLiteral("-"))
                            .SetAddDataHora(false)
                            .SetAddTexto(QStringLiteral("x"))
                            .Executar();
  // Switching off the stamp removes only the date, so the line still begins with the blank before
  // the arrow.
  EXPECT_EQ(block, QString(116, u'*') + kCRLF + QStringLiteral(" --> x") + kCRLF + QString(116, u'-'));
}

TEST_F(OstriloLogSalvar, FileTrimsTheBlockButTheReturnedBlockKeepsItsBlanks) {
  const QString one = TOstriloLogSalvar::New(QString())->SetAddDataHora(false).SetAddTexto(QStringLiteral("sem data  ")).Executar();
  EXPECT_EQ(one, QStringLiteral(" --> sem data  "));
  const QString empty = TOstriloLogSalvar::New(QString())->Executar();  // nothing: an empty line
  EXPECT_TRUE(empty.isEmpty());
  const QString lone = TOstriloLogSalvar::New(QString())->SetAddSeparadorIni(QStringLiteral("#")).Executar();
  EXPECT_EQ(lone, QString(116, u'#'));
  // The three runs append to one file. The first line loses its blanks at both ends, and the empty
  // block leaves just a line break.
  EXPECT_EQ(log(), QByteArray("--> sem data\r\n\r\n") + QByteArray(116, '#') + "\r\n");
}

TEST_F(OstriloLogSalvar, SecondExecutarOnOneObjectRepeatsTheEarlierLines) {
  auto l = TOstriloLogSalvar::New(QString());
  l->SetAddDataHora(false).SetAddTexto(QStringLiteral("a"));
  EXPECT_EQ(l->Executar(), QStringLiteral(" --> a"));
  l->SetAddTexto(QStringLiteral("b"));
  // The block of the first run is kept and every queued line is added again, so "a" appears twice
  // before "b".
  EXPECT_EQ(l->Executar(), QStringLiteral(" --> a\r\n --> a\r\n --> b"));
  // Only the outer ends of a block are trimmed, so the inner lines of the second one keep their
  // leading blank.
  EXPECT_EQ(log(), QByteArray("--> a\r\n--> a\r\n --> a\r\n --> b\r\n"));
}

TEST_F(OstriloLogSalvar, UnwritableLogFailsWithTheStepName) {
  // A folder where the log file should be.
  QDir(env.dir).mkpath(QStringLiteral("Fesklin/") + Paths::ExecutableName() + QStringLiteral("_Log.txt"));
  QString error;
  try {
    TOstriloLogSalvar::New(QString())->SetAddTexto(QStringLiteral("x")).Executar();
  } catch (const platform::Error& e) {
    // If nothing is thrown, error stays empty and the check below fails, so no separate FAIL() is
    // needed.
    error = e.message();
  }
  // The message names the inner step LogSalvar, not the Executar() that was called.
  EXPECT_TRUE(error.startsWith(QStringLiteral("Erro ao executar o comando TOstriloLogSalvar.LogSalvar:\r\n")))
      << error.toStdString();
}

}  // namespace
