/*
 * Checks the lookup of a user on the server and, above all, which administrator password it uses.
 * An explicit password is tried alone and its refusal is returned in Msg; otherwise the two
 * configured ones are tried in order, and an error is raised only when neither works. The tests
 * vary those settings through Settings::Override while the user stays present, so the outcome
 * depends on the passwords alone.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Localizar.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

using usuariotest::erro;
const QString kClass = QStringLiteral("TFunctionsUsuarioFirebirdFireDacLocalizar");

class Localizar : public usuariotest::UsuarioFirebirdTest {};

TEST_F(Localizar, FindsOnlyUsersTheServerHolds) {
  const QString presente = novoUsuario(QStringLiteral("LOP"));
  env.addServerUser(presente, QStringLiteral("x1"));
  const QString ausente = novoUsuario(QStringLiteral("LOA"));
  // An absent user is a normal answer: Localizou is false, with neither Msg nor Erro set.
  for (const auto& [user, found] : {std::pair{presente, true}, std::pair{ausente, false}}) {
    const TResultUsuarioFirebirdLocalizar r = funcoes()->UsuarioFirebirdLocalizar()->SetUserName(user).Executar();
    EXPECT_EQ(r.Localizou, found) << user.toStdString();
    EXPECT_EQ(r.Msg, QString());
    EXPECT_FALSE(r.Erro);
  }
}

TEST_F(Localizar, AnExplicitWrongPasswordIsTriedAloneAndReportedInMsg) {
  const QString user = novoUsuario(QStringLiteral("LOE"));
  env.addServerUser(user, QStringLiteral("x1"));
  const TResultUsuarioFirebirdLocalizar r =
      funcoes()->UsuarioFirebirdLocalizar()->SetAdmPassword(QStringLiteral("outra")).SetUserName(user).Executar();
  // The user is on the server, so only the refused password can make this false. A caller has to
  // read Msg to tell this case from a user who does not exist.
  EXPECT_FALSE(r.Localizou);
  EXPECT_FALSE(r.Msg.isEmpty());
  EXPECT_FALSE(r.Msg.contains(QStringLiteral("outra")));
  // The configured second password must not turn up either, as it has no part in an explicit try.
  EXPECT_FALSE(r.Msg.contains(QStringLiteral("segundaerrada")));
}

TEST_F(Localizar, DefaultPasswordsFirstThenSecond) {
  const QString user = novoUsuario(QStringLiteral("LOD"));
  env.addServerUser(user, QStringLiteral("x1"));
  // Each override below lives in a block of its own, so its passwords are gone before the next
  // case sets others.
  const QString key1 = QString::fromLatin1(Settings::kAdminPassword1);
  const QString key2 = QString::fromLatin1(Settings::kAdminPassword2);
  {
    // A refused first password falls back to the second one.
    Settings::Override o({{key1, QStringLiteral("primeiraerrada")}, {key2, env.server.sysdbaPassword}});
    EXPECT_TRUE(funcoes()->UsuarioFirebirdLocalizar()->SetUserName(user).Executar().Localizou);
  }
  {
    // An empty first password is skipped with a clear error.
    Settings::Override o({{key1, QString()}, {key2, env.server.sysdbaPassword}});
    EXPECT_TRUE(funcoes()->UsuarioFirebirdLocalizar()->SetUserName(user).Executar().Localizou);
  }
  {
    // With the first password empty and the second refused, the message opens with the missing
    // setting and a line break. Only that beginning is compared, since the remainder is not fixed
    // by this test.
    Settings::Override o({{key1, QString()}, {key2, QStringLiteral("segundaerrada")}});
    try {
      funcoes()->UsuarioFirebirdLocalizar()->SetUserName(user).Executar();
      FAIL() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_TRUE(e.message().startsWith(
          erro(kClass, QStringLiteral("."),
               QStringLiteral("Senha do administrador SYSDBA não configurada (configuração \"sysdba_password1\").\r\n"))))
          << e.message().toStdString();
      EXPECT_FALSE(e.message().contains(QStringLiteral("segundaerrada")));
    }
  }
  {
    // Both refused: raised.
    Settings::Override o(key1, QStringLiteral("primeiraerrada"));
    EXPECT_THROW(funcoes()->UsuarioFirebirdLocalizar()->SetUserName(user).Executar(), platform::Error);
  }
}

TEST_F(Localizar, UserNameIsRequired) {
  try {
    // No password is needed for this case: the missing name is reported with its exact text, so
    // the check does not depend on a server reply.
    funcoes()->UsuarioFirebirdLocalizar()->Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), erro(kClass, QStringLiteral("."), QStringLiteral("Parâmetro \"SetUserName\" é obrigatório.")));
  }
}

}  // namespace
