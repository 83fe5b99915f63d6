// The data access object on an embedded database: statement shapes line by line, the
// messages of missing values, values of every kind through a real table, the refused
// kinds, the guarded delete and transactions spanning several writes.
#include "foundation/Quarlink.DataBase.DAO.h"
#include "tests/foundation/ConexaoTestEnv.h"
#include "tests/foundation/QuarlinkTestLink.h"
#include "tests/support/TestDb.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The trigger draws a key from the generator only when CODIGO is null, so tests may also insert
// fixed codes. SET TERM changes the terminator because the trigger body contains semicolons
// itself. NOME may be null in the table; that it is required is a rule of the mapped class alone.
const char* kSchema =
    "CREATE TABLE QL_CLIENTE (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), OBS VARCHAR(100),\n"
    "  ATIVO INTEGER);\n"
    "CREATE GENERATOR GEN_QL_CLIENTE_ID;\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER QL_CLIENTE_BI FOR QL_CLIENTE ACTIVE BEFORE INSERT POSITION 0 AS\n"
    "BEGIN\n"
    "  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_QL_CLIENTE_ID, 1);\n"
    "END^\n"
    "SET TERM ; ^\n"
    "CREATE TABLE QL_TIPOS (CODIGO INTEGER NOT NULL PRIMARY KEY, INTEIRO INTEGER, GRANDE NUMERIC(18,0),\n"
    "  REAL_ DOUBLE PRECISION, DINHEIRO NUMERIC(9,4), QUANDO TIMESTAMP, TEXTO VARCHAR(60), LOGICO BOOLEAN,\n"
    "  BYTES BLOB SUB_TYPE 0, FLUXO BLOB SUB_TYPE 0, VARIANTE VARCHAR(30));\n";

// Maps QL_CLIENTE with one property for each rule under test: an auto-increment key, a required
// column, two plain ones and one that is ignored.
class TCliente final : public TTable {
public:
  Nullable<int> CODIGO;
  Nullable<QString> NOME;
  Nullable<QString> OBS;
  Nullable<int> ATIVO;
  Nullable<QString> CALCULADO;  // no column

  std::vector<TTableName> TableAttributes() const override { return {TTableName("QL_CLIENTE")}; }
  // The order of this list is the order of the columns in the generated statements. Each entry
  // points at a member of this object, so the list must not be used after the object is gone.
  std::vector<TProperty> Properties() const override {
    return {{"CODIGO", &CODIGO, {Attr::PK(), Attr::AutoInc()}},
            {"NOME", &NOME, {Attr::NotNull()}},
            {"OBS", &OBS, {}},
            {"ATIVO", &ATIVO, {}},
            {"CALCULADO", &CALCULADO, {Attr::Ignore()}}};
  }
};

// One property for each kind of value that can be bound, so that a wrong conversion shows up in
// its own column. No property except the key has an attribute; unassigned ones are simply left
// out.
class TTipos final : public TTable {
public:
  Nullable<int> CODIGO;
  Nullable<int> INTEIRO;
  Nullable<qint64> GRANDE;
  Nullable<double> REAL_;
  Nullable<db::Currency> DINHEIRO;
  Nullable<QDateTime> QUANDO;
  Nullable<QString> TEXTO;
  Nullable<bool> LOGICO;
  Nullable<QByteArray> BYTES;
  Nullable<std::shared_ptr<QIODevice>> FLUXO;
  Nullable<QVariant> VARIANTE;

  std::vector<TTableName> TableAttributes() const override { return {TTableName("QL_TIPOS")}; }
  std::vector<TProperty> Properties() const override {
    return {{"CODIGO", &CODIGO, {Attr::PK()}}, {"INTEIRO", &INTEIRO, {}},   {"GRANDE", &GRANDE, {}},
            {"REAL_", &REAL_, {}},             {"DINHEIRO", &DINHEIRO, {}}, {"QUANDO", &QUANDO, {}},
            {"TEXTO", &TEXTO, {}},             {"LOGICO", &LOGICO, {}},     {"BYTES", &BYTES, {}},
            {"FLUXO", &FLUXO, {}},             {"VARIANTE", &VARIANTE, {}}};
  }
};

