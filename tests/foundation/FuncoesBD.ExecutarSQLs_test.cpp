// The SQL-list runner: numbered statements in one transaction, all or nothing, the movement
// lines, the section choice, the caller's query road and masked secrets in the movement text.
#include "foundation/FuncoesBD.ExecutarSQLs.h"

#include "foundation/FuncoesBD.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

class FuncoesBDExecutarSQLs : public loctest::LocFixture {
protected:
  // The first argument is placed right after FROM, so it is a table name with an optional
  // condition, such as "PELUNDRAS WHERE STATUS = 5". An empty database name means the main one.
  int count(const QString& aWhere, const QString& aDatabase = {}) {
    return env.scalar(aDatabase.isEmpty() ? env.mainDb : aDatabase, QStringLiteral("SELECT COUNT(*) FROM ") + aWhere).toInt();
  }
  // Filled by the callbacks, which reach these lists through the fixture. As fixture members they
  // outlive the runner created inside each test.
  QStringList movimentos;
  QList<QString> progresso;
};

TEST_F(FuncoesBDExecutarSQLs, StatementsRunNumberedInOneTransaction) {
  // The three forms differ on purpose: plain, with blanks around it, and spread over lines with a
  // closing semicolon. The UPDATE touches the rows of both inserts, so a count of 2 shows that it
  // ran after them and saw their work.
  const QStringList statements{QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID) VALUES (1, 'A')"),
                               QStringLiteral("  INSERT INTO PELUNDRAS (CODIGO, ID) VALUES (2, 'B')  "),
                               QStringLiteral("UPDATE PELUNDRAS\r\nSET STATUS = 5\r\nWHERE CODIGO > 0;")};
  auto runner = std::make_shared<TFuncoesBDExecutarSQLs>(QString());
  runner->EvProgressStatus([&](int m, int a, const QString& s) { progresso << QStringLiteral("%1 %2 %3").arg(m).arg(a).arg(s); });
  runner->EvMovimentacao([&](const QString& m) { movimentos << m; });
  // The list is passed by address, so it is a named variable that lives until the run is over.
  const QStringList rest = statements.mid(1);
  // The blank statement at the end is dropped: the run reports 3 statements, not 4.
  runner->SetSecaoKelvar().SetAddSqlString(statements.at(0)).SetAddSqlList(&rest).SetAddSqlString(QStringLiteral("   "));
  EXPECT_TRUE(runner->Executar1());
  EXPECT_EQ(count(QStringLiteral("PELUNDRAS WHERE STATUS = 5")), 2);
  ASSERT_EQ(movimentos.size(), 3);
  // The movement text carries the trimmed statement under its number and the total, with a line
  // break before and after.
  EXPECT_EQ(movimentos.at(1), kCRLF + QStringLiteral("/* Executou SQL 2/3 */") + kCRLF +
                                  QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID) VALUES (2, 'B')") + kCRLF);
  // Progress is reported once for the whole run, not once per statement. The trailing blank stands
  // before an empty status text.
  EXPECT_EQ(progresso, QList<QString>{QStringLiteral("0 -1 ")});
}

