#pragma once
// Fixture of the server-user routine tests: the connection test folder (formatador.ini on the
// private server, settings with a wrong second administrator password) and a role check.
#include "foundation/Functions.Controller.h"
#include "foundation/Settings.h"
#include "tests/foundation/ConexaoTestEnv.h"

namespace usuariotest {

class UsuarioFirebirdTest : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }

  // A throw-away user name, removed at the end of the test.
  QString novoUsuario(const QString& aPrefix) {
    const QString user = conntest::uniqueUser(aPrefix);
    env.forget(user);
    return user;
  }

  // Whether aUser holds the role PADRAO in the main database.
  bool temPadrao(const QString& aUser) const {
    return env
        .scalar(env.mainDb,
                QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :U AND "
                               "RDB$RELATION_NAME = 'PADRAO' AND RDB$PRIVILEGE = 'M'"),
                {aUser.toUpper()})
        .toInt() > 0;
  }

  // Whether aUser can log into the server with aPassword.
  bool loga(const QString& aUser, const QString& aPassword) const {
    try {
      db::FbSecurity(db::FbServiceLogin{env.server.host, env.server.port, aUser, aPassword, {}}).display(aUser);
      return true;
    } catch (const platform::Error&) {
      return false;
    }
  }

  std::shared_ptr<iFunctions> funcoes(const QString& aUser = {}) const { return TFunctionsController::New(aUser); }

  conntest::Env env;
};

inline QString erro(const QString& aClass, const QString& aSeparator, const QString& aText) {
  return QStringLiteral("Erro ao executar o comando ") + aClass + QStringLiteral(".Executar") + aSeparator +
         QStringLiteral("\r\n") + aText;
}

}  // namespace usuariotest
