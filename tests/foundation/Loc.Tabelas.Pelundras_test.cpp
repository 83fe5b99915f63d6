// Locator of the notices service's requests: SELECT shape, status filter as bound values,
// the selection and sequence columns, raising without callbacks.
#include "foundation/Loc.Tabelas.Pelundras.h"

#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

// Four rows in which STATUS 1 occurs twice, so a filter on 0 and 1 must give three rows and leave
// out row 12. The base SetUp has to run first, because exec works on the environment it prepares.
class LocTabelasPelundras : public loctest::LocFixture {
protected:
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID, STATUS) VALUES (10, 'A', 0)"),
          QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID, STATUS) VALUES (11, 'B', 1)"),
          QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID, STATUS) VALUES (12, 'C', 2)"),
          QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID, STATUS) VALUES (13, 'D', 1)")});
  }
};

TEST_F(LocTabelasPelundras, WithoutFiltersEveryRowInTheDefaultColumns) {
  auto loc = std::make_shared<TLocTabelasPelundras>(QString());
  std::shared_ptr<iQuarDataSet> table;
  // Executar receives an empty pointer here and fills it, so table can be used right after the
  // call.
  loc->Executar(table);
  EXPECT_EQ(loc->Sql(), QStringLiteral(
                            "SELECT PELUNDRAS.CODIGO, PELUNDRAS.TIPO, PELUNDRAS.ID, PELUNDRAS.NRO_LOTE, PELUNDRAS.STATUS, "
                            "PELUNDRAS.COD_USUARIO, PELUNDRAS.DATA_INC, PELUNDRAS.COD_DADOS, PELUNDRAS.CAMINHO, "
                            "PELUNDRAS.CAMINHO_JSON, PELUNDRAS.COD_INTIMACAO, PELUNDRAS.SISTEMA_JUDICIARIO, "
                            "PELUNDRAS.COD_DOC, PELUNDRAS.TRIBUNAL, PELUNDRAS.COD_INTERCOMUNICACAO, "
                            "PELUNDRAS.COD_CITACAO FROM PELUNDRAS"));
  EXPECT_EQ(table->DataSet().fieldCount(), 16);
  EXPECT_EQ(table->RecordCount(), 4);
}

TEST_F(LocTabelasPelundras, StatusesAreBoundOncePerDistinctValue) {
  auto loc = std::make_shared<TLocTabelasPelundras>(QString());
  std::shared_ptr<iQuarDataSet> table;
  // The repeated 0 adds no third parameter: 0, 1, 0 becomes :STATUS0 and :STATUS1, and the rows
  // with status 0 or 1 are 10, 11 and 13.
  loc->SetAddFields(QStringLiteral("PELUNDRAS.CODIGO")).SetListaStatus(0).SetListaStatus(1).SetListaStatus(0).Executar(table);
  EXPECT_EQ(loc->Sql(), QStringLiteral("SELECT PELUNDRAS.CODIGO FROM PELUNDRAS WHERE PELUNDRAS.STATUS IN (:STATUS0, :STATUS1)"));
  // The SELECT has no ORDER BY, so the result is indexed by CODIGO before its rows are compared in
  // order.
  table->SetIndexFieldNames(QStringLiteral("CODIGO"));
  EXPECT_EQ(column(*table, QStringLiteral("CODIGO")), (QStringList{"10", "11", "13"}));
}

TEST_F(LocTabelasPelundras, SelectionAndSequenceColumnsComeFirst) {
  std::shared_ptr<iQuarDataSet> table;
  // The factory and the locator are temporaries that end with this statement; the result outlives
  // them through table.
  TLocTabelasController::New(QString())
      ->Pelundras()
      ->SetAddCampoAtivo(true)
      .SetAddCampoIdSeq(true)
      .SetAddFields(QStringLiteral("ID"))
      .Executar(table);
  // Both added columns stand before the requested field, ATIVO ahead of ID_SEQ.
  EXPECT_EQ(table->DataSet().fieldNames(), (QStringList{"ATIVO", "ID_SEQ", "ID"}));
  EXPECT_EQ(table->DataSet().fieldByName(QStringLiteral("ATIVO")).type(), db::FieldType::Integer);
  table->SetIndexFieldNames(QStringLiteral("ID_SEQ"));
  // ID_SEQ numbers the four rows from 1, while ATIVO starts at 0 in each of them.
  EXPECT_EQ(column(*table, QStringLiteral("ID_SEQ")), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(column(*table, QStringLiteral("ATIVO")), (QStringList{"0", "0", "0", "0"}));

  std::shared_ptr<iQuarDataSet> other;
  // With ID_SEQ requested alone, ATIVO is absent and the sequence column takes the first place.
  TLocTabelasController::New(QString())->Pelundras()->SetAddCampoIdSeq(true).SetAddFields(QStringLiteral("ID")).Executar(other);
  EXPECT_EQ(other->DataSet().fieldNames(), (QStringList{"ID_SEQ", "ID"}));
}

TEST_F(LocTabelasPelundras, FailureRaisesWithoutCallingBack) {
  int calls = 0;
  // errorOf gives an empty text when nothing is raised, so the prefix check below also fails if
  // the error gets lost.
  const QString text = loctest::errorOf([&] {
    std::shared_ptr<iQuarDataSet> table;
    TLocTabelasController::New(QString())
        ->Pelundras()
        ->EvMsg([&](TTipoMsg, const QString&) { return ++calls, true; })
        .EvMsgServico([&](TTipoMsg, const QString&, const QString&, int) { return ++calls, true; })
        .SetAddFields(QStringLiteral("NAO_EXISTE"))
        .Executar(table);
  });
  EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao executar o comando TLocTabelasPelundras.Executar:\r\n")))
      << text.toStdString();
  // Both callbacks add to the same counter, so zero means that neither was called: the caller
  // learns of the failure by the exception alone.
  EXPECT_EQ(calls, 0);
}

}  // namespace
