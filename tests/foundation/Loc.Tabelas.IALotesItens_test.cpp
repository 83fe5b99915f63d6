// Locator of the items of an AI lot with their notice texts.
#include "foundation/Loc.Tabelas.IALotesItens.h"

#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

class LocTabelasIALotesItens : public loctest::LocFixture {};

TEST_F(LocTabelasIALotesItens, ItemsOfTheLotJoinedWithTheirTexts) {
  // Only items 10 and 11 qualify: item 12 belongs to lot 4, and item 13 points to text 77, which
  // does not exist, so the join drops it.
  exec({QStringLiteral("INSERT INTO IA_TEOR (CODIGO, TABELA, TEXTO) VALUES (1, 'INTIMACOES', 'Intime-se.')"),
        QStringLiteral("INSERT INTO IA_TEOR (CODIGO, TABELA, TEXTO) VALUES (2, 'CITACOES', 'Cite-se.')"),
        QStringLiteral("INSERT INTO IA_LOTES_ITENS (CODIGO, COD_IA_LOTES, COD_IA_TEOR, LINE) VALUES (10, 3, 1, 1)"),
        QStringLiteral("INSERT INTO IA_LOTES_ITENS (CODIGO, COD_IA_LOTES, COD_IA_TEOR, LINE) VALUES (11, 3, 2, 2)"),
        QStringLiteral("INSERT INTO IA_LOTES_ITENS (CODIGO, COD_IA_LOTES, COD_IA_TEOR, LINE) VALUES (12, 4, 1, 1)"),
        QStringLiteral("INSERT INTO IA_LOTES_ITENS (CODIGO, COD_IA_LOTES, COD_IA_TEOR, LINE) VALUES (13, 3, 77, 3)")});
  auto loc = std::make_shared<TLocTabelasIALotesItens>(QString());
  std::shared_ptr<iQuarDataSet> table;
  loc->SetCodLote(3).SetTabela(QStringLiteral("INTIMACOES")).Executar(table);
  table->SetIndexFieldNames(QStringLiteral("CODIGO"));
  // Item 11 is expected although its text is stored under CITACOES: the name given to SetTabela
  // does not narrow the rows, and the WHERE below tests the lot alone.
  EXPECT_EQ(column(*table, QStringLiteral("CODIGO")), (QStringList{"10", "11"}));
  EXPECT_EQ(column(*table, QStringLiteral("TEXTO")), (QStringList{"Intime-se.", "Cite-se."}));
  // The field order is part of the check, with the item's columns ahead of TABELA and TEXTO from
  // the joined text.
  EXPECT_EQ(table->DataSet().fieldNames(),
            (QStringList{"CODIGO", "COD_IA_LOTES", "COD_IA_TEOR", "LINE", "COD_USUARIO", "DATA_INC", "TABELA", "TEXTO",
                         "CLASSIFICAR", "COD_TEOR_SCORES"}));
  EXPECT_TRUE(loc->Sql().endsWith(QStringLiteral("WHERE IA_LOTES_ITENS.COD_IA_LOTES = :COD_IA_LOTES0")));

  std::shared_ptr<iQuarDataSet> none;
  // Without a lot code the result is an empty table, not the items of every lot.
  TLocTabelasController::New(QString())->IALotesItens()->Executar(none);
  EXPECT_TRUE(none->IsEmpty());
}

}  // namespace
