// Locator of the AI classification lots: the lot-code list, the executing user's inner join,
// the status text and the sequence filter.
#include "foundation/Loc.Tabelas.IALotes.h"

#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

class LocTabelasIALotes : public loctest::LocFixture {
protected:
  // Lot 8 names user 99, who does not exist, and lot 7 has sequence 4, which has no status text.
  // The other lots are ordinary rows with the sequences 0, 2 and 3.
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (1, 'ADMIN', 'ADMIN', 1)"),
          QStringLiteral("INSERT INTO IA_LOTES (CODIGO, GUID, COD_USUARIO_EXEC, SEQUENCIA_EXEC) VALUES (3, 'g3', 1, 0)"),
          QStringLiteral("INSERT INTO IA_LOTES (CODIGO, GUID, COD_USUARIO_EXEC, SEQUENCIA_EXEC) VALUES (5, 'g5', 1, 2)"),
          QStringLiteral("INSERT INTO IA_LOTES (CODIGO, GUID, COD_USUARIO_EXEC, SEQUENCIA_EXEC) VALUES (7, 'g7', 1, 4)"),
          QStringLiteral("INSERT INTO IA_LOTES (CODIGO, GUID, COD_USUARIO_EXEC, SEQUENCIA_EXEC) VALUES (8, 'g8', 99, 1)"),
          QStringLiteral("INSERT INTO IA_LOTES (CODIGO, GUID, COD_USUARIO_EXEC, SEQUENCIA_EXEC) VALUES (9, 'g9', 1, 3)")});
  }
  // Executar returns an error text here, so an empty string means success. The sort by CODIGO lets
  // the tests compare rows by position.
  std::shared_ptr<iQuarDataSet> run(iLocTabelasIALotes& aLoc) {
    std::shared_ptr<iQuarDataSet> table;
    EXPECT_EQ(aLoc.Executar(table), QString());
    table->SetIndexFieldNames(QStringLiteral("CODIGO"));
    return table;
  }
};

TEST_F(LocTabelasIALotes, LotCodesAccumulateAndIgnoreWhatIsNoPositiveNumber) {
  auto loc = TLocTabelasController::New(QString())->IALotes();
  // "x" and "-2" are dropped and the second 5 is ignored, which leaves 3 and 5; bad entries raise
  // nothing.
  loc->SetCodigosLote(QStringLiteral("3, 5,x,5,-2"));
  EXPECT_EQ(column(*run(*loc), QStringLiteral("CODIGO")), (QStringList{"3", "5"}));

  auto more = std::make_shared<TLocTabelasIALotes>(QString());
  // The second call adds to the first instead of replacing it. The three parameters in the SQL,
  // for 3, 5 and 7, show that the repeated 5 was removed before the statement was built.
  more->SetCodigosLote(QStringLiteral("3, 5,x,5,-2")).SetCodigosLote(QStringLiteral("7"));
  EXPECT_EQ(column(*run(*more), QStringLiteral("CODIGO")), (QStringList{"3", "5", "7"}));
  EXPECT_TRUE(more->Sql().endsWith(QStringLiteral(
      "INNER JOIN USUARIOS ON (IA_LOTES.COD_USUARIO_EXEC = USUARIOS.CODIGO) WHERE IA_LOTES.CODIGO IN (:CODIGO0, "
      ":CODIGO1, :CODIGO2)")))
      << more->Sql().toStdString();
}

TEST_F(LocTabelasIALotes, EveryLotOfAKnownUserWithItsStatusText) {
  auto loc = TLocTabelasController::New(QString())->IALotes();
  auto table = run(loc->SetAddCampoAtivo(true));
  // Lot 8 is missing because the inner join finds no user 99; a lot without a known user is never
  // listed.
  EXPECT_EQ(column(*table, QStringLiteral("CODIGO")), (QStringList{"3", "5", "7", "9"}));
  // The CASE yields the longest constant's CHAR length; the cast keeps the padding.
  QStringList status = column(*table, QStringLiteral("STATUS"));
  // Trimming removes the padding; without it "2 = Enviado" would still carry the blanks that bring
  // it to the length of the longest text.
  for (QString& s : status) s = s.trimmed();
  EXPECT_EQ(status, (QStringList{"0 = Gerando", "2 = Enviado", "", "3 = Finalizado"}));
  // The column joins the user's code and name with a dash, here 1 and ADMIN.
  EXPECT_EQ(column(*table, QStringLiteral("USUARIO")).first(), QStringLiteral("1-ADMIN"));
  EXPECT_EQ(table->DataSet().field(0).name(), QStringLiteral("ATIVO"));
  // In the list above a null STATUS looks like an empty text, so the cursor is moved to lot 7 to
  // ask the field itself.
  ASSERT_TRUE(table->Locate(QStringLiteral("CODIGO"), 7, {}));
  EXPECT_TRUE(table->DataSet().fieldByName(QStringLiteral("STATUS")).isNull());
  // The first field is ATIVO, checked above, so mid(1) compares the rest.
  EXPECT_EQ(table->DataSet().fieldNames().mid(1),
            (QStringList{"CODIGO", "GUID", "QTD", "USUARIO", "STATUS", "PROCESSAMENTO_BLOQUEADO", "TIPO_PROCESSAMENTO",
                         "IMEDIATO", "DATA_INICIO", "DATA_FIM", "JSON_RETORNO", "COD_USUARIO", "DATA_INC"}));

  auto sequence = TLocTabelasController::New(QString())->IALotes();
  // Sequence 2 belongs to lot 5 alone. A new locator is used because the filters set on one add
  // up.
  sequence->SetSequenciaExec(2);
  EXPECT_EQ(column(*run(*sequence), QStringLiteral("CODIGO")), (QStringList{"5"}));
}

TEST_F(LocTabelasIALotes, FailureRaisesByTheErrorRule) {
  // Here the error leaves Executar as an exception, so the test catches its text with errorOf
  // instead of reading a returned message.
  const QString text = loctest::errorOf([] {
    std::shared_ptr<iQuarDataSet> table;
    TLocTabelasController::New(QString())->IALotes()->SetUser(QStringLiteral("NINGUEM")).Executar(table);
  });
  EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao executar o comando TLocTabelasIALotes.Executar:\r\n")))
      << text.toStdString();
}

}  // namespace
