// Locator of the application users: filters as bound values, "*" as a column list, the
// elapsed-time text and the reporting error style of both failure places.
#include "foundation/Loc.Tabelas.Usuarios.h"

#include "foundation/Clock.h"
#include "foundation/Loc.Tabelas.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

// Messages of this locator break their lines with a lone carriage return, unlike the raised errors
// of the other locators, which use CR and LF.
const QString kCR = QStringLiteral("\r");

// Users 1 and 3 are active and 2 is not. Row 2 has its USERNAME in lower case and its USER_BANCO
// in upper case, which lets the tests see whether a filter respects case.
class LocTabelasUsuarios : public loctest::LocFixture {
protected:
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (1, 'ADMIN', 'ADMIN', 1)"),
          QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (2, 'maria', 'MARIA', 0)"),
          QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (3, 'jose', 'JOSE', 1)")});
  }
  // Runs a locator that already has its filters and returns the codes found. Indexing by CODIGO
  // makes the order independent of the server, so expected lists can be written in ascending
  // order.
  QStringList codigos(iUsuarios& aLoc) {
    std::shared_ptr<iQuarDataSet> table;
    const TResLocTabelas res = aLoc.Executar(table);
    EXPECT_FALSE(res.Erro) << res.Msg.toStdString();
    table->SetIndexFieldNames(QStringLiteral("CODIGO"));
    return column(*table, QStringLiteral("CODIGO"));
  }
};

TEST_F(LocTabelasUsuarios, FiltersSelectTheirRows) {
  auto factory = TLocTabelasController::New(QString());
  // Each case pairs a filter setup with the codes it must leave. SetAtivo(false) is a real filter,
  // while SetCodUsuario(0) restricts nothing. User names match by exact case, and a value
  // containing quotes is compared as plain data, so it finds no row instead of all three.
  struct Case {
    std::function<void(iUsuarios&)> set;
    QStringList rows;
  } cases[] = {
      {[](iUsuarios&) {}, {"1", "2", "3"}},
      {[](iUsuarios& l) { l.SetAtivo(false); }, {"2"}},
      {[](iUsuarios& l) { l.SetAtivo(true); }, {"1", "3"}},
      {[](iUsuarios& l) { l.SetCodUsuario(3); }, {"3"}},
      {[](iUsuarios& l) { l.SetCodUsuario(0); }, {"1", "2", "3"}},
      {[](iUsuarios& l) { l.SetUserName(QStringLiteral("maria")); }, {"2"}},
      {[](iUsuarios& l) { l.SetUserName(QStringLiteral("MARIA")); }, {}},
      {[](iUsuarios& l) { l.SetUserBanco(QStringLiteral("JOSE")).SetAtivo(true); }, {"3"}},
      {[](iUsuarios& l) { l.SetUserBanco(QStringLiteral("x' OR '1'='1")); }, {}},
  };
  for (const Case& c : cases) {
    // A new locator for each case keeps the filters of one case from adding to the next; the
    // factory can be shared.
    auto loc = factory->Usuarios();
    loc->SetFields(QStringLiteral("CODIGO"));
    c.set(*loc);
    EXPECT_EQ(codigos(*loc), c.rows);
  }
}

