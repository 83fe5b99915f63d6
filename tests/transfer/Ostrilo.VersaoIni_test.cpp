/*
 * Checks how version numbers are read from and written to the two ini files in the SKELLAN folder,
 * one for the local version and one for the FTP version. Most tests put a file or folder in a
 * temporary program folder, call a reader or writer and compare the returned record, the bytes on
 * disk or the error text. The stored form is dotted and the number is its digits run together, so
 * the round trip works digit by digit. No database is set up for these tests.
 */
#include "transfer/Ostrilo.VersaoIni.h"

#include "tests/transfer/TransferTestEnv.h"

#include <QDir>

namespace {

class OstriloVersaoIni : public ::testing::Test {
protected:
  void SetUp() override { env.setUp(false); }
  void TearDown() override { env.tearDown(); }
  void makeSkellan(const QString& aName = QStringLiteral("SKELLAN")) const { QDir(env.dir).mkpath(aName); }

  transfertest::Env env;
};

// Turns a thrown platform::Error into its message and gives an empty text if nothing was thrown,
// which then fails the startsWith checks of the callers. Other exceptions pass through.
QString errorOf(const std::function<void()>& aWork) {
  try {
    aWork();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return {};
}

TEST_F(OstriloVersaoIni, ReadersTakeTheDigitsOfTheStoredText) {
  makeSkellan();
  struct Case {
    QByteArray file;
    QString str;
    int number;
  } cases[] = {
      {"[VersaoLocal]\r\nNumero=2.1.3.2\r\n", QStringLiteral("2.1.3.2"), 2132},
      {"[VersaoLocal]\r\nNumero=2132\r\n", QStringLiteral("2132"), 2132},
      {"[versaolocal]\r\nnumero = 1.4.1\r\n", QStringLiteral("1.4.1"), 141},
      {"[VersaoLocal]\r\nNumero=2.1a.3\r\n", QStringLiteral("2.1a.3"), 0},
      {"[VersaoLocal]\r\nNumero=-5\r\n", QStringLiteral("-5"), 0},
      {"[VersaoLocal]\r\nNumero=\r\n", QString(), 0},
      {"[Numero]\r\nNumero=2.1.3.2\r\n", QString(), 0},
      {"[VersaoLocal]\r\nVersao=2.1.3.2\r\n", QString(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    env.writeFile(QStringLiteral("SKELLAN/VersaoLocal.ini"), c.file);
    const TResultOstriloVersaoIni r = TOstriloVersaoIni::New(QString())->VersaoLocalLer();
    EXPECT_EQ(r.VersaoStr, c.str);
    EXPECT_EQ(r.VersaoInt, c.number);
    EXPECT_FALSE(r.Erro);
    EXPECT_TRUE(r.Msg.isEmpty());
  }
  // Each reader reads its own file and section.
  env.writeFile(QStringLiteral("SKELLAN/VersaoFTP.ini"), "[VersaoLocal]\r\nNumero=9\r\n[VersaoFTP]\r\nNumero=3.0.1\r\n");
  // The 9 stands under the other reader's section in this same file, so 301, from "3.0.1", shows
  // that the section is respected.
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoFTPLer().VersaoInt, 301);
}

TEST_F(OstriloVersaoIni, MissingFileReadsAsZeroWithoutError) {
  auto v = TOstriloVersaoIni::New(QString());
  // The SKELLAN folder is not made here either, so the readers cope with a missing folder as well
  // as a missing file.
  for (const TResultOstriloVersaoIni& r : {v->VersaoLocalLer(), v->VersaoFTPLer()}) {
    EXPECT_TRUE(r.VersaoStr.isEmpty());
    EXPECT_EQ(r.VersaoInt, 0);
    EXPECT_FALSE(r.Erro);
  }
}

TEST_F(OstriloVersaoIni, WritersStoreTheDottedFormAndReadBack) {
  makeSkellan(QStringLiteral("Skellan"));  // the folder is found whatever its case
  struct Case {
    int number;
    QString dotted;
    int readBack;
  } cases[] = {
      {141, QStringLiteral("1.4.1"), 141}, {2132, QStringLiteral("2.1.3.2"), 2132}, {10, QStringLiteral("1.0"), 10},
      {7, QStringLiteral("7"), 7},         {0, QStringLiteral("0"), 0},             {-5, QStringLiteral("5"), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    auto v = TOstriloVersaoIni::New(QString());
    EXPECT_EQ(v->VersaoLocalGravar(c.number), c.dotted);
    EXPECT_EQ(v->VersaoFTPGravar(c.number), c.dotted);
    EXPECT_EQ(v->VersaoLocalLer().VersaoInt, c.readBack);
    EXPECT_EQ(v->VersaoFTPLer().VersaoStr, c.dotted);
  }
  // Six writes leave a single Numero line, so each one replaces the value. The path uses the
  // mixed-case folder made above, the one the writers had to find.
  EXPECT_EQ(env.readFile(QStringLiteral("Skellan/VersaoLocal.ini")), QByteArray("[VersaoLocal]\r\nNumero=5\r\n"));
  EXPECT_EQ(env.readFile(QStringLiteral("Skellan/VersaoFTP.ini")), QByteArray("[VersaoFTP]\r\nNumero=5\r\n"));
}

TEST_F(OstriloVersaoIni, WritingKeepsTheOtherLinesOfTheFile) {
  makeSkellan();
  env.writeFile(QStringLiteral("SKELLAN/VersaoLocal.ini"), "; versao\r\n[VersaoLocal]\r\nNumero=1.2\r\nData=ontem\r\n");
  TOstriloVersaoIni::New(QString())->VersaoLocalGravar(13);
  EXPECT_EQ(env.readFile(QStringLiteral("SKELLAN/VersaoLocal.ini")),
            QByteArray("; versao\r\n[VersaoLocal]\r\nNumero=1.3\r\nData=ontem\r\n"));
}

TEST_F(OstriloVersaoIni, WriteWithoutTheSkellanFolderFails) {
  const QString local = errorOf([] { TOstriloVersaoIni::New(QString())->VersaoLocalGravar(3); });
  EXPECT_TRUE(local.startsWith(QStringLiteral("Erro ao executar o comando TOstriloVersaoIni.VersaoLocalGravar:\r\n")))
      << local.toStdString();
  const QString ftp = errorOf([] { TOstriloVersaoIni::New(QString())->VersaoFTPGravar(3); });
  EXPECT_TRUE(ftp.startsWith(QStringLiteral("Erro ao executar o comando TOstriloVersaoIni.VersaoFTPGravar:\r\n")))
      << ftp.toStdString();
  // The failed writes must not have created the folder on their own.
  EXPECT_FALSE(QDir(env.dir).exists(QStringLiteral("SKELLAN")));
}

TEST_F(OstriloVersaoIni, WriteRefusedBySystemFailsWithTheWritersName) {
  // A folder in this place cannot be opened for writing, which forces the failure although SKELLAN
  // itself exists.
  QDir(env.dir).mkpath(QStringLiteral("SKELLAN/VersaoFTP.ini"));  // a folder where the file should be
  const QString e = errorOf([] { TOstriloVersaoIni::New(QString())->VersaoFTPGravar(12); });
  EXPECT_TRUE(e.startsWith(QStringLiteral("Erro ao executar o comando TOstriloVersaoIni.VersaoFTPGravar:\r\n")))
      << e.toStdString();
}

}  // namespace