class QuarlinkDAO : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test starts on a fresh database file, so fixed codes such as 1 cannot collide with rows
    // of another test.
    fPath = testsupport::freshDatabase("main");
    testsupport::runSql(fPath, kSchema);
    fDao = TQuarDAO::NewOn(TTestLink::New(fPath));
  }
  // Ends a transaction that a test left open on purpose or after a failure. It also runs after
  // tests that have already committed.
  void TearDown() override { fDao->RollBack(); }

  // SQL text of the DAO's current query. The next statement replaces it, so it has to be read
  // directly after the call under test.
  QStringList lines() { return fDao->Query()->Query().sqlLines(); }
  // Counts through a separate DAO on its own link, which sees committed rows only. Tests therefore
  // call it after Commit, or before it to show that nothing is visible yet. The condition is
  // pasted into the statement as text.
  int count(const QString& aWhere) {
    auto reader = TQuarDAO::NewOn(TTestLink::New(fPath));
    return reader->Open("SELECT COUNT(*) AS N FROM QL_CLIENTE WHERE " + aWhere, "N").toInt();
  }
  // Returns a visible marker when nothing is raised, so a missing error appears in the failure
  // output instead of an empty text.
  static QString errorOf(const std::function<void()>& aWork) {
    try {
      aWork();
    } catch (const platform::Error& e) {
      return e.message();
    }
    return "(no error)";
  }

  QString fPath;
  std::shared_ptr<iQuarDAO> fDao;
};

TEST_F(QuarlinkDAO, InsertLeavesOutTheAutoIncNullsAndIgnoredAndReturnsTheKey) {
  TCliente c;
  c.CODIGO = 99;  // auto-increment: left out all the same
  c.NOME = "Ana";
  // An assigned null is left out of an INSERT, so OBS appears neither among the columns nor among
  // the values and the database stores its default, null.
  c.OBS.SetNull();
  c.ATIVO = 1;
  c.CALCULADO = "x";
  fDao->StartTransaction();
  EXPECT_EQ(fDao->Insert(c), 1);
  EXPECT_EQ(lines(), (QStringList{"INSERT INTO QL_CLIENTE", "(NOME,ATIVO) VALUES (:NOME,:ATIVO)"}));

  c.NOME = "Bia";
  // Adds RETURNING with the key column and gives back the key drawn by the trigger, not the 99
  // held by the object. The object is the same as before, with only the name changed.
  const int key = fDao->InsertReturning(c);
  EXPECT_EQ(lines(),
            (QStringList{"INSERT INTO QL_CLIENTE", "(NOME,ATIVO) VALUES (:NOME,:ATIVO)", "RETURNING CODIGO"}));
  // Read through the same DAO, because the row is not committed yet.
  EXPECT_EQ(fDao->Open("SELECT NOME FROM QL_CLIENTE WHERE CODIGO = " + QString::number(key), "NOME"), "Bia");
  EXPECT_NE(key, 99);
  fDao->Commit();
  EXPECT_EQ(count("CODIGO = 99"), 0);
  EXPECT_EQ(count("ATIVO = 1 AND OBS IS NULL"), 2);
}

TEST_F(QuarlinkDAO, InsertOfAnUnassignedRequiredPropertyFailsAndExecutesNothing) {
  TCliente c;
  c.ATIVO = 1;
  fDao->StartTransaction();
  // A property can be unassigned, null or filled. For a required one, INSERT refuses the
  // unassigned state before anything is sent; the count of 0 in the same transaction confirms it.
  EXPECT_EQ(errorOf([&] { fDao->Insert(c); }), "Campo NOME é obrigatório.");
  EXPECT_EQ(fDao->Open("SELECT COUNT(*) AS N FROM QL_CLIENTE", "N"), "0");
  // Assigned null: left out without a message.
  c.NOME.SetNull();
  EXPECT_EQ(fDao->Insert(c), 1);
  EXPECT_EQ(lines(), (QStringList{"INSERT INTO QL_CLIENTE", "(ATIVO) VALUES (:ATIVO)"}));
}

