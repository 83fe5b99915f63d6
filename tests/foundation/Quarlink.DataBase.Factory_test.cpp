/*
 * Checks what a Quarlink factory hands out against a running Firebird server: a separate
 * connection for each query, a login as a given database user, null objects for some combinations,
 * and conversion errors for a bad port or level. The fixture prepares a conntest::Env before each
 * test and tears it down afterwards, and the tests take host, port, password and database path
 * from it. A server that does not answer is a fatal failure in SetUp, so the test body is then
 * skipped.
 */
#include "foundation/Quarlink.DataBase.Factory.h"

#include "foundation/Quarlink.DataBase.FireDAC.Query.h"
#include "foundation/Quarlink.DataBase.FireDAC.StoredProcedure.h"
#include "tests/foundation/ConexaoTestEnv.h"

namespace {

class QuarlinkFactory : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }
  conntest::Env env;
};

TEST_F(QuarlinkFactory, EveryQueryHasAConnectionOfItsOwn) {
  std::shared_ptr<iQuarlinkFactory> factory = TQuarlink::New();
  std::shared_ptr<iQuarQuery> q1 = factory->Query();
  std::shared_ptr<iQuarQuery> q2 = factory->Query();
  ASSERT_TRUE(q1 && q2);
  EXPECT_NE(q1->Query().connection(), q2->Query().connection());

  // The insert is still uncommitted while q2 counts. A count of 0 shows that the two work apart;
  // on a shared connection q2 would see the row.
  q1->StartTransaction();
  q1->ExecSQL(QStringLiteral("INSERT INTO INTEGRACAO_PARAMETROS (SESSAO) VALUES ('VISTA')"));
  EXPECT_EQ(q2->Open(QStringLiteral("SELECT COUNT(*) AS QTD FROM INTEGRACAO_PARAMETROS WHERE SESSAO = 'VISTA'"),
                     QStringLiteral("QTD")),
            QStringLiteral("0"));
  q1->RollBack();
}

TEST_F(QuarlinkFactory, ByDatabaseUserConnectsAsThatUser) {
  const QString user = conntest::uniqueUser(QStringLiteral("QFU"));
  env.forget(user);
  env.addUsuario(40, user, QStringLiteral("Usuário da Fábrica"), QStringLiteral("fab1"));
  std::shared_ptr<iQuarlink> link = TQuarlink::New(user)->Connection();
  db::Query q(&link->Connection());
  q.open(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
  EXPECT_EQ(q.field(0).asString().trimmed(), user);
}

TEST_F(QuarlinkFactory, OtherFamiliesGiveNoObject) {
  // The third factory gets a full set of login arguments and still has to give null objects.
  for (auto factory : {TQuarlink::New(TTypeConnection::Kelvar, TTypeComponent::tpNative),
                       TQuarlink::New(TTypeConnection::Kelvar, TTypeComponent::tpInterBase),
                       TQuarlink::New(TTypeComponent::tpNative, TTypeDriver::FB, QStringLiteral("SYSDBA"),
                                      env.server.sysdbaPassword, QStringLiteral("1"), env.mainDb, env.server.host)}) {
    EXPECT_FALSE(factory->Connection());
    EXPECT_FALSE(factory->Query());
    EXPECT_FALSE(factory->StoredProcedure());
    EXPECT_FALSE(factory->Backup(QStringLiteral("x.nbk"), QStringLiteral("0")));
  }
}

TEST_F(QuarlinkFactory, BackupNeedsWholeNumbers) {
  auto byDriver = [&](const QString& aPort) {
    return TQuarlink::New(TTypeComponent::tpFireDAC, TTypeDriver::FB, QStringLiteral("SYSDBA"), env.server.sysdbaPassword,
                          aPort, env.mainDb, env.server.host);
  };
  EXPECT_TRUE(byDriver(QString::number(env.server.port))->Backup(QStringLiteral("x.nbk"), QStringLiteral("0")));
  struct Case {
    QString port;
    QString level;
    QString text;
  } cases[] = {
      {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("'abc' is not a valid integer value")},
      {QStringLiteral("3050"), QStringLiteral("um"), QStringLiteral("'um' is not a valid integer value")},
  };
  // Each case has one bad value, and the message must quote that one. ADD_FAILURE does not end the
  // test, so the second case runs even if the first is accepted.
  for (const Case& c : cases) {
    try {
      byDriver(c.port)->Backup(QStringLiteral("x.nbk"), c.level);
      ADD_FAILURE() << "accepted";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), c.text);
    }
  }
}

}  // namespace
