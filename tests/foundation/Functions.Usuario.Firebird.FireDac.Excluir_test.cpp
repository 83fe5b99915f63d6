/*
 * Checks that deleting a user removes it from the server, and that a delete the service refuses
 * comes back as a result with its text in Msg instead of an exception.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Excluir.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

class Excluir : public usuariotest::UsuarioFirebirdTest {};

TEST_F(Excluir, RemovesTheUser) {
  const QString user = novoUsuario(QStringLiteral("EXC"));
  env.addServerUser(user, QStringLiteral("x1"));
  const TResultUsuarioFirebirdExcluir r = funcoes()->UsuarioFirebirdExcluir()->SetUserName(user).Executar();
  EXPECT_TRUE(r.Excluiu);
  EXPECT_EQ(r.Msg, QString());
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(Excluir, AFailedDeleteIsAResultWithTheServiceText) {
  // This name is reserved but not put on the server, so the delete itself fails.
  const QString ausente = novoUsuario(QStringLiteral("EXA"));
  const TResultUsuarioFirebirdExcluir r = funcoes()->UsuarioFirebirdExcluir()->SetUserName(ausente).Executar();
  EXPECT_FALSE(r.Excluiu);
  EXPECT_FALSE(r.Msg.isEmpty());

  const QString user = novoUsuario(QStringLiteral("EXE"));
  env.addServerUser(user, QStringLiteral("x1"));
  const TResultUsuarioFirebirdExcluir r2 =
      funcoes()->UsuarioFirebirdExcluir()->SetAdmPassword(QStringLiteral("outra")).SetUserName(user).Executar();
  EXPECT_FALSE(r2.Excluiu);
  EXPECT_FALSE(r2.Msg.isEmpty());
  // The user survives, so the wrong explicit password was not followed by a try with the working
  // default.
  EXPECT_TRUE(env.serverUser(user));
}

}  // namespace
