/*
 * Puts one server user in each of three states, then checks what a login through the routine does:
 * it connects when the password fits, changes the password when it differs, and adds the user when
 * there is none. The logar helper sets all three parameters, and the flags of the result tell
 * which way was taken. The two error tests show which class's message reaches the caller.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Logar.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

using usuariotest::erro;
const QString kClass = QStringLiteral("TFunctionsUsuarioFirebirdFireDacLogar");

class Logar : public usuariotest::UsuarioFirebirdTest {
protected:
  TResultUsuarioFirebirdLogar logar(const QString& aUser, const QString& aPassword) {
    return funcoes()
        ->UsuarioFirebirdLogar()
        ->SetUserName(aUser)
        .SetPassword(aPassword)
        .SetNomeCompleto(QStringLiteral("Fulano de Tal"))
        .Executar();
  }
};

TEST_F(Logar, BringsTheServerUserInStep) {
  const QString emDia = novoUsuario(QStringLiteral("LGD"));
  env.addServerUser(emDia, QStringLiteral("certa"));
  const QString outraSenha = novoUsuario(QStringLiteral("LGS"));
  env.addServerUser(outraSenha, QStringLiteral("antiga"));
  const QString ausente = novoUsuario(QStringLiteral("LGA"));
  // In each row exactly one of conectou, modificou and adicionou is true, so the routine reports a
  // single action. Only the added user has existe false.
  struct Case {
    QString user;
    bool existe, conectou, modificou, adicionou;
  } cases[] = {
      {emDia, true, true, false, false},
      {outraSenha, true, false, true, false},
      {ausente, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.toStdString());
    const TResultUsuarioFirebirdLogar r = logar(c.user, QStringLiteral("certa"));
    EXPECT_TRUE(r.Conectar);
    EXPECT_FALSE(r.Erro);
    EXPECT_EQ(r.UsuarioExiste, c.existe);
    EXPECT_EQ(r.UsuarioConectou, c.conectou);
    EXPECT_EQ(r.UsuarioModificou, c.modificou);
    EXPECT_EQ(r.UsuarioAdicionou, c.adicionou);
    // For outraSenha this proves that "antiga" was really replaced, not just reported as changed.
    EXPECT_TRUE(loga(c.user, QStringLiteral("certa")));
  }
  EXPECT_TRUE(temPadrao(ausente));
  EXPECT_FALSE(temPadrao(emDia));
}

TEST_F(Logar, ALookupWithoutAnyAdministratorLoginRaisesAsTheLookupRoutine) {
  Settings::Override wrong(QString::fromLatin1(Settings::kAdminPassword1), QStringLiteral("primeiraerrada"));
  const QString user = novoUsuario(QStringLiteral("LGE"));
  try {
    logar(user, QStringLiteral("certa"));
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    // The text starts with the lookup class, not kClass, so the login routine must let this error
    // through without a prefix of its own.
    EXPECT_TRUE(e.message().startsWith(
        erro(QStringLiteral("TFunctionsUsuarioFirebirdFireDacLocalizar"), QStringLiteral("."), QString())))
        << e.message().toStdString();
    EXPECT_FALSE(e.message().contains(QStringLiteral("certa")));
  }
  // A failed lookup must not be taken for an absent user, or the routine would go on to add one.
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(Logar, FullNameIsCheckedFirst) {
  try {
    funcoes()->UsuarioFirebirdLogar()->Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    // No setter was called, so every parameter is missing; this message shows that the full name
    // is tested before the others.
    EXPECT_EQ(e.message(), erro(kClass, QStringLiteral(":"), QStringLiteral("Parâmetro \"SetNomeCompleto\" é obrigatório.")));
  }
}

}  // namespace