TEST_F(QuarlinkDAO, UpdateByKeyAssignsEveryAssignedPropertyAndBindsNulls) {
  fDao->StartTransaction();
  fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME, OBS, ATIVO) VALUES (1, 'Ana', 'obs', 1)");
  TCliente c;
  c.CODIGO = 1;
  c.NOME = "Ana Maria";
  c.OBS.SetNull();
  // The key stands in both SET and WHERE under one parameter name, so the single value 1 serves
  // both places. ATIVO was never assigned, so it is missing from SET and keeps its old value.
  EXPECT_EQ(fDao->Update(c), 1);
  EXPECT_EQ(lines(), (QStringList{"UPDATE QL_CLIENTE", " SET ", "CODIGO= :CODIGO", ",NOME= :NOME", ",OBS= :OBS",
                                  "WHERE ", "CODIGO= :CODIGO"}));
  // Unlike INSERT, an UPDATE must send the null, otherwise the old text 'obs' would remain.
  EXPECT_TRUE(fDao->Query()->ParamByName("OBS")->IsNull());
  fDao->Commit();
  EXPECT_EQ(count("CODIGO = 1 AND NOME = 'Ana Maria' AND OBS IS NULL AND ATIVO = 1"), 1);
}

TEST_F(QuarlinkDAO, UpdateWhereUsesTheCallersConditionAndItsParameters) {
  fDao->StartTransaction();
  fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME, ATIVO) VALUES (1, 'Ana', 1)");
  fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME, ATIVO) VALUES (2, 'Bia', 0)");
  TCliente c;
  c.OBS = "marcado";
  c.ATIVO = 1;
  // The caller's condition reuses the name :ATIVO, so the value 1 being assigned is also the value
  // searched for. Row 1 matches and row 2, with ATIVO 0, does not. The key is unassigned here;
  // this form does not require it.
  EXPECT_EQ(fDao->UpdateWhere(c, "ATIVO = :ATIVO"), 1);
  EXPECT_EQ(lines(), (QStringList{"UPDATE QL_CLIENTE", "SET ", "OBS= :OBS", ",ATIVO= :ATIVO", "WHERE ATIVO = :ATIVO"}));
  fDao->Commit();
  EXPECT_EQ(count("OBS = 'marcado'"), 1);
}

TEST_F(QuarlinkDAO, DeleteAsksIsNullForNullsAndBindsTheRest) {
  fDao->StartTransaction();
  fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME, ATIVO) VALUES (1, 'Ana', 1)");
  fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME, OBS, ATIVO) VALUES (2, 'Ana', 'obs', 1)");
  TCliente c;
  c.NOME = "Ana";
  c.OBS.SetNull();
  c.CALCULADO = "ignorado";
  // Each assigned property becomes a condition, joined by AND. In SQL a comparison with = NULL is
  // never true, so the null OBS has to be asked with IS NULL. Row 1 meets both conditions; row 2
  // has the same name but keeps its OBS and stays. The ignored property takes no part.
  EXPECT_EQ(fDao->Delete(c), 1);
  EXPECT_EQ(lines(), (QStringList{"DELETE FROM QL_CLIENTE ", "WHERE ", "NOME = :NOME", " AND OBS IS NULL "}));
  fDao->Commit();
  EXPECT_EQ(count("1=1"), 1);
  EXPECT_EQ(count("CODIGO = 2"), 1);
}

