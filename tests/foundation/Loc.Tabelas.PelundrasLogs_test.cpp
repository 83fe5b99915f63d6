// Locator of the request logs: conditions in their order, ids as bound texts, the error text
// reported to both callbacks before it is raised.
#include "foundation/Loc.Tabelas.PelundrasLogs.h"

#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

class LocTabelasPelundrasLogs : public loctest::LocFixture {
protected:
  // Rows 2 and 5 have no error text. In row 5 the doubled quotes are SQL escapes, so the stored id
  // is a"b' OR '1'='1.
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO PELUNDRAS_LOGS (CODIGO, COD_PELUNDRAS, ID, TEXTO_ERRO) VALUES (1, 10, 'A', 'falhou')"),
          QStringLiteral("INSERT INTO PELUNDRAS_LOGS (CODIGO, COD_PELUNDRAS, ID, TEXTO_ERRO) VALUES (2, 10, 'A', NULL)"),
          QStringLiteral("INSERT INTO PELUNDRAS_LOGS (CODIGO, COD_PELUNDRAS, ID, TEXTO_ERRO) VALUES (3, 11, 'B', 'x')"),
          QStringLiteral("INSERT INTO PELUNDRAS_LOGS (CODIGO, COD_PELUNDRAS, ID, TEXTO_ERRO) VALUES (4, 12, 'C', 'y')"),
          QStringLiteral("INSERT INTO PELUNDRAS_LOGS (CODIGO, COD_PELUNDRAS, ID) VALUES (5, 13, 'a\"b'' OR ''1''=''1')")});
  }
  // Runs the locator and returns the codes in ascending order. A failure is raised by Executar, so
  // its result needs no check here.
  QStringList codigos(iLocTabelasPelundrasLogs& aLoc) {
    std::shared_ptr<iQuarDataSet> table;
    aLoc.Executar(table);
    table->SetIndexFieldNames(QStringLiteral("CODIGO"));
    return column(*table, QStringLiteral("CODIGO"));
  }
};

TEST_F(LocTabelasPelundrasLogs, FiltersCombineInTheirOrder) {
  auto loc = std::make_shared<TLocTabelasPelundrasLogs>(QString());
  // The repeated 10 is bound only once, hence two parameters. Codes 10 and 11 select rows 1, 2 and
  // 3, and the condition on the error text then removes row 2.
  loc->SetListaWhereCodPelundras(10).SetListaWhereCodPelundras(11).SetListaWhereCodPelundras(10).SetWhereTextoErroIsNotNull();
  EXPECT_EQ(codigos(*loc), (QStringList{"1", "3"}));
  EXPECT_TRUE(loc->Sql().endsWith(
      QStringLiteral("FROM PELUNDRAS_LOGS WHERE PELUNDRAS_LOGS.COD_PELUNDRAS IN (:COD_PELUNDRAS0, :COD_PELUNDRAS1) "
                     "AND PELUNDRAS_LOGS.TEXTO_ERRO IS NOT NULL")))
      << loc->Sql().toStdString();

  auto all = std::make_shared<TLocTabelasPelundrasLogs>(QString());
  // Values within one list are alternatives, while the lists are joined by AND: codes 2 and 4 give
  // two rows, and id C leaves only row 4. The parameter numbers run on across the lists, so the id
  // is :ID2 and not :ID0.
  all->SetListaWhereCodigo(2).SetListaWhereCodigo(4).SetListaWhereId(QStringLiteral("C"));
  EXPECT_EQ(codigos(*all), (QStringList{"4"}));
  EXPECT_TRUE(all->Sql().endsWith(QStringLiteral(
      "WHERE PELUNDRAS_LOGS.CODIGO IN (:CODIGO0, :CODIGO1) AND PELUNDRAS_LOGS.ID IN (:ID2)")));
}

TEST_F(LocTabelasPelundrasLogs, WithoutFiltersEveryRowAndAnIdWithQuotesMatchesExactly) {
  auto loc = std::make_shared<TLocTabelasPelundrasLogs>(QString());
  EXPECT_EQ(codigos(*loc), (QStringList{"1", "2", "3", "4", "5"}));
  // The two spaces after SELECT belong to the expected statement; collapsing them breaks this
  // comparison.
  EXPECT_TRUE(loc->Sql().startsWith(QStringLiteral("SELECT  PELUNDRAS_LOGS.CODIGO, PELUNDRAS_LOGS.COD_PELUNDRAS, ")));
  EXPECT_TRUE(loc->Sql().endsWith(QStringLiteral("PELUNDRAS_LOGS.DATA_INC FROM PELUNDRAS_LOGS")));

  auto quoted = TLocTabelasController::New(QString())->PelundrasLogs();
  // Pasted into the statement as text, the quote would end the literal and OR '1'='1' would match
  // every row. As a bound value it is compared as a whole and finds row 5 only.
  quoted->SetListaWhereId(QStringLiteral("a\"b' OR '1'='1"));
  EXPECT_EQ(codigos(*quoted), (QStringList{"5"}));
}

TEST_F(LocTabelasPelundrasLogs, FailureGoesToBothCallbacksThenRaises) {
  QStringList seen;
  // errorOf returns the text of the raised error, so it can be compared with what the callbacks
  // received before.
  const QString text = loctest::errorOf([&] {
    std::shared_ptr<iQuarDataSet> table;
    TLocTabelasController::New(QString())
        ->PelundrasLogs()
        ->EvMsg([&](TTipoMsg k, const QString& m) { return seen << QStringLiteral("msg %1 ").arg(int(k)) + m, true; })
        .EvMsgServico([&](TTipoMsg k, const QString& m, const QString& c, int lote) {
          // The message is appended with + after the arg calls, so a percent sign inside it cannot
          // be taken for a placeholder.
          return seen << QStringLiteral("svc %1 %2 %3 ").arg(int(k)).arg(c).arg(lote) + m, true;
        })
        .SetAddFields(QStringLiteral("'x'"))
        .Executar(table);
  });
  // The extra column goes through the same check as a full list, and a quoted constant is refused
  // before any statement runs.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao executar o comando TLocTabelasPelundrasLogs.Executar:\r\n"
                                             "Lista de campos inválida: \"'x'\".")));
  // Both callbacks get exactly the raised text, the plain one first. The lot number is 0, as no
  // lot is involved in this call.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("msg 1 ") + text,
                               QStringLiteral("svc 1 TLocTabelasPelundrasLogs 0 ") + text}));
}

}  // namespace
