/*
 * Opens Firebird connections through the TFunctionsConexaoFireDac builder and checks which login
 * and database they end up with. The fixture sets up a private server before each test and tears
 * it down afterwards, and its Env supplies the paths and port to compare with. The setters choose
 * login and section, then Executar fills the caller's pointer, which may be shared or unique.
 */
#include "foundation/Functions.Conexao.FireDac.h"

#include "tests/foundation/ConexaoTestEnv.h"

namespace {

class FunctionsConexaoFireDac : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    // A fatal failure in SetUp skips the test body, so no test runs without the server.
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }
  conntest::Env env;
};

TEST_F(FunctionsConexaoFireDac, ConnectsAsTheGivenLoginWithoutLookup) {
  const QString user = conntest::uniqueUser(QStringLiteral("FCF"));
  env.addServerUser(user, QStringLiteral("fixa"));  // in no USUARIOS row
  std::shared_ptr<db::Connection> conn;
  EXPECT_EQ(TFunctionsConexaoFireDac::New(QStringLiteral("ignorado"))
                ->setUserName(user)
                .setPassword(QStringLiteral("fixa"))
                .setSecaoGED()
                .Executar(conn),
            QString());
  ASSERT_TRUE(conn && conn->connected());
  EXPECT_EQ(conn->database(), env.gedDb);
  EXPECT_EQ(conn->userName(), user);
  EXPECT_EQ(conn->param(QStringLiteral("Port")), QString::number(env.server.port));
  EXPECT_FALSE(env.serverUser(user)->middleName.contains(QStringLiteral("INTERFACE")));
}

TEST_F(FunctionsConexaoFireDac, StartsWithThePrivilegedAccountAndWrapsWithAFullStop) {
  std::unique_ptr<db::Connection> conn;
  // No user is set, so the builder's own default login is used.
  TFunctionsConexaoFireDac::New(QString())->setSecaoKelvar().Executar(conn);
  EXPECT_EQ(conn->userName(), QStringLiteral("SYSDBA"));

  auto builder = std::make_shared<TFunctionsConexaoFireDac>();
  // The path points to a settings file that is not expected to exist, which makes Executar fail.
  // The expected text has a full stop after the method name.
  builder->setLocalFormatadorIni(env.dir + QStringLiteral("/nada.ini"));
  std::unique_ptr<db::Connection> other;
  try {
    builder->Executar(other);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao executar o comando TFunctionsConexaoFireDac.Executar.\r\n")))
        << e.message().toStdString();
  }
}

}  // namespace