TEST_F(QuarlinkDAO, MessagesOfMissingValuesAndNothingRunsWithoutACondition) {
  fDao->StartTransaction();
  fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME, ATIVO) VALUES (1, 'Ana', 1)");
  // Each case must raise its message before a statement reaches the table. The row with code 1 is
  // read again after each one to prove that it still holds 'Ana'.
  struct Case {
    const char* what;
    std::function<void(iQuarDAO&)> work;
    QString message;
  };
  const Case cases[] = {
      {"update without key",
       [](iQuarDAO& d) {
         TCliente c;
         c.NOME = "x";
         d.Update(c);
       },
       "Informe a(s) chave(s) primária(s) para atualizar o registro"},
      {"update of a required property to null",
       [](iQuarDAO& d) {
         TCliente c;
         // The key is given, so the null in a required property is the only possible reason for
         // the refusal. Leaving that property unassigned would be allowed in an update.
         c.CODIGO = 1;
         c.NOME.SetNull();
         d.Update(c);
       },
       "O campo NOME não pode ser nulo."},
      {"update where with a required null",
       [](iQuarDAO& d) {
         TCliente c;
         c.NOME.SetNull();
         d.UpdateWhere(c, "CODIGO = 1");
       },
       "O campo NOME não pode ser nulo."},
      {"update where with a blank condition",
       [](iQuarDAO& d) {
         TCliente c;
         c.NOME = "x";
         // Tabs, blanks and line breaks alone count as no condition; otherwise the update would
         // reach every row.
         d.UpdateWhere(c, " \t\r\n ");
       },
       "Informe os parâmetros para atualização."},
      {"delete without any assigned property",
       [](iQuarDAO& d) {
         TCliente c;
         // An ignored property does not count as a condition, so this delete would have no WHERE
         // part at all and is refused.
         c.CALCULADO = "ignorado";
         d.Delete(c);
       },
       "Informe ao menos um campo para excluir o registro."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { c.work(*fDao); }), c.message) << c.what;
    EXPECT_EQ(fDao->Open("SELECT NOME FROM QL_CLIENTE WHERE CODIGO = 1", "NOME"), "Ana") << c.what;
  }
  // The database's own error for an insert without columns propagates.
  TCliente empty;
  // The null is left out and nothing else is assigned, so the INSERT has no columns. This case
  // gets past the DAO's own checks, hence the test expects db::Error and fixes no text.
  empty.NOME.SetNull();
  EXPECT_THROW(fDao->Insert(empty), db::Error);
}

TEST_F(QuarlinkDAO, ValuesOfEveryKindRoundTripWithTheirOwnTypes) {
  TTipos t;
  auto stream = std::make_shared<QBuffer>();
  // The length is given explicitly because the data contains a zero byte: five characters, the
  // zero and three more make 9. QBuffer accepts setData only while closed, so open comes
  // afterwards.
  stream->setData(QByteArray("fluxo\0bin", 9));
  stream->open(QIODevice::ReadOnly);
  const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
  const QByteArray bytes("\x00\xff\x10\r\n", 5);
  t.CODIGO = 1;
  t.INTEIRO = -2147483647;
  // Beyond the 32-bit range, so a detour through int would change the value.
  t.GRANDE = Q_INT64_C(5000000000123);
  // Five decimals, one more than a currency value keeps; rounding as currency would give 1.2346.
  t.REAL_ = 1.23456;
  t.DINHEIRO = db::Currency::fromRaw(12345678);  // 1234.5678
  t.QUANDO = when;
  t.TEXTO = QString::fromUtf8("Ação é ça");
  t.LOGICO = true;
  t.BYTES = bytes;
  t.FLUXO = stream;
  t.VARIANTE = QVariant(QString("variante"));
  fDao->StartTransaction();
  ASSERT_EQ(fDao->Insert(t), 1);
  // Reference to the query that ran the INSERT, used to inspect the types its parameters were
  // bound with before another statement takes its place.
  db::Query& q = fDao->Query()->Query();
  // Each value kept its own type: no 32-bit integers, no currency rounding of floats.
  EXPECT_EQ(q.paramByName("GRANDE").dataType(), db::FieldType::LargeInt);
  EXPECT_EQ(q.paramByName("REAL_").dataType(), db::FieldType::Float);
  EXPECT_EQ(q.paramByName("DINHEIRO").dataType(), db::FieldType::Currency);
  EXPECT_EQ(q.paramByName("LOGICO").dataType(), db::FieldType::Boolean);
  EXPECT_EQ(q.paramByName("QUANDO").dataType(), db::FieldType::DateTime);
  EXPECT_EQ(q.paramByName("FLUXO").dataType(), db::FieldType::Blob);
  fDao->Commit();

  // A second DAO on its own link reads the row back, so the comparison covers what was committed
  // and not what the writer still holds.
  auto reader = TQuarDAO::NewOn(TTestLink::New(fPath));
  auto r = reader->Open("SELECT * FROM QL_TIPOS WHERE CODIGO = 1");
  EXPECT_EQ(r->FieldByName("INTEIRO")->_GetInteger(), -2147483647);
  EXPECT_EQ(r->Query().fieldByName("GRANDE").asLargeInt(), Q_INT64_C(5000000000123));
  EXPECT_DOUBLE_EQ(r->FieldByName("REAL_")->_GetFloat(), 1.23456);
  EXPECT_EQ(r->FieldByName("DINHEIRO")->_GetCurrency(), db::Currency::fromRaw(12345678));
  EXPECT_EQ(r->FieldByName("QUANDO")->_GetDateTime(), when);
  EXPECT_EQ(r->FieldByName("TEXTO")->_GetString(), QString::fromUtf8("Ação é ça"));
  EXPECT_TRUE(r->FieldByName("LOGICO")->_GetBoolean());
  EXPECT_EQ(r->Query().fieldByName("BYTES").asBytes(), bytes);
  EXPECT_EQ(r->Query().fieldByName("FLUXO").asBytes(), QByteArray("fluxo\0bin", 9));
  EXPECT_EQ(r->FieldByName("VARIANTE")->_GetString(), "variante");
  // Ends the reading side before the same row is updated through fDao; the reader opens the row
  // again after that commit.
  reader->RollBack();

  // An update by key with other values and nulls.
  TTipos u;
  u.CODIGO = 1;
  u.GRANDE = Q_INT64_C(-9000000000000);
  u.REAL_ = 0.000123456;
  u.LOGICO = false;
  u.TEXTO.SetNull();
  // The same property now carries a 64-bit integer instead of a text. The type follows the value
  // held, and the VARCHAR column gives it back as "7".
  u.VARIANTE = QVariant(Q_INT64_C(7));
  fDao->StartTransaction();
  EXPECT_EQ(fDao->Update(u), 1);
  fDao->Commit();
  r = reader->Open("SELECT * FROM QL_TIPOS WHERE CODIGO = 1");
  EXPECT_EQ(r->Query().fieldByName("GRANDE").asLargeInt(), Q_INT64_C(-9000000000000));
  EXPECT_DOUBLE_EQ(r->FieldByName("REAL_")->_GetFloat(), 0.000123456);
  EXPECT_FALSE(r->FieldByName("LOGICO")->_GetBoolean());
  EXPECT_TRUE(r->FieldByName("TEXTO")->IsNull());
  EXPECT_EQ(r->FieldByName("VARIANTE")->_GetString(), "7");
  EXPECT_EQ(r->FieldByName("INTEIRO")->_GetInteger(), -2147483647);  // unassigned: untouched
  reader->RollBack();
}

