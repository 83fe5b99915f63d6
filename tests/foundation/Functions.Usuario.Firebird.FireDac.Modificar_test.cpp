/*
 * Changes the password of an existing server user and judges the outcome by logging in as that
 * user, not only by the returned flag. A refused administrator password comes back as Modificou
 * false with a text in Msg, while a missing parameter is raised as an error, so callers have to
 * handle both ways.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Modificar.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

using usuariotest::erro;
const QString kClass = QStringLiteral("TFunctionsUsuarioFirebirdFireDacModificar");

class Modificar : public usuariotest::UsuarioFirebirdTest {};

TEST_F(Modificar, SetsThePasswordAndTheMarker) {
  const QString user = novoUsuario(QStringLiteral("MOD"));
  env.addServerUser(user, QStringLiteral("antiga"));
  const TResultUsuarioFirebirdModificar r =
      funcoes()->UsuarioFirebirdModificar()->SetUserName(user).SetPassword(QStringLiteral("nova")).Executar();
  EXPECT_TRUE(r.Modificou);
  EXPECT_EQ(r.Msg, QString());
  EXPECT_TRUE(loga(user, QStringLiteral("nova")));
  // The old password has to stop working; otherwise the call could have left both valid or changed
  // nothing.
  EXPECT_FALSE(loga(user, QStringLiteral("antiga")));
  EXPECT_EQ(env.serverUser(user)->middleName, QStringLiteral("MODIFICADO INTERFACE"));
}

TEST_F(Modificar, WrongExplicitPasswordLeavesTheUserAndReportsInMsg) {
  const QString user = novoUsuario(QStringLiteral("MOE"));
  env.addServerUser(user, QStringLiteral("antiga"));
  // The explicit administrator password is wrong, and Executar still returns a result instead of
  // raising.
  const TResultUsuarioFirebirdModificar r = funcoes()
                                                ->UsuarioFirebirdModificar()
                                                ->SetAdmPassword(QStringLiteral("outra"))
                                                .SetUserName(user)
                                                .SetPassword(QStringLiteral("nova"))
                                                .Executar();
  EXPECT_FALSE(r.Modificou);
  EXPECT_FALSE(r.Msg.isEmpty());
  // Msg may be shown or logged, so the requested new password must not appear in it.
  EXPECT_FALSE(r.Msg.contains(QStringLiteral("nova")));
  EXPECT_TRUE(loga(user, QStringLiteral("antiga")));
}

TEST_F(Modificar, RequiredSetters) {
  try {
    // The user name is given, so the missing password is what the check complains about.
    funcoes()->UsuarioFirebirdModificar()->SetUserName(QStringLiteral("ALGUEM")).Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), erro(kClass, QStringLiteral(":"), QStringLiteral("Parâmetro \"SetPassword\" é obrigatório.")));
  }
}

}  // namespace
