/*
 * Runs the action that adds a database user and checks its three ways of ending: a result with
 * Adicionou set, a result with the reason in Msg, or a thrown platform::Error. An administrator
 * password given by the caller turns a refusal into a result, while refused default passwords and
 * missing required values are raised. Each test takes a name from novoUsuario, prepares the server
 * through env, runs the chain from funcoes(), then checks the user and the role separately,
 * because one can be there without the other.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Adicionar.h"

#include "foundation/Clock.h"
#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

using usuariotest::erro;
// Expected error texts begin with this class name; erro joins it to the message with the separator
// passed in, here a colon.
const QString kClass = QStringLiteral("TFunctionsUsuarioFirebirdFireDacAdicionar");

class Adicionar : public usuariotest::UsuarioFirebirdTest {};

TEST_F(Adicionar, AddsWithItsNameFieldsAndGrantsTheRole) {
  // The day must be fixed because the creation date is stored in the user's last name field.
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  const QString user = novoUsuario(QStringLiteral("ADD"));
  const TResultUsuarioFirebirdAdicionar r = funcoes()
                                                ->UsuarioFirebirdAdicionar()
                                                ->SetUserName(user)
                                                .SetPassword(QStringLiteral("segredo1"))
                                                .SetNomeCompleto(QStringLiteral("José Conceição da Silva Araújo Júnior"))
                                                .Executar();
  EXPECT_TRUE(r.Adicionou);
  EXPECT_FALSE(r.Erro);
  EXPECT_EQ(r.Msg, QString());
  const auto rec = env.serverUser(user);
  ASSERT_TRUE(rec);
  // The full name loses its accents, is upper-cased and is cut at 32 characters: the 37 characters
  // given end after the "J" of the last word.
  EXPECT_EQ(rec->firstName, QStringLiteral("JOSE CONCEICAO DA SILVA ARAUJO J"));
  EXPECT_EQ(rec->middleName, QStringLiteral("NOVO INTERFACE"));
  EXPECT_EQ(rec->lastName, QStringLiteral("Criado em: 05/03/2024"));
  // Logging in is the proof that the password reached the server, since the record read above does
  // not show it.
  EXPECT_TRUE(loga(user, QStringLiteral("segredo1")));
  EXPECT_TRUE(temPadrao(user));
}

TEST_F(Adicionar, AUserAlreadyOnTheServerCountsAsAddedAndGetsTheRole) {
  const QString user = novoUsuario(QStringLiteral("ADE"));
  env.addServerUser(user, QStringLiteral("antiga"));
  // The first administrator password adds nothing (the user exists), the second is wrong.
  const TResultUsuarioFirebirdAdicionar r = funcoes()
                                                ->UsuarioFirebirdAdicionar()
                                                ->SetUserName(user)
                                                .SetPassword(QStringLiteral("nova"))
                                                .SetNomeCompleto(QStringLiteral("Fulano"))
                                                .Executar();
  // Neither attempt adds anything, yet the result is a success with an empty Msg: it is enough
  // that the user is on the server. The role is still granted, so a user created by other means
  // ends up with it too.
  EXPECT_TRUE(r.Adicionou);
  EXPECT_EQ(r.Msg, QString());
  EXPECT_TRUE(temPadrao(user));
}

TEST_F(Adicionar, FailedAddWithAnExplicitPasswordIsAResultWithTheServiceText) {
  const QString user = novoUsuario(QStringLiteral("ADF"));
  // The default password would have worked here. That the user is still absent afterwards shows
  // that an explicit password is tried alone, with no fallback.
  const TResultUsuarioFirebirdAdicionar r = funcoes()
                                                ->UsuarioFirebirdAdicionar()
                                                ->SetAdmPassword(QStringLiteral("naoeasenha"))
                                                .SetUserName(user)
                                                .SetPassword(QStringLiteral("segredo2"))
                                                .SetNomeCompleto(QStringLiteral("Fulano"))
                                                .Executar();
  EXPECT_FALSE(r.Adicionou);
  EXPECT_FALSE(r.Msg.isEmpty());
  // Only one word is looked for, in either case, because the rest of the wording belongs to the
  // service.
  EXPECT_TRUE(r.Msg.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << r.Msg.toStdString();
  // Msg may be shown or logged, so it must hold neither the administrator's password nor the new
  // user's.
  EXPECT_FALSE(r.Msg.contains(QStringLiteral("naoeasenha")));
  EXPECT_FALSE(r.Msg.contains(QStringLiteral("segredo2")));
  EXPECT_FALSE(env.serverUser(user));
  EXPECT_FALSE(temPadrao(user));
}

TEST_F(Adicionar, BothDefaultPasswordsRefusedRaisesTheServiceText) {
  // Overriding the first password is enough to have both refused: the environment's second one is
  // wrong already.
  Settings::Override wrong(QString::fromLatin1(Settings::kAdminPassword1), QStringLiteral("primeiraerrada"));
  const QString user = novoUsuario(QStringLiteral("ADR"));
  try {
    funcoes()->UsuarioFirebirdAdicionar()->SetUserName(user).SetPassword(QStringLiteral("segredo3")).Executar();
    // Reached only when nothing was thrown; FAIL then leaves the test at once.
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    // With an empty text erro gives just the fixed head of the message. What follows comes from
    // the service and is left open, apart from the passwords that must not appear in it.
    EXPECT_TRUE(e.message().startsWith(erro(kClass, QStringLiteral(":"), QString()))) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains(QStringLiteral("primeiraerrada")));
    EXPECT_FALSE(e.message().contains(QStringLiteral("segundaerrada")));
    EXPECT_FALSE(e.message().contains(QStringLiteral("segredo3")));
  }
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(Adicionar, RequiredSettersInOrder) {
  // Each case leaves exactly one required value empty, so the text must name that setter. An empty
  // string counts the same as a setter that was not called.
  struct Case {
    QString user;
    QString password;
    QString text;
  } cases[] = {
      {QString(), QStringLiteral("x"), QStringLiteral("Parâmetro \"SetUserName\" é obrigatório.")},
      {QStringLiteral("ALGUEM"), QString(), QStringLiteral("Parâmetro \"SetPassword\" é obrigatório.")},
  };
  for (const Case& c : cases) {
    try {
      funcoes()->UsuarioFirebirdAdicionar()->SetUserName(c.user).SetPassword(c.password).Executar();
      // ADD_FAILURE does not leave the test, so the second case still runs when the first one
      // fails.
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), erro(kClass, QStringLiteral(":"), c.text));
    }
  }
}

}  // namespace