TEST_F(FuncoesBDExecutarSQLs, ALaterFailureRollsBackTheFirstStatement) {
  auto runner = std::make_shared<TFuncoesBDExecutarSQLs>(QString());
  runner->EvProgressStatus([&](int m, int a, const QString& s) { progresso << QStringLiteral("%1 %2 %3").arg(m).arg(a).arg(s); });
  runner->EvMovimentacao([&](const QString& m) { movimentos << m; });
  // The second statement names a table that does not exist, so the first has already run when the
  // error comes and the third is never reached.
  runner->SetSecao(QStringLiteral("Kelvar"))
      .SetAddSqlString(QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID) VALUES (1, 'A')"))
      .SetAddSqlString(QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE (CODIGO) VALUES (1)"))
      .SetAddSqlString(QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID) VALUES (2, 'B')"));
  const QString text = loctest::errorOf([&] { runner->Executar1(); });
  EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao executar o comando TFuncoesBDExecutarSQLs.ExecutarInterno:\r\n")))
      << text.toStdString();
  // The wrapped message keeps the database's own text, so the failing table can still be found in
  // it.
  EXPECT_TRUE(text.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
  EXPECT_EQ(count(QStringLiteral("PELUNDRAS")), 0);
  // The line of the first statement was sent before the failure. The rollback undoes the row but
  // not the line already delivered, so a listener may have seen statements that were not kept.
  EXPECT_EQ(movimentos.size(), 1);
  EXPECT_EQ(progresso, QList<QString>{QStringLiteral("0 -1 ")});
}

// In these chains the runner is held by a temporary shared_ptr, which lives to the end of the full
// expression. The references returned by the setters must not be kept beyond it.
TEST_F(FuncoesBDExecutarSQLs, SectionsAndEmptyLists) {
  // An empty list opens and closes a transaction.
  EXPECT_TRUE(TFuncoesBDController::New(QString())->ExecutarSQLs()->SetSecaoKelvar().SetAddSqlList(nullptr).Executar1());

  // " GED " is the document database.
  TFuncoesBDController::New(QString())
      ->ExecutarSQLs()
      ->SetSecao(QStringLiteral(" GED "))
      .SetAddSqlString(QStringLiteral("INSERT INTO PROCESSOS_PASTAVIRTUAL (CODIGO, ASSINADO) VALUES (1, 'S')"))
      .Executar1();
  // Counting in the document database shows that the blanks around the section name were ignored
  // and the insert did not go to the main one.
  EXPECT_EQ(count(QStringLiteral("PROCESSOS_PASTAVIRTUAL"), env.gedDb), 1);
  TFuncoesBDController::New(QString())
      ->ExecutarSQLs()
      ->SetSecaoGED()
      .SetAddSqlString(QStringLiteral("DELETE FROM PROCESSOS_PASTAVIRTUAL"))
      .Executar1();
  // SetSecaoGED reaches the same database as the section given by name, since it deletes the row
  // inserted above.
  EXPECT_EQ(count(QStringLiteral("PROCESSOS_PASTAVIRTUAL"), env.gedDb), 0);

  struct Case {
    std::function<bool(iFuncoesBDExecutarSQLs&)> run;
    QString text;
  } cases[] = {
      {[](iFuncoesBDExecutarSQLs& r) { return r.SetSecao(QStringLiteral("   ")).Executar1(); },
       QStringLiteral("Erro ao executar o comando TFuncoesBDExecutarSQLs.Executar1:\r\n"
                      "Informe a Seção de Conexão Kelvar, GED, e etc.")},
      {[](iFuncoesBDExecutarSQLs& r) { return r.Executar2(nullptr); },
       QStringLiteral("Erro ao executar o comando TFuncoesBDExecutarSQLs.Executar2:\r\nComponente TFDQuery, não está criado")},
  };
  for (const Case& c : cases) {
    // Each case gets a new runner, so the blank section of the first cannot carry over into the
    // second.
    auto runner = TFuncoesBDController::New(QString())->ExecutarSQLs();
    EXPECT_EQ(loctest::errorOf([&] { c.run(*runner); }), c.text);
  }
}

TEST_F(FuncoesBDExecutarSQLs, CallersQueryRunsInTheCallersTransaction) {
  auto conn = env.connect(env.mainDb);
  db::Transaction t(conn.get());
  // The caller starts the transaction before handing over the query. The runner is given no
  // section here, because the query already brings its connection.
  t.start();
  db::Query q(conn.get(), &t);
  auto runner = TFuncoesBDController::New(QString())->ExecutarSQLs();
  runner->SetAddSqlString(QStringLiteral("INSERT INTO PELUNDRAS (CODIGO, ID) VALUES (7, 'G')"));
  EXPECT_TRUE(runner->Executar2(&q));
  // The runner neither commits nor rolls back on this road: ending the transaction stays with the
  // caller.
  EXPECT_TRUE(t.active());
  // The count runs in the same transaction, so it sees the row before any commit.
  q.open(QStringLiteral("SELECT COUNT(*) FROM PELUNDRAS"));
  EXPECT_EQ(q.field(0).asInteger(), 1);
  t.rollback();
  // After the caller's rollback the row is gone, which shows that the insert was never committed
  // separately.
  EXPECT_EQ(count(QStringLiteral("PELUNDRAS")), 0);
}

TEST_F(FuncoesBDExecutarSQLs, SecretValuesNeverReachTheMovementLines) {
  // The row must exist before the UPDATE, or the password could not be read back from it below.
  env.exec(QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO, ATIVO) VALUES (5, 'U', 'U', 1)"));
  auto runner = std::make_shared<TFuncoesBDExecutarSQLs>(QString());
  runner->EvMovimentacao([&](const QString& m) { movimentos << m; });
  runner->SetSecaoKelvar()
      .SetAddSqlString(QStringLiteral("UPDATE USUARIOS SET SENHA = 'A1B2C3', SENHA_CER = \"x\"\"y\", NOME = 'N' "
                                      "WHERE CODIGO = 5"))
      .Executar1();
  // Masking affects only the reported text: the database receives the real value.
  EXPECT_EQ(env.scalar(env.mainDb, QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = 5")).toString(),
            QStringLiteral("A1B2C3"));
  ASSERT_EQ(movimentos.size(), 1);
  // The doubled quote inside SENHA_CER belongs to the value, so "x""y" is masked as one piece.
  // NOME is not a secret and stays readable.
  EXPECT_EQ(movimentos.at(0), kCRLF + QStringLiteral("/* Executou SQL 1/1 */") + kCRLF +
                                  QStringLiteral("UPDATE USUARIOS SET SENHA = '***', SENHA_CER = \"***\", NOME = 'N' "
                                                 "WHERE CODIGO = 5") +
                                  kCRLF);
  // Column names are matched in either case and with or without blanks around the equals sign. The
  // value 'p''w' is hidden whole, while API_URL is left alone.
  EXPECT_EQ(TFuncoesBDExecutarSQLs::TextoMovimentacao(
                QStringLiteral("UPDATE IA_PARAMETROS SET api_password='p''w', API_TOKEN = 'tk', API_URL = 'u'")),
            QStringLiteral("UPDATE IA_PARAMETROS SET api_password='***', API_TOKEN = '***', API_URL = 'u'"));
}

}  // namespace
