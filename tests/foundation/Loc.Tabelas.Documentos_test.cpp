// Locator of the document templates: template code filter, "*" meaning the default columns,
// the elapsed-time text and the reporting error style (nothing raised, one message).
#include "foundation/Loc.Tabelas.Documentos.h"

#include "foundation/Clock.h"
#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

// The reported texts break lines with a lone CR, not CR LF, so comparisons must use the same.
const QString kCR = QStringLiteral("\r");
// Holds the name of the test program and the locator class, and stands in front of the generated
// SQL.
const QString kComentario = QStringLiteral("/* foundation_Loc_Tabelas_Documentos_test : TLocTabelasDocumentos */");

class LocTabelasDocumentos : public loctest::LocFixture {
protected:
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO DOCUMENTOS (CODIGO, DESCRICAO) VALUES (1, 'Petição')"),
          QStringLiteral("INSERT INTO DOCUMENTOS (CODIGO, DESCRICAO) VALUES (2, 'Ofício')"),
          QStringLiteral("INSERT INTO DOCUMENTOS (CODIGO, DESCRICAO) VALUES (3, 'Certidão')")});
  }
};

TEST_F(LocTabelasDocumentos, TemplateCodeAboveZeroSelectsOne) {
  // Codes 0 and -3 both mean no filter and give all three rows. Code 9 matches nothing, which is
  // an empty table and not an error.
  struct Case {
    int codigo;
    QStringList rows;
  } cases[] = {{0, {"1", "2", "3"}}, {-3, {"1", "2", "3"}}, {2, {"2"}}, {9, {}}};
  for (const Case& c : cases) {
    std::shared_ptr<iQuarDataSet> table;
    const TResLocTabelas res = TLocTabelasController::New(QString())
                                   ->Documentos()
                                   ->SetFields(QStringLiteral("CODIGO, DESCRICAO"))
                                   .SetCodDocumento(c.codigo)
                                   .Executar(table);
    ASSERT_FALSE(res.Erro) << res.Msg.toStdString();
    // The statement has no ORDER BY, so the rows are sorted here before their order is compared.
    table->SetIndexFieldNames(QStringLiteral("CODIGO"));
    EXPECT_EQ(column(*table, QStringLiteral("CODIGO")), c.rows) << c.codigo;
  }
}

TEST_F(LocTabelasDocumentos, StarOrNothingGivesTheDefaultColumnsAndTheTime) {
  // With the clock held still, start and end are equal and the elapsed time is exactly
  // 00:00:00.000; the date itself plays no part.
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31, 215)));
  // An unset list, a star and a star within spaces must all lead to the same default columns.
  for (const QString& fields : {QString(), QStringLiteral("*"), QStringLiteral("  * ")}) {
    auto loc = std::make_shared<TLocTabelasDocumentos>(QString());
    std::shared_ptr<iQuarDataSet> table;
    const TResLocTabelas res = loc->SetAddCampoAtivo(true).SetFields(fields).SetCodDocumento(3).Executar(table);
    EXPECT_FALSE(res.Erro);
    EXPECT_TRUE(res.Msg.isEmpty());
    EXPECT_EQ(res.Tempo, QStringLiteral("00:00:00.000 Tempo total TFiltroTabelasDocumentos.Executar."));
    // ATIVO at index 0 plus 113 default columns make 114, so the last index is 113. A new default
    // column changes both numbers.
    EXPECT_EQ(table->DataSet().fieldCount(), 114);
    EXPECT_EQ(table->DataSet().field(0).name(), QStringLiteral("ATIVO"));
    EXPECT_EQ(table->DataSet().field(113).name(), QStringLiteral("NRO_CARGA"));
    // ATIVO is no stored column but a constant 0 put before the list; the caller's own list could
    // not contain such a CAST, as the column check refuses it.
    EXPECT_TRUE(loc->Sql().startsWith(kComentario + QStringLiteral(
                                                        " SELECT CAST(0 AS INTEGER) AS ATIVO, DOCUMENTOS.CODIGO, "
                                                        "DOCUMENTOS.DESCRICAO,")));
    // The code is bound as a parameter, and the 0 in :CODIGO0 is its position among the bound
    // values.
    EXPECT_TRUE(loc->Sql().endsWith(
        QStringLiteral("DOCUMENTOS.NRO_CARGA FROM DOCUMENTOS WHERE DOCUMENTOS.CODIGO = :CODIGO0")));
  }
}

TEST_F(LocTabelasDocumentos, FailuresAreReportedNotRaised) {
  QStringList seen;
  // Runs a locator with the given columns and no template code, so the SQL has no WHERE. Both
  // callbacks store into seen, first the message and then the class name, and the comma operator
  // makes each return true. The list is cleared at the start, so it holds only the latest run.
  auto run = [&](const QString& aFields) {
    seen.clear();
    std::shared_ptr<iQuarDataSet> table;
    return TLocTabelasController::New(QString())
        ->Documentos()
        ->EvMsg([&](TTipoMsg, const QString& m) { return seen << m, true; })
        .EvMsgServico([&](TTipoMsg, const QString&, const QString& c, int) { return seen << c, true; })
        .SetFields(aFields)
        .Executar(table);
  };

  // The name is well formed and passes the column check, so the failure comes from the database
  // when the statement runs.
  const TResLocTabelas db = run(QStringLiteral("NAO_EXISTE"));
  EXPECT_TRUE(db.Erro);
  EXPECT_TRUE(db.Tempo.isEmpty());
  // The failed statement is quoted in full between the heading and the database's own message,
  // which helps to trace it.
  const QString head = QStringLiteral("Erro ao executar o comando na TFiltroTabelasDocumentos.Executar: ") + kCR + kCR +
                       kComentario + QStringLiteral(" SELECT NAO_EXISTE FROM DOCUMENTOS") + kCR + kCR +
                       QStringLiteral("Mensagem Original:") + kCR;
  EXPECT_TRUE(db.Msg.startsWith(head)) << db.Msg.toStdString();
  EXPECT_TRUE(db.Msg.contains(QStringLiteral("NAO_EXISTE"), Qt::CaseSensitive));
  EXPECT_TRUE(db.Msg.endsWith(kCR + QStringLiteral("Entre em contato com o Administrador do Sistema!")));
  // One call to each callback, in this order. The message names TFiltroTabelasDocumentos, yet the
  // service callback receives the locator's class.
  EXPECT_EQ(seen, (QStringList{db.Msg, QStringLiteral("TLocTabelasDocumentos")}));

  // A refused column list fails in the builder: one message only.
  const TResLocTabelas built = run(QStringLiteral("1 AS X"));
  EXPECT_TRUE(built.Erro);
  EXPECT_EQ(built.Msg, QStringLiteral("Erro ao executar o comando TFiltroTabelasDocumentos.Sql.") + kCR +
                           QStringLiteral("Mensagem Original:") + kCR +
                           QStringLiteral("Lista de campos inválida: \"1 AS X\". Informe somente nomes de colunas "
                                          "separados por vírgula (COLUNA, TABELA.COLUNA, COLUNA AS APELIDO ou *).") +
                           kCR + QStringLiteral("Entre em contato com o Administrador do Sistema!"));
  // Two entries mean one call per callback; had Executar tried to run the refused statement and
  // reported again, there would be more.
  EXPECT_EQ(seen.size(), 2);
}

}  // namespace
