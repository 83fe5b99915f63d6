// The database chooser: the choice of database, positional parameters (missing ones null, extra
// ones refused), the caller's table replaced and the error prefixes.
#include "foundation/Ostrilo.BancosDados.h"

#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

// The names are inserted as B, C, A, so sorting by name differs from the order of the codes, and C
// is the one inactive user.
class OstriloBancosDados : public loctest::LocFixture {
protected:
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (1, 'B', 'B', 1)"),
          QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (2, 'C', 'C', 0)"),
          QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (3, 'A', 'A', 1)")});
  }
  // Counterpart of LocFixture::column for a bare MemTable. It moves the table's cursor and leaves
  // it at the end.
  static QStringList col(db::MemTable& t, const QString& aField) {
    QStringList values;
    for (t.first(); !t.eof(); t.next()) values << t.fieldByName(aField).asString();
    return values;
  }
};

TEST_F(OstriloBancosDados, ActiveUsersByABoundParameter) {
  auto chooser = TOstriloBancosDados::New(QString());
  // The second pointer keeps the first table alive, so its address cannot be reused and the
  // comparison after the call proves that a new object was put into table.
  auto old = std::make_shared<db::MemTable>();
  std::shared_ptr<db::MemTable> table = old;
  EXPECT_TRUE(chooser->SetQuarnel().LocDataSet(
      table,
      QStringLiteral("SELECT US.CODIGO, US.USERNAME, US.USER_BANCO, US.SENHA FROM USUARIOS US WHERE US.ATIVO = :ATIVO "
                     "ORDER BY US.USERNAME"),
      {1}));
  EXPECT_NE(table, old);
  // The value 1 fills :ATIVO, which drops C, and ORDER BY turns the remaining B and A around.
  EXPECT_EQ(col(*table, QStringLiteral("USERNAME")), (QStringList{"A", "B"}));

  // The choice stays for the next call.
  EXPECT_TRUE(chooser->LocDataSet(table, QStringLiteral("SELECT COUNT(*) AS QTD FROM USUARIOS")));
  EXPECT_EQ(col(*table, QStringLiteral("QTD")), QStringList{"3"});
}

TEST_F(OstriloBancosDados, ValuesBindByPositionOfFirstAppearance) {
  // The statement has three placeholders but two distinct names, so it takes two values: the first
  // fills both uses of :A and the second fills :B. The casts give the parameters a type, which the
  // server cannot derive from a bare parameter in a select list.
  const QString sql = QStringLiteral(
      "SELECT CAST(:A AS INTEGER) AS X, CAST(:A AS INTEGER) AS Y, CAST(:B AS VARCHAR(10)) AS Z FROM RDB$DATABASE");
  auto chooser = TOstriloBancosDados::New(QString());
  chooser->SetQuarnel();
  std::shared_ptr<db::MemTable> table;
  EXPECT_TRUE(chooser->LocDataSet(table, sql, {7, QStringLiteral("sete")}));
  EXPECT_EQ(table->fieldByName(QStringLiteral("Y")).asInteger(), 7);
  EXPECT_EQ(table->fieldByName(QStringLiteral("Z")).asString(), QStringLiteral("sete"));

  // One value for two parameters is accepted: X and Y get 7, and :B is bound as null.
  EXPECT_TRUE(chooser->LocDataSet(table, sql, {7}));
  EXPECT_TRUE(table->fieldByName(QStringLiteral("Z")).isNull());

  EXPECT_EQ(loctest::errorOf([&] { chooser->LocDataSet(table, sql, {1, 2, 3}); }),
            QStringLiteral("Erro ao executar o comando TOstriloBancosDados.LocDataSet-Params:\r\n"
                           "Foram informados 3 valores para os 2 parâmetros do comando SQL."));
  // The previous call left an open table here. After the refusal the pointer holds a closed one,
  // so the replacement happens before the values are counted.
  EXPECT_TRUE(table && !table->active());
}

TEST_F(OstriloBancosDados, ErrorsCarryTheirPrefixOnce) {
  auto old = std::make_shared<db::MemTable>();
  std::shared_ptr<db::MemTable> table = old;
  // Without SetQuarnel or SetQuarnelGed the call stops while connecting. Comparing the whole text
  // shows that the outer LocDataSet adds no second prefix.
  const QString none = loctest::errorOf([&] { TOstriloBancosDados::New(QString())->LocDataSet(table, QStringLiteral("SELECT 1 FROM RDB$DATABASE")); });
  EXPECT_EQ(none, QStringLiteral("Erro ao executar o comando TOstriloBancosDados.Conectar:\r\n"
                                 "Informe o tipo de conexão \"SetQuarnel\" ou \"SetQuarnelGed\""));
  EXPECT_EQ(table, old);  // the failure came before the table was replaced

  // A statement that the server rejects gets the prefix of a later step, ending in "- 1"; the
  // server's own text follows and is not compared.
  const QString sql = loctest::errorOf(
      [&] { TOstriloBancosDados::New(QString())->SetQuarnel().LocDataSet(table, QStringLiteral("SELECT NADA FROM USUARIOS")); });
  EXPECT_TRUE(sql.startsWith(QStringLiteral("Erro ao executar o comando TOstriloBancosDados.LocDataSet - 1:\r\n")))
      << sql.toStdString();
}

TEST_F(OstriloBancosDados, DocumentDatabase) {
  // The row goes into the document database, not into the main one that exec in the fixture fills.
  env.exec(QStringLiteral("INSERT INTO PROCESSOS_PASTAVIRTUAL (CODIGO, ASSINADO) VALUES (1, 'S')"), {}, env.gedDb);
  std::shared_ptr<db::MemTable> table;
  // No account named QUALQUER is created in this test, yet the call succeeds, so opening the
  // document database does not depend on that user name existing.
  EXPECT_TRUE(TOstriloBancosDados::New(QStringLiteral("QUALQUER"))
                  ->SetQuarnelGed()
                  .LocDataSet(table, QStringLiteral("SELECT CODIGO, ASSINADO FROM PROCESSOS_PASTAVIRTUAL")));
  EXPECT_EQ(col(*table, QStringLiteral("ASSINADO")), QStringList{"S"});
}

}  // namespace
