/*
 * Looks up a user's stored login and password by database user name, and checks that the call also
 * creates the matching server user, except for code 0. An unknown name gives empty texts, whereas
 * a name that was never set raises an error.
 */
#include "foundation/Functions.Usuario.Sistema.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

class UsuarioSistema : public usuariotest::UsuarioFirebirdTest {};

TEST_F(UsuarioSistema, ReturnsTheLoginAndBringsTheServerUserInStep) {
  const QString user = novoUsuario(QStringLiteral("USI"));
  env.addUsuario(920, user, QStringLiteral("Joao Sistema"), QStringLiteral("senhaUS1"));
  const TResultUsuarioSistema r = funcoes()->UsuarioSistema()->SetUserBanco(user).Executar();
  EXPECT_EQ(r.UserBanco, user);
  EXPECT_EQ(r.Senha, QStringLiteral("senhaUS1"));
  EXPECT_FALSE(r.Erro);
  // The test never adds a server user itself, so this login can only work if Executar created it
  // with the stored password.
  EXPECT_TRUE(loga(user, QStringLiteral("senhaUS1")));
}

TEST_F(UsuarioSistema, CodeZeroLeavesTheServerAlone) {
  const QString user = novoUsuario(QStringLiteral("USZ"));
  // Only the code 0 sets this user apart from the one above; the login data is still returned, but
  // no server user may appear.
  env.addUsuario(0, user, QStringLiteral("Joao Zero"), QStringLiteral("senhaUS0"));
  const TResultUsuarioSistema r = funcoes()->UsuarioSistema()->SetUserBanco(user).Executar();
  EXPECT_EQ(r.UserBanco, user);
  EXPECT_EQ(r.Senha, QStringLiteral("senhaUS0"));
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(UsuarioSistema, UnknownOrMissingUser) {
  // A name that is not found is no error here: both texts stay empty and nothing is raised.
  const TResultUsuarioSistema r = funcoes()->UsuarioSistema()->SetUserBanco(QStringLiteral("NAOEXISTE")).Executar();
  EXPECT_EQ(r.UserBanco, QString());
  EXPECT_EQ(r.Senha, QString());
  try {
    funcoes()->UsuarioSistema()->Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), usuariotest::erro(QStringLiteral("TFunctionsUsuarioSistema"), QStringLiteral(":"),
                                             QStringLiteral("Parâmetro \"FUserBanco\" é obrigatório.")));
  }
}

}  // namespace
