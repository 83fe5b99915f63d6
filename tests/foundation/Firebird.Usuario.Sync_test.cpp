/*
 * Checks TFirebirdUserSync in two parts. The static helpers NormalizeName and GranteeSql are
 * tested with tables of input and expected text and need no server. The fixture then runs the
 * presets on real accounts: input builds the request, Run works through login, lookup, add or
 * modify, and the tests compare its result flags with the account read back through env. Presets
 * differ in what they skip, in their markers and in whether a failure is raised or only kept in
 * Falhas.
 */
#include "foundation/Firebird.Usuario.Sync.h"

#include "tests/foundation/ConexaoTestEnv.h"

namespace {

// Accented letters lose their accent, "&" becomes "E" and "€" becomes "C", but "ñ" stays. Comma,
// dot, hyphen and semicolon turn into a blank, and runs of blanks shrink to one, so "Ana, Maria"
// has a single blank. A final dot leaves a trailing blank, as in "Ltda ". Letter case is kept.
TEST(FirebirdUserSyncNames, NormalizeName) {
  struct Case {
    QString in;
    QString out;
  } cases[] = {
      {QStringLiteral("José & Cia. Ltda."), QStringLiteral("Jose E Cia Ltda ")},
      {QStringLiteral("Ana  Maria"), QStringLiteral("Ana Maria")},
      {QStringLiteral("Ana,Maria"), QStringLiteral("Ana Maria")},
      {QStringLiteral("Ana, Maria"), QStringLiteral("Ana Maria")},
      {QStringLiteral("Ana-Maria;Souza"), QStringLiteral("Ana Maria Souza")},
      {QStringLiteral("a_b@c#d/e[f]"), QStringLiteral("abcdef")},
      {QStringLiteral("Açúcar ÂÊÔ € ñ"), QStringLiteral("Acucar AEO C ñ")},
      {QStringLiteral("O'Neil (SP)"), QStringLiteral("O'Neil (SP)")},
  };
  for (const Case& c : cases) EXPECT_EQ(TFirebirdUserSync::NormalizeName(c.in), c.out) << c.in.toStdString();
}

// Both dialects put the name in upper case. Dialect 1 has no quoted names, so it takes only a
// plain identifier: a letter first, then letters, digits, "$" or "_", at most 31 characters, with
// no accents. Dialect 3 quotes the name and doubles a quote inside it, so a"b becomes "A""B".
TEST(FirebirdUserSyncNames, GranteeByDialect) {
  struct Case {
    QString user;
    int dialect;
    QString sql;  // empty: refused
  } cases[] = {
      {QStringLiteral("joao"), 1, QStringLiteral("JOAO")},
      {QStringLiteral(" A$_9 "), 1, QStringLiteral("A$_9")},
      {QString(31, u'U'), 1, QString(31, u'U')},
      {QString(32, u'U'), 1, QString()},
      {QStringLiteral("9ABC"), 1, QString()},
      {QStringLiteral("CF-X"), 1, QString()},
      {QStringLiteral("A\"B"), 1, QString()},
      {QStringLiteral("JOÃO"), 1, QString()},
      {QStringLiteral("cf-x"), 3, QStringLiteral("\"CF-X\"")},
      {QStringLiteral("a\"b"), 3, QStringLiteral("\"A\"\"B\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.toStdString());
    if (c.sql.isEmpty()) {
      try {
        TFirebirdUserSync::GranteeSql(c.user, c.dialect);
        // Not fatal, so the remaining cases still run.
        ADD_FAILURE() << "accepted";
      } catch (const platform::Error& e) {
        // The message quotes the name as it was passed in, before upper-casing.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Usuário \"") + c.user + QStringLiteral("\" inválido para o dialeto SQL 1")))
            << e.message().toStdString();
      }
    } else {
      EXPECT_EQ(TFirebirdUserSync::GranteeSql(c.user, c.dialect), c.sql);
    }
  }
}

class FirebirdUserSync : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }

  // A complete request except for GrantConnection, which a test sets itself when the grant matters
  // to it.
  TFirebirdUserSyncInput input(const QString& aUser, const QString& aPassword) const {
    TFirebirdUserSyncInput in;
    in.DriverId = QStringLiteral("FB");
    in.Host = env.server.host;
    in.Port = env.server.port;
    in.UserName = aUser;
    in.Password = aPassword;
    in.FullName = QStringLiteral("Fulano de Tal");
    return in;
  }

  conntest::Env env;
};

TEST_F(FirebirdUserSync, DriverAndPrivilegedTestsFollowTheCopy) {
  struct Case {
    TFirebirdUserSyncParams params;
    QString driver;
    QString user;
    bool skipped;
  } cases[] = {
      {TFirebirdUserSyncParams::PresetConexaoQuarnel(), QStringLiteral(" fb "), QStringLiteral("X"), false},
      {TFirebirdUserSyncParams::PresetQuarlink(), QStringLiteral(" fb "), QStringLiteral("X"), true},
      {TFirebirdUserSyncParams::PresetQuarlink(), QStringLiteral("Fb"), QStringLiteral("sysdba"), true},
      {TFirebirdUserSyncParams::PresetConexaoQuarnel(), QStringLiteral("SQLite"), QStringLiteral("X"), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE((c.driver + u'/' + c.user).toStdString());
    // A user that logs in with its own password ends every road that is not skipped at once.
    TFirebirdUserSyncInput in = input(QStringLiteral("SYSDBA"), env.server.sysdbaPassword);
    in.DriverId = c.driver;
    // "X" only marks an ordinary case and is swapped for SYSDBA, whose password is known to be
    // right. PresetConexaoQuarnel takes " fb " as Firebird and logs in, whereas SQLite is skipped.
    in.UserName = c.user == QLatin1String("X") ? QStringLiteral("SYSDBA") : c.user;
    const TResultFirebirdUserSync r = TFirebirdUserSync(c.params).Run(in);
    EXPECT_EQ(r.Skipped, c.skipped);
    EXPECT_EQ(r.UsuarioConectou, !c.skipped);
  }
}

TEST_F(FirebirdUserSync, QuarlinkCopyAddsWithItsMarkersAndGrantsOnlyWhenConnected) {
  const QString user = conntest::uniqueUser(QStringLiteral("SYQ"));
  env.forget(user);
  // Never connected, so the account is added but Concedeu stays false. It has to outlive Run,
  // which receives only its address.
  db::Connection disconnected;
  TFirebirdUserSyncInput in = input(user, QStringLiteral("pw1"));
  in.FullName = QStringLiteral("José & Cia. Ltda. Comércio de Alimentos");
  in.GrantConnection = &disconnected;
  const TResultFirebirdUserSync r = TFirebirdUserSync(TFirebirdUserSyncParams::PresetQuarlink()).Run(in);
  EXPECT_TRUE(r.UsuarioAdicionou);
  EXPECT_FALSE(r.Concedeu);
  const auto rec = env.serverUser(user);
  ASSERT_TRUE(rec);
  // Upper-cased and cut to 32 characters, so ALIMENTOS ends as ALIM.
  EXPECT_EQ(rec->firstName, QStringLiteral("JOSE E CIA LTDA COMERCIO DE ALIM"));
  EXPECT_EQ(rec->middleName, QStringLiteral("NOVO QUARLINK"));
  EXPECT_TRUE(rec->lastName.startsWith(QStringLiteral("Criado em: ")));
}

TEST_F(FirebirdUserSync, IgnoredModifyFailureIsKeptAndARaisedOneNamesItsStep) {
  const QString user = conntest::uniqueUser(QStringLiteral("SYM"));
  env.addServerUser(user, QStringLiteral("antiga"));
  TFirebirdUserSyncParams p = TFirebirdUserSyncParams::PresetConexaoQuarnel();
  // With the cut at 40 the 40-character marker goes out whole, so it is the server that rejects
  // the change.
  p.CutLength = 40;
  p.MiddleModified = QString(40, u'M');  // longer than the server's name field
  const TResultFirebirdUserSync r = TFirebirdUserSync(p).Run(input(user, QStringLiteral("nova")));
  EXPECT_TRUE(r.UsuarioExiste);
  EXPECT_FALSE(r.UsuarioModificou);
  EXPECT_TRUE(r.Falhas.contains(QStringLiteral("string right truncation"))) << r.Falhas.toStdString();
  // The failure text is kept for the caller and must not contain the new password.
  EXPECT_FALSE(r.Falhas.contains(QStringLiteral("nova")));

  // The first run changed nothing, so the account still has its old password and the second run
  // fails at the same step, this time with an exception that names it.
  p.ModifyFailure = TFirebirdUserSyncParams::TFailure::Raise;
  try {
    TFirebirdUserSync(p).Run(input(user, QStringLiteral("nova")));
    FAIL() << "no error";
  } catch (const TFirebirdUserSyncError& e) {
    EXPECT_EQ(e.Step(), TFirebirdUserSyncError::TStep::Modificar);
  }
}

TEST_F(FirebirdUserSync, AdminLookupFirstOrderLooksUpEvenAUserInStep) {
  const QString user = conntest::uniqueUser(QStringLiteral("SYO"));
  env.addServerUser(user, QStringLiteral("certa"));
  TFirebirdUserSyncParams p = TFirebirdUserSyncParams::PresetConexaoQuarnel();
  p.Order = TFirebirdUserSyncParams::TOrder::AdminLookupFirst;
  // The user's own password is right, yet the administrator looks the account up first, so
  // Localizou is set as well as UsuarioConectou. Nothing needs changing, so UsuarioModificou stays
  // false.
  const TResultFirebirdUserSync r = TFirebirdUserSync(p).Run(input(user, QStringLiteral("certa")));
  EXPECT_TRUE(r.Localizou);
  EXPECT_TRUE(r.UsuarioExiste);
  EXPECT_TRUE(r.UsuarioConectou);
  EXPECT_FALSE(r.UsuarioModificou);

  const TResultFirebirdUserSync r2 = TFirebirdUserSync(TFirebirdUserSyncParams::PresetConexaoQuarnel())
                                         .Run(input(user, QStringLiteral("certa")));
  EXPECT_TRUE(r2.UsuarioConectou);
  EXPECT_FALSE(r2.Localizou);  // the user's own login ended it before any lookup
}

}  // namespace

namespace {

TEST_F(FirebirdUserSync, NameTooLongForTheServerIsNeverSent) {
  // Eleven characters would pass a limit counted in characters; the limit of 31 counts bytes.
  const QString user(11, QChar(0x20AC));  // 33 bytes in UTF-8
  try {
    TFirebirdUserSync(TFirebirdUserSyncParams::PresetConexaoQuarnel()).Run(input(user, QStringLiteral("x")));
    FAIL() << "no error";
  } catch (const TFirebirdUserSyncError& e) {
    EXPECT_EQ(e.Step(), TFirebirdUserSyncError::TStep::Localizar);
    EXPECT_EQ(e.message(), QStringLiteral("Nome de usuário Firebird inválido (vazio ou com mais de 31 bytes): ") + user);
  }
  // The same name under PresetQuarlink raises nothing: the failure ends up in Falhas and no
  // account is added.
  const TResultFirebirdUserSync r = TFirebirdUserSync(TFirebirdUserSyncParams::PresetQuarlink()).Run(input(user, QStringLiteral("x")));
  EXPECT_FALSE(r.UsuarioAdicionou);
  EXPECT_FALSE(r.Falhas.isEmpty());
  EXPECT_TRUE(testsupport::server().available);  // the server is still up
}

}  // namespace

namespace {

TEST_F(FirebirdUserSync, EmptyAdministratorPasswordNamesItsSetting) {
  struct Case {
    TFirebirdUserSyncParams params;
    const char* key;
  } cases[] = {
      {TFirebirdUserSyncParams::PresetDtmConexao(), Settings::kAdminPassword2},
      {TFirebirdUserSyncParams::PresetUsuarioFirebird(), Settings::kAdminPassword1},
  };
  for (Case& c : cases) {
    // A single empty password replaces the preset's list. The preset still decides which setting
    // the message names, sysdba_password1 being only one of the two.
    c.params.AdminPasswords = {QString()};
    try {
      // Calls the lookup step directly, without the login that Run may try first.
      TFirebirdUserSync(c.params).AdminLookup(input(QStringLiteral("SYSDBA"), QString()));
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Senha do administrador SYSDBA não configurada (configuração \"%1\").")
                                 .arg(QString::fromLatin1(c.key)));
    }
  }
}

}  // namespace
