/*
 * Checks the action that tries a user's own name and password against the server. A refused login
 * is an ordinary result, while a missing password is raised as an error.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Conectar.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

using usuariotest::erro;

class Conectar : public usuariotest::UsuarioFirebirdTest {};

TEST_F(Conectar, TestsTheUsersOwnLogin) {
  const QString user = novoUsuario(QStringLiteral("CON"));
  env.addServerUser(user, QStringLiteral("certa"));
  struct Case {
    QString password;
    bool connects;
  } cases[] = {{QStringLiteral("certa"), true}, {QStringLiteral("errada"), false}};
  for (const Case& c : cases) {
    const TResultUsuarioFirebirdConectar r =
        funcoes()->UsuarioFirebirdConectar()->SetUserName(user).SetPassword(c.password).Executar();
    // A wrong password is an answer and not a failure: Conectou is false and Msg stays empty, so a
    // caller must not look there for a reason.
    EXPECT_EQ(r.Conectou, c.connects) << c.password.toStdString();
    EXPECT_EQ(r.Msg, QString());
  }
}

TEST_F(Conectar, PasswordIsRequired) {
  try {
    // The user name is set so that the password is the one thing missing. This class puts a full
    // stop after its name in the error text, where the add action has a colon.
    funcoes()->UsuarioFirebirdConectar()->SetUserName(QStringLiteral("ALGUEM")).Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), erro(QStringLiteral("TFunctionsUsuarioFirebirdFireDacConectar"), QStringLiteral("."),
                                QStringLiteral("Parâmetro \"SetPassword\" é obrigatório.")));
  }
}

}  // namespace