TEST_F(QuarlinkDAO, AValueOfAKindThatCannotBeBoundIsRefused) {
  TTipos t;
  t.CODIGO = 1;
  // A list has no matching parameter type. The message names both the property and the Qt type,
  // and the count afterwards shows that no row was written.
  t.VARIANTE = QVariant(QStringList{"a", "b"});
  fDao->StartTransaction();
  EXPECT_EQ(errorOf([&] { fDao->Insert(t); }), "O campo VARIANTE tem um valor de tipo não suportado (QStringList).");
  EXPECT_EQ(fDao->Open("SELECT COUNT(*) AS N FROM QL_TIPOS", "N"), "0");
}

TEST_F(QuarlinkDAO, APropertyThatIsNoNullableCountsAsAssignedAndNull) {
  // OBS has no value behind it, only a null pointer. It is treated as assigned and null: Update
  // writes NULL into it, and Delete asks for OBS IS NULL.
  struct TSemValor final : public TTable {
    Nullable<int> CODIGO;
    std::vector<TTableName> TableAttributes() const override { return {TTableName("QL_CLIENTE")}; }
    std::vector<TProperty> Properties() const override {
      return {{"CODIGO", &CODIGO, {Attr::PK()}}, {"OBS", nullptr, {}}};
    }
  } e;
  e.CODIGO = 5;
  fDao->StartTransaction();
  fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME, OBS) VALUES (5, 'x', 'y')");
  EXPECT_EQ(fDao->Update(e), 1);
  EXPECT_EQ(fDao->Open("SELECT COUNT(*) AS N FROM QL_CLIENTE WHERE OBS IS NULL", "N"), "1");
  // Depends on the update above: the row began with OBS 'y' and would not have matched until that
  // was set to null.
  EXPECT_EQ(fDao->Delete(e), 1);
  EXPECT_EQ(lines(), (QStringList{"DELETE FROM QL_CLIENTE ", "WHERE ", "CODIGO = :CODIGO", " AND OBS IS NULL "}));
}

