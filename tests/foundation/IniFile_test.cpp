/*
 * Writes raw bytes to temporary files, lets IniFile read or change them, and compares the result
 * byte by byte. Changes made with WriteString and DeleteKey are expected on disk after UpdateFile,
 * so each test calls it before reading the file back. Together the tests fix three rules: lookups
 * ignore case, untouched lines keep their text and place, and a file keeps its encoding and line
 * ends.
 */
#include "foundation/IniFile.h"

#include "platform/db/Charset.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Opened without the Text flag, so CR LF arrives unchanged and can be compared. The check is an
// EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
QByteArray readAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// The QFile closes when the function ends, so the bytes are on disk before an IniFile opens the
// path. A failed ASSERT leaves only this helper, not the calling test.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(IniFile, ReadsWithoutRegardToCase) {
  const QString path = testsupport::tempDir("ini") + "/a.ini";
  // Server has spaces around its name and value, Porta is empty, and GED repeats DriverID; both
  // comment signs, ; and #, occur.
  writeAll(path,
           "; connection settings\r\n[Kelvar]\r\nDriverID=FB\r\n  Server = 127.0.0.1 \r\nDatabase=C:\\Dados\\X.FDB\r\n"
           "Porta=\r\n# note\r\n[GED]\r\nDriverID=FB\r\nDriverID=SQLite\r\n");
  const IniFile ini(path);
  EXPECT_TRUE(ini.Loaded());
  EXPECT_EQ(ini.ReadString("KELVAR", "driverid"), "FB");
  EXPECT_EQ(ini.ReadString("kelvar", "SERVER"), "127.0.0.1");
  EXPECT_EQ(ini.ReadString("Kelvar", "Database"), "C:\\Dados\\X.FDB");
  EXPECT_EQ(ini.ReadString("Kelvar", "Porta", "x"), "");  // present and empty
  EXPECT_EQ(ini.ReadString("Kelvar", "Missing"), "");
  EXPECT_EQ(ini.ReadString("Nada", "DriverID"), "");
  EXPECT_EQ(ini.ReadString("ged", "DriverID"), "FB");  // first of duplicate keys
  // Names come back in the file's spelling and order, although lookups ignore case.
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Kelvar", "GED"}));
  EXPECT_EQ(ini.ReadSection("Kelvar"), (QStringList{"DriverID", "Server", "Database", "Porta"}));
  // The empty value is no number, so the default is returned, unlike ReadString above, which gave
  // the empty text and not "x".
  EXPECT_EQ(ini.ReadInteger("Kelvar", "Porta", 3050), 3050);
}

TEST(IniFile, WriteKeepsOtherLinesAndOrder) {
  const QString path = testsupport::tempDir("ini") + "/VersaoLocal.ini";
  // The literal is split after \xE7 because the following "a" would otherwise be read as another
  // hex digit. The byte must come back unchanged even though its line is never edited.
  writeAll(path, "; cabe\xE7" "alho\r\n[VersaoLocal]\r\nNumero=12\r\nOutro=x\r\n\r\n[Fim]\r\nA=1\r\n");
  IniFile ini(path);
  ini.WriteString("versaolocal", "NUMERO", "13");
  // The new key belongs after Outro=x and before the blank line that ends the section. Nova, a new
  // section, goes to the end of the file after a blank line, and Fim keeps its header after losing
  // its only key.
  ini.WriteString("VersaoLocal", "Novo", "y");
  ini.WriteString("Nova", "K", "v");
  ini.DeleteKey("Fim", "a");
  ini.UpdateFile();
  EXPECT_EQ(readAll(path),
            QByteArray("; cabe\xE7" "alho\r\n[VersaoLocal]\r\nNumero=13\r\nOutro=x\r\nNovo=y\r\n\r\n[Fim]\r\n\r\n[Nova]\r\nK=v\r\n"));
  EXPECT_EQ(IniFile(path).ReadString("VERSAOLOCAL", "numero"), "13");
}

TEST(IniFile, EncodingIsKeptOnWrite) {
  const QString dir = testsupport::tempDir("ini");
  // The same name is stored as C3 A9 in UTF-8 and as E9 in Windows-1252. An E9 followed by CR is
  // not valid UTF-8, which is how the second file can be told from the first without a byte order
  // mark.
  struct Case {
    QByteArray bytes;
    IniFile::Encoding encoding;
    QByteArray written;  // after writing K=ção
  } cases[] = {
      {QByteArray("[S]\nNome=Jos\xC3\xA9\n"), IniFile::Encoding::Utf8, QByteArray("[S]\nNome=Jos\xC3\xA9\nK=\xC3\xA7\xC3\xA3o\n")},
      {QByteArray("[S]\r\nNome=Jos\xE9\r\n"), IniFile::Encoding::Win1252, QByteArray("[S]\r\nNome=Jos\xE9\r\nK=\xE7\xE3o\r\n")},
      {QByteArray("\xEF\xBB\xBF[S]\r\nNome=Jos\xC3\xA9\r\n"), IniFile::Encoding::Utf8Bom,
       QByteArray("\xEF\xBB\xBF[S]\r\nNome=Jos\xC3\xA9\r\nK=\xC3\xA7\xC3\xA3o\r\n")},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString path = dir + QStringLiteral("/e%1.ini").arg(++n);
    writeAll(path, c.bytes);
    IniFile ini(path);
    EXPECT_EQ(ini.FileEncoding(), c.encoding);
    EXPECT_EQ(ini.ReadString("s", "nome"), QStringLiteral("José"));
    ini.WriteString("S", "K", QStringLiteral("ção"));
    ini.UpdateFile();
    EXPECT_EQ(readAll(path), c.written);
  }
  // A new file is Windows-1252 with CR LF, unless a value needs more than that code page.
  IniFile fresh(dir + "/sub/new.ini");
  // Nothing has created the folder sub, so UpdateFile must make it as well as the file.
  EXPECT_FALSE(fresh.Loaded());
  fresh.WriteString("A", "B", QStringLiteral("é"));
  fresh.UpdateFile();
  EXPECT_EQ(readAll(dir + "/sub/new.ini"), QByteArray("[A]\r\nB=\xE9\r\n"));
  fresh.WriteString("A", "C", QStringLiteral("Ж"));
  fresh.UpdateFile();
  // Windows-1252 has no Ж, so the file has to change its encoding; only the value read back is
  // fixed here, not which encoding is chosen.
  EXPECT_EQ(IniFile(dir + "/sub/new.ini").ReadString("A", "C"), QStringLiteral("Ж"));
}

}  // namespace
