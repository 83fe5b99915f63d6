// Quarlink queries on an embedded database: transaction rules, execution with and without
// a text, re-opening, the single-value Open, the SQL text editor and connection isolation.
#include "foundation/Quarlink.DataBase.FireDAC.Query.h"
#include "foundation/Quarlink.DataSet.FireDAC.h"
#include "tests/foundation/QuarlinkTestLink.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// The database is built once and shared by all tests through its path, while each test gets a new
// query on a new link. Rows 1 and 2 are the fixed stock that the counts rely on, so a test that
// commits other rows must delete them and commit that too.
class QuarlinkQuery : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    fPath = new QString(testsupport::freshDatabase("main"));
    testsupport::runSql(*fPath,
                        "CREATE TABLE QL_TESTE (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60));\n"
                        "INSERT INTO QL_TESTE VALUES (1, 'um');\n"
                        "INSERT INTO QL_TESTE VALUES (2, 'dois');\n");
  }
  static void TearDownTestSuite() {
    delete fPath;
    fPath = nullptr;
  }
  void SetUp() override { fQuery = TQuarlinkFireDACQuery::New(TTestLink::New(*fPath)); }
  void TearDown() override {
    // fQuery is null if SetUp threw. Reading also starts a transaction, so even a test that only
    // selects can leave one open here; the rollback drops uncommitted rows with it.
    if (fQuery) fQuery->RollBack();
  }

  // aWhere goes into the statement as it stands and must be a complete condition; the default
  // counts every row. The count leaves a transaction open on aQuery, which the caller has to end.
  int count(iQuarQuery& aQuery, const QString& aWhere = "1=1") {
    return aQuery.Open("SELECT COUNT(*) AS N FROM QL_TESTE WHERE " + aWhere, "N").toInt();
  }

  static QString* fPath;
  std::shared_ptr<iQuarQuery> fQuery;
};
QString* QuarlinkQuery::fPath = nullptr;

TEST_F(QuarlinkQuery, TransactionOperationsAreHarmlessWhenThereIsNothingToDo) {
  EXPECT_FALSE(fQuery->Active());
  EXPECT_NO_THROW(fQuery->Commit());
  EXPECT_NO_THROW(fQuery->RollBack());
  EXPECT_FALSE(fQuery->Active());
  fQuery->StartTransaction();
  EXPECT_TRUE(fQuery->Active());
  EXPECT_NO_THROW(fQuery->StartTransaction());  // one transaction, not two
  fQuery->ExecSQL("INSERT INTO QL_TESTE VALUES (10, 'dez')");
  fQuery->RollBack();
  EXPECT_FALSE(fQuery->Active());
  EXPECT_EQ(count(*fQuery, "CODIGO = 10"), 0);  // the single StartTransaction covered the insert
}

TEST_F(QuarlinkQuery, ExecSqlWithoutTextKeepsTheParametersAndWithTextDropsThem) {
  fQuery->StartTransaction();
  // Parameters come from the markers in the text, so the text has to be in place before values are
  // set.
  fQuery->SQL()->Clear().Add("INSERT INTO QL_TESTE (CODIGO, NOME)").Add("VALUES (:CODIGO, :NOME)");
  fQuery->ParamByName("CODIGO")->_SetInteger(20);
  fQuery->ParamByName("NOME")->_SetString("vinte");
  EXPECT_EQ(fQuery->ExecSQL().RowsAffected(), 1);
  // Same text, only one parameter changed: NOME keeps its value.
  fQuery->ParamByName("CODIGO")->_SetInteger(21);
  fQuery->ExecSQL();
  EXPECT_EQ(count(*fQuery, "NOME = 'vinte'"), 2);

  // A text replaces the parameters: the update runs with CODIGO unbound (null) and changes nothing.
  fQuery->SQL()->Clear().Add("UPDATE QL_TESTE SET NOME = 'x' WHERE CODIGO = :CODIGO");
  // Row 20 exists in this transaction. If this value survived the ExecSQL below, one row would
  // change; with null the comparison is true for no row, hence 0.
  fQuery->ParamByName("CODIGO")->_SetInteger(20);
  fQuery->ExecSQL("UPDATE QL_TESTE SET NOME = 'x' WHERE CODIGO = :CODIGO");
  EXPECT_EQ(fQuery->RowsAffected(), 0);
  EXPECT_TRUE(fQuery->ParamByName("CODIGO")->IsNull());
  fQuery->RollBack();
}

TEST_F(QuarlinkQuery, OpenClosesFirstAndRerunsTheStatement) {
  fQuery->SQL()->Clear().Add("SELECT CODIGO, NOME FROM QL_TESTE WHERE CODIGO <= :MAXIMO ORDER BY CODIGO");
  // 50 lies above the code 40 inserted later, so the same bound value also covers the new row.
  fQuery->ParamByName("MAXIMO")->_SetInteger(50);
  fQuery->Open();
  EXPECT_EQ(fQuery->FieldByName("NOME")->_GetString(), "um");
  auto table = TDataSetFireDAC::New();
  EXPECT_EQ(table->CopyDataSet(fQuery->Query()).RecordCount(), 2);

  // A row committed by another connection shows at the next Open (parameters kept).
  auto other = TQuarlinkFireDACQuery::New(TTestLink::New(*fPath));
  other->StartTransaction().ExecSQL("INSERT INTO QL_TESTE VALUES (40, 'quarenta')").Commit();
  // A result is still open at each of these calls, and Open must replace it. No Commit or RollBack
  // is called on fQuery in between, so the third row has to show without one.
  fQuery->Open();
  fQuery->Open();
  EXPECT_EQ(TDataSetFireDAC::New()->CopyDataSet(fQuery->Query()).RecordCount(), 3);

  // Taken while the result is open and used after Close, to check that a stale accessor throws
  // instead of giving an old value.
  auto nome = fQuery->FieldByName("NOME");
  fQuery->Close();
  EXPECT_FALSE(fQuery->Query().active());
  EXPECT_TRUE(fQuery->Active());  // closing the result leaves the transaction
  EXPECT_EQ(table->FieldByName("NOME")->_GetString(), "um");  // the copy outlives the result
  EXPECT_THROW(nome->_GetString(), db::Error);                // the closed result has no fields
  EXPECT_EQ(fQuery->FindField("NOME"), nullptr);
  fQuery->RollBack();
  // Row 40 was committed, so the rollback in TearDown could not remove it.
  other->StartTransaction().ExecSQL("DELETE FROM QL_TESTE WHERE CODIGO = 40").Commit();
}