TEST_F(QuarlinkDAO, WritesInsideOneTransactionCommitOrRollBackTogether) {
  EXPECT_FALSE(fDao->InTransaction());
  TCliente a;
  a.NOME = "A";
  TCliente b;
  b.NOME = "B";
  fDao->StartTransaction();
  EXPECT_TRUE(fDao->InTransaction());
  fDao->Insert(a);
  fDao->Insert(b);
  EXPECT_EQ(count("1=1"), 0);  // not yet visible elsewhere
  // One rollback removes both inserts, which shows that neither was committed on its own.
  fDao->RollBack();
  EXPECT_FALSE(fDao->InTransaction());
  EXPECT_EQ(count("1=1"), 0);

  fDao->StartTransaction();
  // The same objects can be inserted again, since the key is left to the trigger and is not taken
  // from them.
  fDao->Insert(a);
  fDao->Insert(b);
  fDao->Commit();
  EXPECT_EQ(count("NOME IN ('A', 'B')"), 2);
}

TEST_F(QuarlinkDAO, OpenExecSqlAndCloseQuery) {
  fDao->StartTransaction();
  EXPECT_EQ(fDao->ExecSQL("INSERT INTO QL_CLIENTE (CODIGO, NOME) VALUES (7, 'Sete')"), 1);
  // The text must be complete before its parameter is filled, because ParamByName looks up a name
  // in the current statement. ExecSQL and Open without arguments run whatever text the query
  // holds.
  fDao->Query()->SQL()->Clear().Add("UPDATE QL_CLIENTE SET NOME = :NOME WHERE CODIGO = 7");
  fDao->Query()->ParamByName("NOME")->_SetString("SETE");
  EXPECT_EQ(fDao->ExecSQL(), 1);
  fDao->Query()->SQL()->Clear().Add("SELECT NOME FROM QL_CLIENTE WHERE CODIGO = 7");
  EXPECT_EQ(fDao->Open()->FieldByName("NOME")->_GetString(), "SETE");
  EXPECT_EQ(fDao->Open("SELECT CODIGO FROM QL_CLIENTE")->FieldByName("CODIGO")->_GetInteger(), 7);
  // Closes the result and empties the SQL text, but leaves the transaction as it was.
  fDao->CloseQuery();
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_FALSE(fDao->Query()->Query().active());
  EXPECT_TRUE(fDao->InTransaction());  // the DAO never commits or rolls back by itself
}

// The constructors open their connection through the Quarlink factory (settings file and
// settings of a program folder, databases on the private server).
class QuarlinkDAOConnections : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    // A fatal failure in SetUp skips the test body, while TearDown still runs and clears the
    // environment.
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }
  conntest::Env env;
};

TEST_F(QuarlinkDAOConnections, ConnectAsThePrivilegedAccountAKindOrAUser) {
  const QString currentUser = "SELECT CURRENT_USER AS U FROM RDB$DATABASE";
  // Without arguments the DAO connects as the privileged account. The look into RDB$RELATIONS then
  // tells the databases apart: USUARIOS is expected in the main one, PROCESSOS_PASTAVIRTUAL in the
  // one opened for Ged.
  auto dao = TQuarDAO::New();
  EXPECT_EQ(dao->Open(currentUser, "U"), "SYSDBA");
  EXPECT_EQ(dao->Open("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'USUARIOS'", "N"), "1");

  auto ged = TQuarDAO::New(TTypeConnection::Ged);
  EXPECT_EQ(ged->Open("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PROCESSOS_PASTAVIRTUAL'", "N"),
            "1");

  const QString user = conntest::uniqueUser("QLDAO");
  env.forget(user);
  // The user must be registered with a password before New(user), since the connection is made
  // under that name; the server's CURRENT_USER confirms it.
  env.addUsuario(900, user, "Usuario Dao", "senhaDao1");
  auto asUser = TQuarDAO::New(user);
  EXPECT_EQ(asUser->Open(currentUser, "U"), user);

  EXPECT_THROW(TQuarDAO::New(QString()), platform::Error);  // no stored password to restore
}

}  // namespace
