// Locator of the AI service's interface settings: rows above code 0, every column as stored.
#include "foundation/Loc.Tabelas.IAParametros.h"

#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

class LocTabelasIAParametros : public loctest::LocFixture {};

TEST_F(LocTabelasIAParametros, SettingsRowsAboveCodeZero) {
  // Row 0 is filled in like row 1, so only its code can keep it out of the result.
  exec({QStringLiteral("INSERT INTO IA_PARAMETROS (CODIGO, API_URL, API_PASSWORD, API_TOKEN) VALUES (0, 'z', 'p0', 't0')"),
        QStringLiteral("INSERT INTO IA_PARAMETROS (CODIGO, API_URL, API_PASSWORD, API_TOKEN) "
                       "VALUES (1, 'http://127.0.0.1:9', 'segredo', 'tok')")});
  auto loc = std::make_shared<TLocTabelasIAParametros>(QString());
  std::shared_ptr<iQuarDataSet> table;
  // An empty returned text means that the statement ran without an error.
  EXPECT_EQ(loc->Executar(table), QString());
  EXPECT_EQ(column(*table, QStringLiteral("CODIGO")), QStringList{"1"});
  // The password is handed over just as it was inserted, neither masked nor changed, so whoever
  // uses this table holds the plain value.
  EXPECT_EQ(column(*table, QStringLiteral("API_PASSWORD")), QStringList{"segredo"});
  // Both the names and their order are fixed, so a column added to the locator must be added here
  // too.
  EXPECT_EQ(table->DataSet().fieldNames(),
            (QStringList{"CODIGO", "API_ID", "API_URL", "API_PORT", "API_URI", "API_CNPJ", "API_PASSWORD", "API_TOKEN",
                         "CAD_AUTOMATICO", "QTD_LOTES", "CLASSIFICAR_INTIMACAO_SAJ", "CLASSIFICAR_CITACAO_SAJ",
                         "CLASSIFICAR_CIT_INT_NOT_PJE", "COD_USUARIO", "DATA_INC"}));
  EXPECT_TRUE(loc->Sql().startsWith(QStringLiteral("SELECT IA_PARAMETROS.CODIGO, IA_PARAMETROS.API_ID,")));
  // The condition is a fixed text without a bound parameter, and it applies although the test sets
  // no filter.
  EXPECT_TRUE(loc->Sql().endsWith(QStringLiteral("FROM IA_PARAMETROS WHERE IA_PARAMETROS.CODIGO > 0")));
}

}  // namespace
