/*
 * Checks the message log byte for byte: each test chains setters on New(), ends with Executar and
 * reads the resulting files back. The fixture gives every test its own temp folder and a frozen
 * clock, so the whole block, time stamps included, can be compared with text built from kDashes
 * and kPrefix. The bool from Executar tells whether the block could be written; a failure shows up
 * there and not as an exception.
 */
#include "foundation/Functions.Msg.Mov.Txt.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here;
// absence is therefore tested with QFileInfo::exists. Without the Text flag the CR LF pairs arrive
// unchanged on every platform.
QByteArray read(const QString& aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kDashes(80, '-');
// This is the fixture's fake clock written as day/month/year with milliseconds. Change the two
// together.
const QByteArray kPrefix = "Data 05/03/2024 14:07:31.215 ";

class MsgMovTxt : public testing::Test {
protected:
  // The temp folder does not exist yet: the first write creates it with its parents.
  QString Folder() const { return tmp.filePath(QStringLiteral("PelundrasTemp/Movimentacao")); }
  // The suffix carries the class part and the extension: "_TfrmMain.txt" gives the executable's
  // name followed by "_MsgMov_TfrmMain.txt". Asking Paths for the name keeps the tests independent
  // of what the test binary is called.
  QString File(const QString& aSuffix) const {
    return QDir(Folder()).filePath(Paths::ExecutableName() + QStringLiteral("_MsgMov") + aSuffix);
  }

  // Must stay above temp, whose initializer calls tmp.filePath. Members are destroyed in reverse
  // order, so the override also ends before the folder is removed.
  QTemporaryDir tmp;
  Settings::Override temp{QString::fromLatin1(Settings::kTempFolder), tmp.filePath(QStringLiteral("PelundrasTemp"))};
  Clock::FakeScope clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31, 215))};
};

}  // namespace

TEST_F(MsgMovTxt, ErrorBlockByteForByteInBothFiles) {
  // The message goes in with two blanks and a CR LF at its end, and the block holds just one CR LF
  // after "arquivo.": the tail is trimmed before the line end is added. The CR LF inside the
  // message stays, and the line after it gets no prefix.
  EXPECT_TRUE(TFunctionsMsgMovTxt::New()
                  ->SetTipoMsgErro()
                  .SetClassName(QStringLiteral("TfrmMain"))
                  .SetMetodo(QStringLiteral("btnAtualizarLocalClick"))
                  .SetUserName(QStringLiteral("JOAO"))
                  .SetAddMensagem(QStringLiteral("Erro ao executar o comando TfrmMain.btnAtualizarLocalClick:\r\n"
                                                 "Sem acesso ao arquivo.  \r\n"))
                  .Executar());
  const QByteArray block = kDashes + "\r\n" + kPrefix + "Tipo Msg----> Erro\r\n" + kPrefix +
                           "ClassName---> TfrmMain\r\n" + kPrefix + "Metodo------> btnAtualizarLocalClick\r\n" +
                           kPrefix + "UserName----> JOAO\r\n" + kPrefix +
                           "Mensagem 1--> Erro ao executar o comando TfrmMain.btnAtualizarLocalClick:\r\n"
                           "Sem acesso ao arquivo.\r\n";
  EXPECT_EQ(read(File(QStringLiteral("_TfrmMain.txt"))), block);
  EXPECT_EQ(read(File(QStringLiteral("_TfrmMain_Erro.txt"))), block);

  // Appended, never truncated.
  TFunctionsMsgMovTxt::New()->SetTipoMsgErro().SetClassName(QStringLiteral("TfrmMain")).Executar();
  // Setters that were not called leave no line at all, so this second block ends after ClassName.
  EXPECT_EQ(read(File(QStringLiteral("_TfrmMain_Erro.txt"))),
            block + kDashes + "\r\n" + kPrefix + "Tipo Msg----> Erro\r\n" + kPrefix + "ClassName---> TfrmMain\r\n");
}

