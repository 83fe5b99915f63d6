// The login check of a database user against USUARIOS: right, wrong, absent and inactive
// users, repeated USER_BANCO rows, the input checks and the comparison itself.
#include "foundation/FuncoesBD.LoginQuarnel.h"

#include "foundation/FuncoesBD.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

// Executar puts this in front of the errors it raises, and the table below holds only the part
// that follows.
const QString kPrefix = QStringLiteral("Erro ao executar o comando TFuncoesBDLoginQuarnel.Executar:\r\n");

class FuncoesBDLoginQuarnel : public loctest::LocFixture {
protected:
  // The base set-up prepares the database before the users are added. Each user covers one
  // outcome: active, inactive, without a flag, and duplicated.
  void SetUp() override {
    LocFixture::SetUp();
    env.addUsuario(3, QStringLiteral("MARIA"), QStringLiteral("Maria"), QStringLiteral("Segredo1"));
    env.addUsuario(4, QStringLiteral("INATIVA"), QStringLiteral("Inativa"), QStringLiteral("Segredo2"));
    // addUsuario is not given an ATIVO value here, so the flag is changed by a separate UPDATE.
    env.exec(QStringLiteral("UPDATE USUARIOS SET ATIVO = 0 WHERE CODIGO = 4"));
    env.addUsuario(5, QStringLiteral("SEMFLAG"), QStringLiteral("Sem flag"), QStringLiteral("Segredo3"));
    // A null flag counts as inactive: the SEMFLAG case expects the same error as a user with 0.
    env.exec(QStringLiteral("UPDATE USUARIOS SET ATIVO = NULL WHERE CODIGO = 5"));
    // The same USER_BANCO twice: the row with the lower code decides, whatever the insert order.
    env.addUsuario(20, QStringLiteral("DUPLO"), QStringLiteral("Duplo B"), QStringLiteral("segunda"));
    env.addUsuario(10, QStringLiteral("DUPLO"), QStringLiteral("Duplo A"), QStringLiteral("primeira"));
  }
};

// There are two ways to fail. A wrong password makes Executar return false without an error, while
// a blank input, an unknown user or an inactive user raises one.
TEST_F(FuncoesBDLoginQuarnel, ChecksThePasswordOfTheUser) {
  // The user name is trimmed and matched in upper case, so " maria " finds MARIA and the error for
  // "inativa" names INATIVA. The password is trimmed too but keeps its case: "  Segredo1 " passes
  // and "segredo1" does not. One character less or more also fails.
  struct Case {
    QString user;
    QString senha;
    bool ok;      // result when no error
    QString erro;  // expected error text after the prefix, empty when none
  } cases[] = {
      {QStringLiteral(" maria "), QStringLiteral("  Segredo1 "), true, {}},
      {QStringLiteral("MARIA"), QStringLiteral("segredo1"), false, {}},
      {QStringLiteral("MARIA"), QStringLiteral("Segredo"), false, {}},
      {QStringLiteral("MARIA"), QStringLiteral("Segredo12"), false, {}},
      {QStringLiteral("duplo"), QStringLiteral("primeira"), true, {}},
      {QStringLiteral("DUPLO"), QStringLiteral("segunda"), false, {}},
      {QStringLiteral("NINGUEM"), QStringLiteral("x"), false,
       QStringLiteral("Usuário não localizado na base de dados: NINGUEM")},
      {QStringLiteral("inativa"), QStringLiteral("Segredo2"), false,
       QStringLiteral("Usuário inativo na base de dados: INATIVA")},
      {QStringLiteral("SEMFLAG"), QStringLiteral("Segredo3"), false,
       QStringLiteral("Usuário inativo na base de dados: SEMFLAG")},
      {QStringLiteral("   "), QStringLiteral("x"), false, QStringLiteral("Informe o Usuário")},
      {QStringLiteral("MARIA"), QStringLiteral("   "), false, QStringLiteral("Informe a Senha")},
  };
  for (const Case& c : cases) {
    auto login = TFuncoesBDController::New(QString())->LoginQuarnel();
    login->SetUserBanco(c.user).SetSenha(c.senha);
    // Stays false when Executar throws, because the assignment inside the lambda is then never
    // made.
    bool result = false;
    const QString text = loctest::errorOf([&] { result = login->Executar(); });
    // Cases without an expected error check the answer and need an empty error text. For the
    // others only the text is compared, and ok is not read.
    if (c.erro.isEmpty()) {
      EXPECT_TRUE(text.isEmpty()) << c.user.toStdString() << ": " << text.toStdString();
      EXPECT_EQ(result, c.ok) << c.user.toStdString() << " / " << c.senha.toStdString();
    } else {
      EXPECT_EQ(text, kPrefix + c.erro);
    }
  }
}

// The comparison is static and needs no database, so this test runs without the fixture. Lengths
// are tried both ways round, "ab" against "abc" and the reverse, so a match on the common start is
// not enough.
TEST(FuncoesBDLoginQuarnelComparacao, EqualOnlyWhenEveryCharacterMatches) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {{"abc", "abc", true}, {"abc", "abC", false}, {"abc", "ab", false},
               {"", "", true},       {"ab", "abc", false},  {"ação", "ação", true}};
  // The literals go through fromUtf8, so that "ação" is compared as four characters and not as raw
  // bytes.
  for (const Case& c : cases)
    EXPECT_EQ(TFuncoesBDLoginQuarnel::SenhasIguais(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.equal)
        << c.a << " / " << c.b;
}

}  // namespace