TEST_F(QuarlinkQuery, OpenWithFieldGivesTheFirstRowAsText) {
  EXPECT_EQ(fQuery->Open("SELECT NOME FROM QL_TESTE WHERE CODIGO = 2", "NOME"), "dois");
  EXPECT_EQ(fQuery->Open("SELECT COUNT(*) AS N FROM QL_TESTE WHERE CODIGO < 3", "N"), "2");
  // No row gives an empty text and no error, so an empty answer does not prove that a row exists.
  EXPECT_EQ(fQuery->Open("SELECT NOME FROM QL_TESTE WHERE CODIGO = -1", "NOME"), "");
  // The statement is valid and finds rows; it is the unknown field name that throws.
  EXPECT_THROW(fQuery->Open("SELECT NOME FROM QL_TESTE", "OUTRO"), db::Error);
  EXPECT_TRUE(fQuery->Active());  // reading started the transaction; nothing commits by itself
}

TEST_F(QuarlinkQuery, TextGetterEndsEveryLineWithCrLfAndSetterSplitsLines) {
  auto sql = fQuery->SQL();
  sql->Clear().Add("SELECT *").Add("FROM QL_TESTE");
  EXPECT_EQ(sql->GetText(), "SELECT *\r\nFROM QL_TESTE\r\n");
  // The line ends are mixed: both CR LF and a bare LF split the text, and the closing CR LF adds
  // no empty fourth line. Reading back gives CR LF throughout.
  sql->SetText("SELECT CODIGO\r\nFROM QL_TESTE\nWHERE CODIGO = :C\r\n");
  EXPECT_EQ(fQuery->Query().sqlLines(), (QStringList{"SELECT CODIGO", "FROM QL_TESTE", "WHERE CODIGO = :C"}));
  EXPECT_EQ(sql->GetText(), "SELECT CODIGO\r\nFROM QL_TESTE\r\nWHERE CODIGO = :C\r\n");
  EXPECT_EQ(fQuery->SQL(), sql);  // the same editor on every call
  sql->Clear();
  EXPECT_EQ(sql->GetText(), "");
}

TEST_F(QuarlinkQuery, TwoQueriesOnTwoConnectionsDoNotSeeEachOthersUncommittedRows) {
  auto other = TQuarlinkFireDACQuery::New(TTestLink::New(*fPath));
  fQuery->StartTransaction();
  fQuery->ExecSQL("INSERT INTO QL_TESTE VALUES (30, 'trinta')");
  EXPECT_EQ(count(*fQuery, "CODIGO = 30"), 1);
  EXPECT_EQ(count(*other, "CODIGO = 30"), 0);
  // Ends the transaction that the count started, so the next count on this connection runs in a
  // new one.
  other->RollBack();
  fQuery->Commit();
  EXPECT_FALSE(fQuery->Active());
  EXPECT_EQ(count(*other, "CODIGO = 30"), 1);
  other->RollBack();
  fQuery->StartTransaction();
  fQuery->ExecSQL("DELETE FROM QL_TESTE WHERE CODIGO = 30");
  fQuery->Commit();
}

TEST_F(QuarlinkQuery, TheQueryKeepsItsConnectionAliveAndAccessorsFailCleanlyAfterIt) {
  auto link = TTestLink::New(*fPath);
  // Watches the link without owning it. After link.reset() only the query can keep it alive.
  std::weak_ptr<iQuarlink> watch = link;
  auto query = TQuarlinkFireDACQuery::New(link);
  link.reset();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(query->Open("SELECT NOME FROM QL_TESTE WHERE CODIGO = 1", "NOME"), "um");
  auto field = query->FieldByName("NOME");
  // No statement here has a parameter X, yet fetching the accessor does not throw; errors come
  // when it is used.
  auto param = query->ParamByName("X");
  auto sql = query->SQL();
  query->RollBack();
  query.reset();
  // The three accessors are still held at this point, so they must not own the connection. Used
  // without their query, they have to throw and not reach into a destroyed object.
  EXPECT_TRUE(watch.expired());
  EXPECT_THROW(field->_GetString(), platform::Error);
  EXPECT_THROW(param->_SetInteger(1), platform::Error);
  EXPECT_THROW(sql->Add("SELECT 1 FROM RDB$DATABASE"), platform::Error);
}

TEST_F(QuarlinkQuery, DatabaseErrorsPropagate) {
  // Three different causes: key 1 is taken by the suite's own row, the column NADA does not exist,
  // and the text has no such parameter.
  EXPECT_THROW(fQuery->ExecSQL("INSERT INTO QL_TESTE VALUES (1, 'duplicado')"), db::Error);
  EXPECT_THROW(fQuery->Open("SELECT NADA FROM QL_TESTE"), db::Error);
  EXPECT_THROW(fQuery->ParamByName("INEXISTENTE")->_SetInteger(1), db::Error);
}

}  // namespace
