/*
 * Checks that user name and password are taken from the INTEGRACAO_PARAMETROS row whose SESSAO
 * matches the section, whatever the letter case. One test goes through to a real login; the other
 * calls getParams on an unconnected db::Connection and reads back what was filled in. Passwords
 * are stored through Scrambler::Crypt and must come out in plain form.
 */
#include "foundation/Quarlink.DataBase.Passwords.h"

#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"
#include "tests/foundation/ConexaoTestEnv.h"

namespace {

class QuarlinkPasswords : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
    // The section names the server and database but no user or password, so the login has to get
    // those from the table.
    env.writeIni(QStringLiteral("[Integracao]\r\nDriverID=FB\r\nServer=%1\r\nPort=%2\r\nDatabase=%3\r\nSQLDialect=1\r\n")
                     .arg(env.server.host)
                     .arg(env.server.port)
                     .arg(env.mainDb));
  }
  void TearDown() override { env.tearDown(); }
  conntest::Env env;
};

TEST_F(QuarlinkPasswords, OtherKindsLogInWithTheirRowInAnyCase) {
  const QString user = conntest::uniqueUser(QStringLiteral("QPI"));
  env.addServerUser(user, QStringLiteral("integra"));
  env.exec(QStringLiteral("INSERT INTO INTEGRACAO_PARAMETROS (SESSAO, USUARIO, SENHA) VALUES ('inTEGRAcao', :U, :S)"),
           {user, Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("integra"), Scrambler::kExact)});
  std::shared_ptr<iQuarlink> link = TQuarlinkFireDACConnection::New(TTypeConnection::Integracao);
  db::Query q(&link->Connection());
  q.open(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
  EXPECT_EQ(q.field(0).asString().trimmed(), user);
  EXPECT_FALSE(link->Connection().beforeConnect);  // no key holder for the other kinds
}

TEST_F(QuarlinkPasswords, SectionIsABoundValueAndAMissingRowChangesNothing) {
  env.exec(QStringLiteral("INSERT INTO INTEGRACAO_PARAMETROS (SESSAO, USUARIO, SENHA) VALUES ('O''BRIEN', 'OB', :S)"),
           {Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("x1"), Scrambler::kExact)});
  db::Connection c;
  c.setUserName(QStringLiteral("ANTES"));
  TQuarlinkPasswords::New()->getParams(QStringLiteral("o'brien"), c);
  EXPECT_EQ(c.userName(), QStringLiteral("OB"));
  EXPECT_EQ(c.param(QStringLiteral("Password")), QStringLiteral("x1"));

  db::Connection other;
  other.setUserName(QStringLiteral("ANTES"));
  // Pasted into the statement, this text could make the condition true for the row above and set
  // OB. As a bound value it matches no SESSAO, so ANTES stays.
  TQuarlinkPasswords::New()->getParams(QStringLiteral("x' OR '1'='1"), other);
  EXPECT_EQ(other.userName(), QStringLiteral("ANTES"));
}

}  // namespace
