// Locator of the client organisation row: SELECT shape, rows above code 0, the caller's table
// kept or created, the raising error style and the database user's road.
#include "foundation/Loc.Tabelas.Usuario.h"

#include "foundation/Loc.Tabelas.Controller.h"
#include "foundation/Quarlink.DataSet.Factory.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

// Leading SQL comment that names this test and the locator class. The checks below expect it
// directly before SELECT, so a change in either name has to be repeated here.
const QString kComentario = QStringLiteral("/* foundation_Loc_Tabelas_Usuario_test : TLocTabelasUsuario */");

// Codes 0 and -1 lie just outside the locator's fixed condition CODIGO > 0, while 1 and 2 lie
// inside it. Expected results therefore hold two rows out of four.
class LocTabelasUsuario : public loctest::LocFixture {
protected:
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO USUARIO (CODIGO, NOME, CNPJ) VALUES (0, 'Zero', '0')"),
          QStringLiteral("INSERT INTO USUARIO (CODIGO, NOME, CNPJ) VALUES (-1, 'Negativo', '-1')"),
          QStringLiteral("INSERT INTO USUARIO (CODIGO, NOME, CNPJ, CIDADE) VALUES (1, 'Escritório Modelo', "
                         "'12.345.678/0001-90', 'São Paulo')"),
          QStringLiteral("INSERT INTO USUARIO (CODIGO, NOME, CNPJ) VALUES (2, 'Filial', '98.765.432/0001-10')")});
  }
};

TEST_F(LocTabelasUsuario, ChosenColumnsOfEveryRowAboveCodeZero) {
  auto loc = std::make_shared<TLocTabelasUsuario>(QString());
  std::shared_ptr<iQuarDataSet> table;
  // No filter is set, yet the SQL still carries the condition on CODIGO. SetFields replaces the
  // default column list, and the names appear in the SELECT as they were given, without a table
  // prefix.
  const TResLocTabelas res = loc->SetFields(QStringLiteral("CODIGO, NOME, CNPJ")).Executar(table);
  EXPECT_EQ(loc->Sql(), kComentario + QStringLiteral(" SELECT CODIGO, NOME, CNPJ FROM USUARIO WHERE USUARIO.CODIGO > 0"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->DataSet().fieldNames(), (QStringList{"CODIGO", "NOME", "CNPJ"}));
  EXPECT_EQ(column(*table, QStringLiteral("NOME")), (QStringList{"Escritório Modelo", "Filial"}));
  // A successful run leaves the result record blank, including Tempo, which the
  // TLocTabelasUsuarios locator fills with an elapsed time.
  EXPECT_FALSE(res.Erro);
  EXPECT_TRUE(res.Msg.isEmpty());
  EXPECT_TRUE(res.Tempo.isEmpty());
  EXPECT_TRUE(res.Movimentacao.isEmpty());
}

TEST_F(LocTabelasUsuario, DefaultColumnsFillTheCallersOwnTable) {
  // The caller's table starts with a foreign structure, one column VELHO and one row with 7, so
  // the run has to drop both the old fields and the old data.
  std::shared_ptr<iQuarDataSet> table = TQuarDataset::New(TTypeComponent::tpFireDAC)->DataSet();
  table->FieldDefs()->Add(QStringLiteral("VELHO"), db::FieldType::Integer, 0);
  table->CreateDataSet();
  table->Append();
  table->FieldByName(QStringLiteral("VELHO"))->_SetInteger(7);
  table->Post();
  // Kept only to compare identity: Executar must fill the object it was given and not put another
  // one into the pointer.
  const iQuarDataSet* before = table.get();

  auto loc = std::make_shared<TLocTabelasUsuario>(QString());
  loc->Executar(table);
  EXPECT_EQ(table.get(), before);
  // The default list has 41 columns, so the last valid index is 40; checking both ends catches a
  // column lost or added at either side.
  EXPECT_EQ(table->DataSet().fieldCount(), 41);
  EXPECT_EQ(table->DataSet().field(0).name(), QStringLiteral("CODIGO"));
  EXPECT_EQ(table->DataSet().field(40).name(), QStringLiteral("HABITANTES_IBGE"));
  EXPECT_FALSE(table->FindField(QStringLiteral("VELHO")));
  EXPECT_EQ(column(*table, QStringLiteral("CODIGO")), (QStringList{"1", "2"}));
  EXPECT_TRUE(loc->Sql().startsWith(kComentario + QStringLiteral(" SELECT USUARIO.CODIGO, USUARIO.NOME, USUARIO.ENDERECO,")));
  EXPECT_TRUE(loc->Sql().endsWith(QStringLiteral(
      "USUARIO.ASSINAR_XML, USUARIO.HABITANTES_IBGE FROM USUARIO WHERE USUARIO.CODIGO > 0")));
}

TEST_F(LocTabelasUsuario, FailuresRaiseByTheErrorRuleAndCallNoCallback) {
  const QString prefix = QStringLiteral("Erro ao executar o comando TLocTabelasUsuario.Executar:\r\n");
  int calls = 0;
  // Builds a new factory and locator for each call, so the first failure leaves nothing behind for
  // the second. The calls counter is shared by both runs.
  auto run = [&](const QString& aFields) {
    return loctest::errorOf([&] {
      std::shared_ptr<iQuarDataSet> table;
      TLocTabelasController::New(QString())
          ->Usuario()
          ->EvMsg([&](TTipoMsg, const QString&) { return ++calls, true; })
          .SetFields(aFields)
          .Executar(table);
    });
  };
  // NAO_EXISTE has the form of a column name, so the list is accepted and the failure comes from
  // the database. Its wording is not fixed here; the test asks only for the prefix and the name.
  const QString unknown = run(QStringLiteral("CODIGO, NAO_EXISTE"));
  EXPECT_TRUE(unknown.startsWith(prefix)) << unknown.toStdString();
  EXPECT_TRUE(unknown.contains(QStringLiteral("NAO_EXISTE")));

  // A list that is not a plain column list never reaches the database.
  const QString injected = run(QStringLiteral("CODIGO FROM RDB$USERS"));
  // Compared as a whole, since the complete text comes from the program: the prefix, the refused
  // list in quotes and the accepted forms.
  EXPECT_EQ(injected, prefix + QStringLiteral("Lista de campos inválida: \"CODIGO FROM RDB$USERS\". Informe somente "
                                              "nomes de colunas separados por vírgula (COLUNA, TABELA.COLUNA, "
                                              "COLUNA AS APELIDO ou *)."));
  EXPECT_EQ(calls, 0);
}

TEST_F(LocTabelasUsuario, ReadsAsTheFactorysDatabaseUser) {
  const QString user = conntest::uniqueUser(QStringLiteral("LU"));
  env.forget(user);
  env.addUsuario(40, user, QStringLiteral("Usuário Localizador"), QStringLiteral("loc1"));
  // The locator connects as this user, who needs the right to read USUARIO before the SELECT can
  // succeed.
  env.exec(QStringLiteral("GRANT SELECT ON USUARIO TO ") + user);
  std::shared_ptr<iQuarDataSet> table;
  // CURRENT_USER is evaluated by the server, so the answer shows which account really connected.
  // Two rows have a code above 0, hence the name appears twice. The item also uses the AS form
  // that the column list check accepts.
  TLocTabelasController::New(user)->Usuario()->SetFields(QStringLiteral("CODIGO, CURRENT_USER AS QUEM")).Executar(table);
  EXPECT_EQ(column(*table, QStringLiteral("QUEM")), (QStringList{user, user}));
}

}  // namespace