TEST_F(MsgMovTxt, KindsNamesAndNumbering) {
  // Nothing set: the separator alone, in the file with the class part "_Empty".
  EXPECT_TRUE(TFunctionsMsgMovTxt::New()->Executar());
  EXPECT_EQ(read(File(QStringLiteral("_Empty.txt"))), kDashes + "\r\n");
  EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("_Empty_Erro.txt"))));

  // Empty class name: no class part; its line stays, with nothing behind the label.
  TFunctionsMsgMovTxt::New()
      ->SetTipoMsgInformacao()
      .SetClassName(QString())
      .SetMetodo(QStringLiteral("M"))
      .SetSeperador(false)
      .Executar();
  // \xE7 and \xE3 are the single Latin-1 bytes for the two accented letters, so the log is not
  // UTF-8. SetSeperador(false) is why no dashes come first.
  EXPECT_EQ(read(File(QStringLiteral(".txt"))), kPrefix + "Tipo Msg----> Informa\xE7\xE3o\r\n" + kPrefix +
                                                     "ClassName---> \r\n" + kPrefix + "Metodo------> M\r\n");

  QStringList ten;
  // Numbering runs on across both setters: m0 takes number 1, m1 takes 2 and m10 takes 11.
  for (int i = 1; i <= 10; ++i) ten << QStringLiteral("m%1").arg(i);
  // A file name of blanks and a tab counts as not set, so the log keeps the executable's name.
  TFunctionsMsgMovTxt::New()
      ->SetTipoMsgMovimentacao()
      .SetFileName(QStringLiteral("  \t "))
      .SetClassName(QStringLiteral("Ostrilo_dpr"))
      .SetAddMensagem(QStringLiteral("m0"))
      .SetAddMensagens(ten)
      .SetSeperador(false)
      .Executar();
  const QByteArray text = read(File(QStringLiteral("_Ostrilo_dpr.txt")));
  EXPECT_TRUE(text.startsWith(kPrefix + "Tipo Msg----> Movimenta\xE7\xE3o\r\n" + kPrefix + "ClassName---> Ostrilo_dpr\r\n" +
                              kPrefix + "Mensagem 1--> m0\r\n" + kPrefix + "Mensagem 2--> m1\r\n"));
  // The number is not padded: with two digits the label simply grows by one character.
  EXPECT_TRUE(text.endsWith(kPrefix + "Mensagem 11--> m10\r\n"));
  EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("_Ostrilo_dpr_Erro.txt"))));

  // The file name is trimmed and takes the place of the executable's name, which is why the
  // expected path cannot come from File().
  TFunctionsMsgMovTxt::New()->SetTipoMsgAlerta().SetFileName(QStringLiteral(" Ostrilo ")).SetClassName(QStringLiteral("X")).Executar();
  EXPECT_EQ(read(QDir(Folder()).filePath(QStringLiteral("Ostrilo_MsgMov_X.txt"))),
            kDashes + "\r\n" + kPrefix + "Tipo Msg----> Alerta\r\n" + kPrefix + "ClassName---> X\r\n");
}

TEST_F(MsgMovTxt, ABlockThatCannotBeWrittenIsDroppedSilently) {
  // The log file's name taken by a folder: the log fails, and the error file is not tried.
  ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("_TBloqueado.txt"))));
  EXPECT_FALSE(TFunctionsMsgMovTxt::New()->SetTipoMsgErro().SetClassName(QStringLiteral("TBloqueado")).Executar());
  EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("_TBloqueado_Erro.txt"))));

  // The log folder's name taken by a file: nothing is written, nothing is raised.
  QTemporaryDir other;
  QFile blocker(other.filePath(QStringLiteral("Movimentacao")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Points the temp folder at the directory where "Movimentacao" is already a plain file. Declared
  // after other, so it ends before that directory is removed.
  Settings::Override temp2(QString::fromLatin1(Settings::kTempFolder), other.path());
  EXPECT_FALSE(TFunctionsMsgMovTxt::New()->SetTipoMsgErro().SetAddMensagem(QStringLiteral("x")).Executar());
  // Size zero shows that the blocking file itself was not written to either.
  EXPECT_EQ(QFileInfo(other.filePath(QStringLiteral("Movimentacao"))).size(), 0);
}
