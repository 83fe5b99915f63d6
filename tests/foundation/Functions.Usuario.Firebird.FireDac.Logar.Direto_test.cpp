/*
 * Checks the login that is given only a user name and takes the rest from the user's row in the
 * database. The first run creates the missing server user with the stored password and grants the
 * role; a later run finds it and just logs in. The tests also follow the two callbacks, one
 * receiving progress lines and the other typed messages, and compare them with the result or the
 * raised error.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Logar.Direto.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

using usuariotest::erro;
const QString kClass = QStringLiteral("TFunctionsUsuarioFirebirdFireDacLogarDireto");

class LogarDireto : public usuariotest::UsuarioFirebirdTest {};

TEST_F(LogarDireto, ReadsTheUserFromUsuariosAndBringsItInStep) {
  const QString user = novoUsuario(QStringLiteral("LDR"));
  // The row is added but no server user is, so the run has to create one: UsuarioAdicionou is true
  // and UsuarioExiste false.
  env.addUsuario(910, user, QStringLiteral("Maria da Penha"), QStringLiteral("senhaLD1"));
  QStringList mov;
  // The name goes in lower-cased and must still find the row. No password is set in the chain, so
  // the login checked below can only work with the stored one.
  const TResultUsuarioFirebirdLogarDireto r = funcoes()
                                                  ->UsuarioFirebirdLogarDireto()
                                                  ->EvMovimentacao([&](const QString& m) { mov << m; })
                                                  .SetUserName(user.toLower())
                                                  .Executar();
  EXPECT_TRUE(r.Conectar);
  EXPECT_TRUE(r.UsuarioAdicionou);
  EXPECT_FALSE(r.UsuarioExiste);
  EXPECT_EQ(r.Msg, QString());
  EXPECT_TRUE(loga(user, QStringLiteral("senhaLD1")));
  EXPECT_TRUE(temPadrao(user));
  // A separator and a title come first, then one line for each result field, with Msg last even
  // when empty. UsuarioConectou is False here because this run added the user; it turns true in
  // the second run.
  EXPECT_EQ(mov, (QStringList{QStringLiteral("-"), QStringLiteral("Logar Direto Informe somente o \"USER_BANCO\""),
                              QStringLiteral("Conectar: True"), QStringLiteral("UsuarioAdicionou: True"),
                              QStringLiteral("UsuarioConectou: False"), QStringLiteral("UsuarioExiste: False"),
                              QStringLiteral("UsuarioModificou: False"), QStringLiteral("Msg: ")}));

  // In step now: the second run only logs in.
  const TResultUsuarioFirebirdLogarDireto r2 = funcoes()->UsuarioFirebirdLogarDireto()->SetUserName(user).Executar();
  EXPECT_TRUE(r2.UsuarioExiste);
  EXPECT_TRUE(r2.UsuarioConectou);
  EXPECT_FALSE(r2.UsuarioModificou);
}

TEST_F(LogarDireto, AnUnknownUserIsReportedUpperCased) {
  // The process id makes the name differ between runs going on at once, and the lower-case letters
  // make the upper-casing visible in the message.
  const QString user = QStringLiteral("ninguem_") + QString::number(QCoreApplication::applicationPid());
  QStringList mov;
  std::vector<std::pair<TTipoMsg, QString>> msgs;
  try {
    funcoes()
        ->UsuarioFirebirdLogarDireto()
        ->EvMovimentacao([&](const QString& m) { mov << m; })
        .EvMsg([&](TTipoMsg t, const QString& m) {
          msgs.emplace_back(t, m);
          return true;
        })
        .SetUserName(user)
        .Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    const QString text = QStringLiteral("Usuário não localizado ") + user.toUpper();
    // The exception carries the text with the class name in front, while the message callback gets
    // the bare text.
    EXPECT_EQ(e.message(), erro(kClass, QStringLiteral(":"), text));
    // Must be an ASSERT, because the lines below index the first element.
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].first, tpErro);
    EXPECT_EQ(msgs[0].second, text);
    // mid(2) skips the separator and the title. What remains is the bare text, the error flag and
    // the full exception message, so a failed run still closes its progress lines before it
    // throws.
    EXPECT_EQ(mov.mid(2), (QStringList{text, QStringLiteral("Erro: True"), QStringLiteral("Msg: ") + e.message()}));
  }
}

}  // namespace
