// Accessors of kind Param on queries and stored procedures: blobs to and from files,
// values of every kind, and the clean failures.
#include "foundation/Quarlink.DataBase.FireDAC.Query.h"
#include "foundation/Quarlink.DataSet.FireDAC.Fields.h"
#include "tests/foundation/QuarlinkTestLink.h"
#include "tests/support/TestDb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// SetUp runs before each test, so every test has its own table, link and query, and fQuery has no
// SQL until the test adds some.
class QuarlinkParamFields : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = testsupport::tempDir("quarlink-fields");
    const QString path = testsupport::freshDatabase("main", fDir);
    // The table has to exist before the next line, because the constructor of TTestLink connects
    // at once.
    testsupport::runSql(path, "CREATE TABLE QL_ARQUIVOS (CODIGO INTEGER NOT NULL PRIMARY KEY, ARQUIVO BLOB SUB_TYPE 0);");
    fQuery = TQuarlinkFireDACQuery::New(TTestLink::New(path));
  }
  // The blob test starts a transaction and doesn't commit it, so its rows are dropped here. This
  // also runs after the tests that start no transaction, so RollBack has to accept that case.
  void TearDown() override { fQuery->RollBack(); }

  // Returns the full path. The local QFile closes when it goes out of scope, so the bytes are on
  // disk before the caller opens the file again.
  QString write(const QString& aName, const QByteArray& aBytes) {
    const QString file = QDir(fDir).filePath(aName);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(aBytes);
    return file;
  }
  static QByteArray read(const QString& aFile) {
    QFile f(aFile);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  QString fDir;
  std::shared_ptr<iQuarQuery> fQuery;
};

TEST_F(QuarlinkParamFields, BlobParameterFromFileAndQueryFieldToFile) {
  QByteArray bytes;
  // The cast keeps the low byte of i * 7, so i = 37 gives 259 and stores 3. As 7 is odd, each of
  // the 256 byte values turns up, zero and line ends included, and a text conversion on the way
  // would show.
  for (int i = 0; i < 70000; ++i) bytes.append(char(i * 7));  // larger than one blob segment
  const QString in = write("in.bin", bytes);

  fQuery->StartTransaction();
  fQuery->SQL()->Clear().Add("INSERT INTO QL_ARQUIVOS (CODIGO, ARQUIVO) VALUES (:CODIGO, :ARQUIVO)");
  fQuery->ParamByName("CODIGO")->_SetInteger(1);
  auto arquivo = fQuery->ParamByName("ARQUIVO");
  arquivo->_SetFromFile(in);
  // Checked before ExecSQL, so these two lines see the parameter itself and not what the database
  // stored. Nothing has declared a type for ARQUIVO; loading the file makes it a blob.
  EXPECT_EQ(fQuery->Query().paramByName("ARQUIVO").dataType(), db::FieldType::Blob);
  EXPECT_EQ(fQuery->Query().paramByName("ARQUIVO").asBytes(), bytes);
  fQuery->ExecSQL();

  // From a stream too, on a second row.
  QBuffer stream;
  stream.setData("segundo");
  stream.open(QIODevice::ReadOnly);
  // The INSERT text is still in place and only the values change. CODIGO must differ from the
  // first row, as it is the primary key.
  fQuery->ParamByName("CODIGO")->_SetInteger(2);
  fQuery->ParamByName("ARQUIVO")->_SetFromStream(stream);
  fQuery->ExecSQL();

  // _SetToFile of a Param accessor writes the query's field of that name.
  fQuery->SQL()->Clear().Add("SELECT ARQUIVO FROM QL_ARQUIVOS WHERE CODIGO = :CODIGO");
  fQuery->ParamByName("CODIGO")->_SetInteger(1);
  fQuery->Open();
  const QString out = QDir(fDir).filePath("out.bin");
  fQuery->ParamByName("ARQUIVO")->_SetToFile(out);
  EXPECT_EQ(read(out), bytes);

  fQuery->ParamByName("CODIGO")->_SetInteger(2);
  // Opened again so that the current row is the one with CODIGO 2.
  fQuery->Open();
  QBuffer back;
  back.open(QIODevice::WriteOnly);
  fQuery->ParamByName("ARQUIVO")->_SetToStream(back);
  EXPECT_EQ(back.data(), QByteArray("segundo"));
}

TEST_F(QuarlinkParamFields, ParameterValuesOfEveryKindAndNull) {
  // This statement is not run; its text is there to give the query a parameter P.
  fQuery->SQL()->Clear().Add("SELECT 1 FROM RDB$DATABASE WHERE :P IS NULL OR 1 = 1");
  // A single accessor takes one kind after another, so each setter must replace both the value and
  // the type left by the one before.
  auto p = fQuery->ParamByName("P");
  const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58));
  p->_SetInteger(12);
  EXPECT_EQ(p->_GetString(), "12");
  p->_SetString("abc");
  EXPECT_EQ(p->_GetVariant(), QVariant("abc"));
  p->_SetCurrency(db::Currency::fromRaw(15));
  EXPECT_EQ(p->_GetCurrency(), db::Currency::fromRaw(15));
  p->_SetFloat(2.5);
  EXPECT_DOUBLE_EQ(p->_GetFloat(), 2.5);
  p->_SetDateTime(when);
  EXPECT_EQ(p->_GetDateTime(), when);
  p->_SetBoolean(true);
  EXPECT_TRUE(p->_GetBoolean());
  EXPECT_FALSE(p->IsNull());
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  // Display formats belong to fields only.
  p->_SetDisplayFormat("0.00");
  EXPECT_EQ(p->_GetDisplayFormat(), "");
}

TEST_F(QuarlinkParamFields, FailuresAreClean) {
  fQuery->SQL()->Clear().Add("SELECT CODIGO FROM QL_ARQUIVOS WHERE CODIGO = :CODIGO");
  // The SQL has no :OUTRO, so there is no parameter to set.
  EXPECT_THROW(fQuery->ParamByName("OUTRO")->_SetInteger(1), db::Error);
  // CODIGO does exist, so the error here comes from the file that cannot be opened.
  EXPECT_THROW(fQuery->ParamByName("CODIGO")->_SetFromFile(QDir(fDir).filePath("nao-existe.bin")), platform::Error);
  // A Param accessor on a memory table has no parameter to address.
  auto table = std::make_shared<db::MemTable>();
  // Building the accessor over a table and naming it must both succeed; the error belongs to the
  // first use.
  auto onTable = TFieldsFireDAC::New(TTypeFields::Param, table);
  onTable->_SetFieldName("X");
  EXPECT_THROW(onTable->_SetInteger(1), db::Error);
}

}  // namespace
