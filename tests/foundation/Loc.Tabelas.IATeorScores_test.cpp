// Locator of the scores of one AI lot item.
#include "foundation/Loc.Tabelas.IATeorScores.h"

#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

class LocTabelasIATeorScores : public loctest::LocFixture {};

TEST_F(LocTabelasIATeorScores, ScoresOfTheItemOnly) {
  // Scores 1 and 2 belong to item 10 and score 3 to item 11, so a lost filter would show up as a
  // third row.
  exec({QStringLiteral("INSERT INTO IA_TEOR_SCORES (CODIGO, COD_IA_LOTES_ITENS, SCORE) VALUES (1, 10, 0.75)"),
        QStringLiteral("INSERT INTO IA_TEOR_SCORES (CODIGO, COD_IA_LOTES_ITENS, SCORE) VALUES (2, 10, 0.25)"),
        QStringLiteral("INSERT INTO IA_TEOR_SCORES (CODIGO, COD_IA_LOTES_ITENS, SCORE) VALUES (3, 11, 0.5)")});
  std::shared_ptr<iQuarDataSet> table;
  TLocTabelasController::New(QString())->IATeorScores()->SetCodIALotesItens(10).Executar(table);
  table->SetIndexFieldNames(QStringLiteral("CODIGO"));
  EXPECT_EQ(column(*table, QStringLiteral("CODIGO")), (QStringList{"1", "2"}));
  EXPECT_EQ(table->DataSet().fieldNames(), (QStringList{"CODIGO", "COD_IA_LOTES_ITENS", "SCORE", "COD_USUARIO", "DATA_INC"}));
  // Goes back to code 1, whichever row the reading of the CODIGO column ended on.
  table->First();
  // 0.75 has an exact binary form, so the value can pass through the database without a rounding
  // difference.
  EXPECT_DOUBLE_EQ(table->DataSet().fieldByName(QStringLiteral("SCORE")).asFloat(), 0.75);

  std::shared_ptr<iQuarDataSet> none;
  // Without an item code no score is returned, rather than the scores of all items.
  TLocTabelasController::New(QString())->IATeorScores()->Executar(none);
  EXPECT_TRUE(none->IsEmpty());
}

}  // namespace
