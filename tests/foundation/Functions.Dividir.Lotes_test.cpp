// Lot splitter: the lots of a table of cases, the caller's table reused, and the errors.
#include "foundation/Functions.Dividir.Lotes.h"
#include "foundation/Quarlink.DataSet.FireDAC.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Lots = std::vector<std::pair<int, int>>;  // (INICIO_LOTE, QTD)

// Starts from First, so it works wherever the cursor stands, and leaves the table at its end. On
// the way it checks that COD_LOTE is null in every row, since the splitter does not fill it.
Lots lotsOf(iQuarDataSet& aTable) {
  Lots lots;
  aTable.First();
  while (!aTable.Eof()) {
    lots.emplace_back(aTable.FieldByName("INICIO_LOTE")->_GetInteger(), aTable.FieldByName("QTD")->_GetInteger());
    EXPECT_TRUE(aTable.FieldByName("COD_LOTE")->IsNull());
    aTable.Next();
  }
  return lots;
}

// The pointer is passed by reference, as Executar may replace it. The fixed text "(no error)"
// makes a missing exception show up as a failed comparison.
QString errorOf(int aRegistros, int aPorLote, std::shared_ptr<iQuarDataSet>& aTable) {
  try {
    TFunctionsDividirLotes::New("")->Executar(aRegistros, aPorLote, aTable);
  } catch (const platform::Error& e) {
    return e.message();
  }
  return "(no error)";
}

TEST(DividirLotes, SplitsRecordsIntoLots) {
  struct Case {
    int registros;
    int porLote;
    Lots lots;
  };
  // Each lot starts one past the end of the one before. For 25 records in lots of 10 the starts
  // are 1, 11 and 21, and the last lot holds 25 - 20 = 5. An exact multiple leaves no empty lot at
  // the end: 20 gives two lots. A count of zero or less, or a negative lot size, gives no lots and
  // no error.
  const Case cases[] = {
      {25, 10, {{1, 10}, {11, 10}, {21, 5}}},
      {20, 10, {{1, 10}, {11, 10}}},
      {1, 500, {{1, 1}}},
      {1000, 500, {{1, 500}, {501, 500}}},
      {499, 500, {{1, 499}}},
      {0, 10, {}},
      {-5, 10, {}},
      {10, -3, {}},
  };
  for (const Case& c : cases) {
    // The pointer starts empty for each case, so Executar has to create the table, and it does so
    // even when there are no lots.
    std::shared_ptr<iQuarDataSet> table;
    EXPECT_EQ(TFunctionsDividirLotes::New("QUARNELSRV")->Executar(c.registros, c.porLote, table), "");
    ASSERT_NE(table, nullptr);
    // The order of the columns is checked as well as their names.
    EXPECT_EQ(table->DataSet().fieldNames(), (QStringList{"INICIO_LOTE", "COD_LOTE", "QTD"}));
    EXPECT_EQ(table->FindField("QTD")->type(), db::FieldType::Integer);
    EXPECT_EQ(lotsOf(*table), c.lots) << c.registros << " / " << c.porLote;
  }
}

TEST(DividirLotes, ReusesTheCallersTableWithoutItsOldRows) {
  std::shared_ptr<iQuarDataSet> table;
  auto routine = TFunctionsDividirLotes::New("");
  routine->Executar(30, 10, table);
  // A second owner of the table, kept to show that the next call fills the same object instead of
  // replacing it.
  auto same = table;
  // Three lots starting at 1, 11 and 21 are replaced by three starting at 1, 3 and 5, so any row
  // left from the first call would show.
  routine->Executar(5, 2, table);
  EXPECT_EQ(table, same);
  EXPECT_EQ(lotsOf(*table), (Lots{{1, 2}, {3, 2}, {5, 1}}));
}

TEST(DividirLotes, ErrorsAreWrappedWithAFullStopAfterTheMethod) {
  std::shared_ptr<iQuarDataSet> table;
  // Zero is the one lot size that raises an error; the negative size above does not.
  EXPECT_EQ(errorOf(10, 0, table), "Erro ao executar o comando TFunctionsDividirLotes.Executar.\r\nDivision by zero");

  // A ready table without INICIO_LOTE. The splitter uses the caller's table as it is and does not
  // add missing columns, so the error names the field it could not find.
  auto other = TDataSetFireDAC::New();
  other->FieldDefs()->Add("QTD", db::FieldType::Integer, 0);
  other->CreateDataSet();
  std::shared_ptr<iQuarDataSet> wrong = other;
  const QString text = errorOf(10, 5, wrong);
  EXPECT_TRUE(text.startsWith("Erro ao executar o comando TFunctionsDividirLotes.Executar.\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("INICIO_LOTE")) << text.toStdString();
}

TEST(DividirLotes, CallbacksChainAndAreNotCalled) {
  bool called = false;
  std::shared_ptr<iQuarDataSet> table;
  // Each lambda that must return a bool sets the flag and returns true in one expression. A single
  // call from any of the five would be seen below.
  TFunctionsDividirLotes::New("")
      ->EvInterromper([&] { return called = true; })
      .EvMovimentacao([&](const QString&) { called = true; })
      .EvMsg([&](TTipoMsg, const QString&) { return called = true; })
      .EvMsgServico([&](TTipoMsg, const QString&, const QString&, int) { return called = true; })
      .EvProgressStatus([&](int, int, const QString&) { called = true; })
      .Executar(3, 1, table);
  EXPECT_FALSE(called);
  // Three records with one per lot give three rows, so the work was done although no callback was
  // called.
  EXPECT_EQ(lotsOf(*table).size(), 3u);
}

}  // namespace