TEST_F(LocTabelasUsuarios, DefaultColumnsStarAndTheTime) {
  // With the clock frozen, start and end of the run read the same instant, which makes the elapsed
  // time exactly 00:00:00.000.
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31, 215)));
  auto loc = std::make_shared<TLocTabelasUsuarios>(QString());
  std::shared_ptr<iQuarDataSet> table;
  // The number at the end of a parameter name runs on across the filters: CODIGO0, ATIVO1,
  // USERNAME2. It is not restarted for each column.
  TResLocTabelas res = loc->SetCodUsuario(1).SetAtivo(true).SetUserName(QStringLiteral("ADMIN")).Executar(table);
  EXPECT_FALSE(res.Erro);
  EXPECT_TRUE(res.Msg.isEmpty());
  EXPECT_EQ(res.Tempo, QStringLiteral("00:00:00.000 Tempo total TFiltroTabelasUsuarios.Executar."));
  EXPECT_EQ(table->DataSet().fieldCount(), 81);
  EXPECT_EQ(table->DataSet().field(2).name(), QStringLiteral("SENHA"));
  EXPECT_EQ(table->DataSet().field(80).name(), QStringLiteral("PASTA_DOCS_WORD_PARENT_PATH"));
  EXPECT_TRUE(loc->Sql().startsWith(QStringLiteral(
      "/* foundation_Loc_Tabelas_Usuarios_test : TLocTabelasUsuarios */ SELECT USUARIOS.CODIGO, USUARIOS.USERNAME, "
      "USUARIOS.SENHA, USUARIOS.PERM1, USUARIOS.PERM2,")));
  EXPECT_TRUE(loc->Sql().endsWith(QStringLiteral(
      "FROM USUARIOS WHERE USUARIOS.CODIGO = :CODIGO0 AND USUARIOS.ATIVO = :ATIVO1 AND USUARIOS.USERNAME = :USERNAME2")));

  auto star = TLocTabelasController::New(QString())->Usuarios();
  std::shared_ptr<iQuarDataSet> all;
  res = star->SetFields(QStringLiteral("*")).Executar(all);
  EXPECT_FALSE(res.Erro);
  EXPECT_EQ(all->RecordCount(), 3);
  // The star gives as many columns as the default list, 81, so a column added to the table but not
  // to that list would show up here.
  EXPECT_EQ(all->DataSet().fieldCount(), 81);
}

TEST_F(LocTabelasUsuarios, FailuresAreReportedNotRaised) {
  // The SELECT fails: the open step's message, and no second one.
  auto loc = std::make_shared<TLocTabelasUsuarios>(QString());
  std::shared_ptr<iQuarDataSet> table;
  QStringList seen;
  // The comma expression stores the message and then returns true, the callback's answer.
  loc->EvMsg([&](TTipoMsg, const QString& m) { return seen << m, true; });
  TResLocTabelas res = loc->SetFields(QStringLiteral("NAO_EXISTE")).Executar(table);
  EXPECT_TRUE(res.Erro);
  EXPECT_TRUE(res.Tempo.isEmpty());
  // The message quotes the SQL that failed, so Sql() is read after the run that built it.
  EXPECT_TRUE(res.Msg.startsWith(QStringLiteral("Erro ao executar o comando aValue.") + kCR + kCR + loc->Sql() + kCR + kCR +
                                 QStringLiteral("Mensagem Original:") + kCR))
      << res.Msg.toStdString();
  EXPECT_FALSE(res.Msg.contains(QStringLiteral("-------")));
  // Exactly one callback is expected, with the same text that the result record carries.
  EXPECT_EQ(seen, QStringList{res.Msg});

  // The connection fails before any SELECT: the run's own message.
  std::shared_ptr<iQuarDataSet> none;
  // No user of this name was set up, so the run stops at the connection. The result still comes
  // back as a record with Erro set, and the message has the literal word FSqlCampo where the other
  // one quotes the SQL.
  res = TLocTabelasController::New(QStringLiteral("NINGUEM"))->Usuarios()->Executar(none);
  EXPECT_TRUE(res.Erro);
  EXPECT_TRUE(res.Msg.startsWith(QStringLiteral("Erro ao executar o comando na TFiltroTabelasUsuarios.Executar: ") + kCR +
                                 kCR + QStringLiteral("FSqlCampo") + kCR + kCR + QStringLiteral("Mensagem Original:") + kCR))
      << res.Msg.toStdString();
  EXPECT_TRUE(res.Msg.endsWith(kCR + QStringLiteral("Entre em contato com o Administrador do Sistema!")));
}

}  // namespace
