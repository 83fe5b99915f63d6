/*
 * Runs TConexaoQuarnelFireDac mostly against a real Firebird server. A typical test puts a row in
 * USUARIOS and perhaps an account on the server, calls New, SetSecao and Executar, and then asks
 * the server who is logged in and what became of the account. Others leave the user out and check
 * the privileged roads or the exact error text. The fixture's env must be set up first, because
 * the sections, rows and accounts all come from its server and databases.
 */
#include "foundation/Conexao.Quarnel.FireDac.h"

#include "foundation/Clock.h"
#include "foundation/SysUtils.h"
#include "tests/foundation/ConexaoTestEnv.h"

#include <QDate>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

class ConexaoQuarnelFireDac : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    // Kelvar_ged leads to the main database and DOCGEDX to the document one, so a test can tell
    // which part of the name counts. SemPorta carries its port inside Server and has no Porta
    // line. Both paths go into one arg call, so a percent sign in the first cannot be taken for a
    // marker of the second.
    env.writeIni(QStringLiteral("[Kelvar_ged]\r\nDriverID=FB\r\nServer=%1\r\nPorta=%2\r\nDatabase=%3\r\nSQLDialect=1\r\n\r\n"
                                "[DOCGEDX]\r\nDriverID=FB\r\nServer=%1\r\nPorta=%2\r\nDatabase=%4\r\nSQLDialect=1\r\n\r\n"
                                "[SemPorta]\r\nDriverID=FB\r\nServer=%1/%2\r\nDatabase=%3\r\nSQLDialect=1\r\n\r\n"
                                "[Cliente3]\r\nDriverID=FB\r\nServer=%1\r\nPorta=%2\r\nDatabase=%3\r\nSQLDialect=3\r\n\r\n")
                     .arg(env.server.host)
                     .arg(env.server.port)
                     .arg(env.mainDb, env.gedDb));
    // A fatal failure in SetUp keeps the test body from running, while TearDown still does.
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }

  // Asks the server itself, so the answer is the account in effect and not the name the client
  // object holds.
  static QString currentUser(db::Connection& c) {
    db::Query q(&c);
    q.open(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
    return q.field(0).asString().trimmed();
  }

  // Returns the message of the platform::Error, or an empty string when the connect succeeds, so
  // comparing with an expected text also fails if nothing was thrown.
  static QString connectError(const QString& aUser, const QString& aSecao) {
    std::shared_ptr<db::Connection> c;
    try {
      TConexaoQuarnelFireDac::New(aUser)->SetSecao(aSecao).Executar(c);
    } catch (const platform::Error& e) {
      return e.message();
    }
    return {};
  }

  conntest::Env env;
};

TEST_F(ConexaoQuarnelFireDac, PrivilegedRoadsReadNothingFromUsuarios) {
  // APPFORA is in no USUARIOS row: a lookup would fail, so a connect proves there was none.
  struct Case {
    QString user;
    QString secao;
    QString database;
  } cases[] = {
      {QString(), QStringLiteral("Kelvar"), env.mainDb},
      {QStringLiteral("  "), QStringLiteral("Kelvar"), env.mainDb},
      {QStringLiteral("sysdba"), QStringLiteral("Kelvar"), env.mainDb},
      {QStringLiteral("SysDba"), QStringLiteral("Kelvar"), env.mainDb},
      {QStringLiteral("APPFORA"), QStringLiteral("GED"), env.gedDb},
      {QStringLiteral("APPFORA"), QStringLiteral("DOCGEDX"), env.gedDb},
  };
  // The first four cases are privileged through the user: empty, blank, or SYSDBA in different
  // letter cases. The last two are privileged through the section, and DOCGEDX shows that GED may
  // stand anywhere in its name.
  for (const Case& c : cases) {
    SCOPED_TRACE((c.user + u'/' + c.secao).toStdString());
    std::shared_ptr<db::Connection> conn;
    EXPECT_TRUE(TConexaoQuarnelFireDac::New(c.user)->SetSecao(c.secao).Executar(conn));
    ASSERT_TRUE(conn);
    EXPECT_EQ(currentUser(*conn), QStringLiteral("SYSDBA"));
    EXPECT_EQ(conn->database(), c.database);
    EXPECT_FALSE(conn->macroExpand());
    EXPECT_FALSE(conn->escapeExpand());
  }
}

// Also covers the form of Executar that fills a unique_ptr; the other tests pass a shared_ptr.
TEST_F(ConexaoQuarnelFireDac, SetSecaoGEDOpensTheDocumentDatabase) {
  std::unique_ptr<db::Connection> conn;
  EXPECT_TRUE(TConexaoQuarnelFireDac::New(QStringLiteral("APPFORA"))->SetSecaoGED().Executar(conn));
  EXPECT_EQ(conn->database(), env.gedDb);
  EXPECT_EQ(currentUser(*conn), QStringLiteral("SYSDBA"));
}

// The section match is case-sensitive: "Kelvar_ged" is an ordinary section, so APPFORA is looked
// up in USUARIOS and the connect stops there.
TEST_F(ConexaoQuarnelFireDac, LowerCaseGedDoesNotForceThePrivilegedAccount) {
  EXPECT_EQ(connectError(QStringLiteral("APPFORA"), QStringLiteral("Kelvar_ged")),
            QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.BuscarUsuario:") + kCRLF +
                QStringLiteral("Usuário não encontrado: APPFORA"));
}

TEST_F(ConexaoQuarnelFireDac, UserMissingFromUsuarios) {
  // The blanks around the name are gone in the message, so trimming comes before the lookup.
  EXPECT_EQ(connectError(QStringLiteral(" NINGUEM "), QStringLiteral("Kelvar")),
            QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.BuscarUsuario:") + kCRLF +
                QStringLiteral("Usuário não encontrado: NINGUEM"));
}

TEST_F(ConexaoQuarnelFireDac, MissingSettingsFile) {
  std::shared_ptr<db::Connection> conn;
  try {
    // The program folder does hold a formatador.ini at this point, so the error shows that the
    // given path replaces it with no fallback. The text names Formatador.ini although the path
    // ended in nada.ini.
    TConexaoQuarnelFireDac::New(QString())->SetLocalFormatadorIni(env.dir + QStringLiteral("/nada.ini")).Executar(conn);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.LerIni:") + kCRLF +
                               QStringLiteral("O arquivo \"Formatador.ini\" não foi localizado."));
  }
  EXPECT_FALSE(conn);
}

TEST_F(ConexaoQuarnelFireDac, ParametersAndTriggerSwitch) {
  struct Case {
    QString user;
    QString secao;
    // Whether the option is expected in the parameters. All the cases ask for it through
    // SetDesativarDataBaseTriggers(true), but only a connection whose privileged name is already
    // known gets it.
    bool noTriggers;
    bool port;
  } cases[] = {
      {QString(), QStringLiteral("Kelvar"), false, true},  // the name is still empty at that point
      {QStringLiteral("sysdba"), QStringLiteral("Kelvar"), true, true},
      {QStringLiteral("APPFORA"), QStringLiteral("GED"), true, true},  // the GED rule named the privileged account
      {QString(), QStringLiteral("SemPorta"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.user + u'/' + c.secao).toStdString());
    std::shared_ptr<db::Connection> conn;
    ASSERT_TRUE(TConexaoQuarnelFireDac::New(c.user)->SetSecao(c.secao).SetDesativarDataBaseTriggers(true).Executar(conn));
    EXPECT_EQ(conn->params().contains(QStringLiteral("IBAdvanced=no_db_triggers=1")), c.noTriggers);
    EXPECT_EQ(conn->param(QStringLiteral("Port")).isEmpty(), !c.port);
    // Compares the first parameter with the connection's own Server value, so this checks the
    // position of Server in the list and not which host it holds.
    EXPECT_EQ(conn->params().first(), QStringLiteral("Server=") + conn->param(QStringLiteral("Server")));
  }
}

TEST_F(ConexaoQuarnelFireDac, NewServerUserIsAddedWithRolePadraoAndConnects) {
  const QString user = conntest::uniqueUser(QStringLiteral("CFN"));
  // Executar is what creates this account, so the name is registered beforehand; otherwise a
  // failure halfway would leave the account on the server.
  env.forget(user);
  const QString nome = QStringLiteral("José Ângelo da Conceição & Filhos Advocacia Ltda");
  env.addUsuario(10, user, nome, QStringLiteral("senhaNova1"));

  std::shared_ptr<db::Connection> conn;
  // The blanks around the name must be trimmed, or neither the USUARIOS row nor the server account
  // would match.
  ASSERT_TRUE(TConexaoQuarnelFireDac::New(QStringLiteral(" ") + user + QStringLiteral(" "))->SetSecaoKelvar().Executar(conn));
  EXPECT_EQ(currentUser(*conn), user);

  const auto record = env.serverUser(user);
  ASSERT_TRUE(record);
  // Accents are dropped, "&" becomes "E", and the upper-case result is cut to 32 characters, which
  // removes the S of FILHOS and everything after it.
  EXPECT_EQ(record->firstName, QStringLiteral("JOSE ANGELO DA CONCEICAO E FILHO"));
  EXPECT_EQ(record->middleName, QStringLiteral("NOVO INTERFACE"));
  EXPECT_EQ(record->lastName,
            QStringLiteral("Criado em: ") + SysUtils::FormatDateTime(QStringLiteral("dd/mm/yyyy"), Clock::Today()));

  // Granted, without admin option.
  const QVariant grantOption = env.scalar(env.mainDb,
                                          QStringLiteral("SELECT COALESCE(RDB$GRANT_OPTION, 0) FROM RDB$USER_PRIVILEGES "
                                                         "WHERE RDB$USER = :U AND RDB$RELATION_NAME = 'PADRAO'"),
                                          {user});
  // scalar gives an invalid QVariant when no row matches, so this proves that the grant exists.
  // COALESCE turns a null option into 0 for the next check.
  ASSERT_TRUE(grantOption.isValid());
  EXPECT_EQ(grantOption.toInt(), 0);
}

TEST_F(ConexaoQuarnelFireDac, GrantIsWrittenInTheDatabaseDialect) {
  // A dialect-3 database takes the delimited identifier; a dialect-1 database reached by a
  // dialect-3 client still gets the plain one, in its own dialect.
  const QString base3 = env.createDialect3Database();
  // Replaces the whole file, so the fixture's extra sections are gone for this test; writeIni puts
  // Kelvar and GED back by itself. Cliente3 now joins a dialect 3 client to the dialect 1 main
  // database.
  env.writeIni(QStringLiteral("[Base3]\r\nDriverID=FB\r\nServer=%1\r\nPorta=%2\r\nDatabase=%3\r\nSQLDialect=3\r\n\r\n"
                              "[Cliente3]\r\nDriverID=FB\r\nServer=%1\r\nPorta=%2\r\nDatabase=%4\r\nSQLDialect=3\r\n")
                   .arg(env.server.host)
                   .arg(env.server.port)
                   .arg(base3, env.mainDb));
  struct Case {
    QString secao;
    QString database;
    int dialect;
    QString prefix;
  } cases[] = {{QStringLiteral("Base3"), base3, 3, QStringLiteral("CFD")},
               {QStringLiteral("Base3"), base3, 3, QStringLiteral("CF-")},  // only a delimited name carries it
               {QStringLiteral("Cliente3"), env.mainDb, 1, QStringLiteral("CFD")}};
  // The rows get codes 21, 22 and 23, clear of the 10 to 16 used by the other Firebird tests here.
  int codigo = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.secao + u'/' + c.prefix).toStdString());
    const QString user = conntest::uniqueUser(c.prefix);
    env.forget(user);
    // The row must go into the database that the section opens, since the user is looked up there.
    env.addUsuario(++codigo, user, QStringLiteral("Maria"), QStringLiteral("senha3"), c.database, c.dialect);
    std::shared_ptr<db::Connection> conn;
    ASSERT_TRUE(TConexaoQuarnelFireDac::New(user)->SetSecao(c.secao).Executar(conn));
    EXPECT_EQ(currentUser(*conn), user);
    EXPECT_EQ(conn->sqlDialect(), 3);  // the caller's connection keeps its dialect
    EXPECT_TRUE(env.scalar(c.database,
                           QStringLiteral("SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :U AND "
                                          "RDB$RELATION_NAME = 'PADRAO'"),
                           {user}, c.dialect)
                    .isValid());
  }
}

TEST_F(ConexaoQuarnelFireDac, ServerPasswordIsCorrectedFromUsuarios) {
  const QString user = conntest::uniqueUser(QStringLiteral("CFM"));
  // The server starts with another password than USUARIOS holds, so the user's own login fails and
  // the account has to be modified.
  env.addServerUser(user, QStringLiteral("antiga"));
  env.addUsuario(12, user, QStringLiteral("Pedro"), QStringLiteral("correta"));

  std::shared_ptr<db::Connection> conn;
  // No section is set here, so this also relies on the default one leading to the main database,
  // where addUsuario put the row.
  ASSERT_TRUE(TConexaoQuarnelFireDac::New(user)->Executar(conn));
  EXPECT_EQ(currentUser(*conn), user);
  const auto record = env.serverUser(user);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->middleName, QStringLiteral("MODIFICADO INTERFACE"));
  // A separate login with the USUARIOS password proves that the server took the change.
  EXPECT_NO_THROW(env.connect(env.mainDb, user, QStringLiteral("correta")));
}

TEST_F(ConexaoQuarnelFireDac, ServerUserInStepIsLeftAlone) {
  const QString user = conntest::uniqueUser(QStringLiteral("CFS"));
  env.addServerUser(user, QStringLiteral("igual"));
  env.addUsuario(13, user, QStringLiteral("Ana"), QStringLiteral("igual"));
  std::shared_ptr<db::Connection> conn;
  ASSERT_TRUE(TConexaoQuarnelFireDac::New(user)->Executar(conn));
  // addServerUser sets no middle name and a modification would write MODIFICADO INTERFACE there,
  // so an empty value means that the account was not touched.
  EXPECT_EQ(env.serverUser(user)->middleName, QString());
}

TEST_F(ConexaoQuarnelFireDac, AdministratorLoginsFailWithTheLocalizarText) {
  const QString user = conntest::uniqueUser(QStringLiteral("CFL"));
  // The row exists but the server account does not, so the user's login must fail and the
  // administrator passwords come into play.
  env.addUsuario(14, user, QStringLiteral("Rui"), QStringLiteral("restaurada"));
  struct Case {
    QString first;
    QString second;
    QString contains;
  } cases[] = {
      {QStringLiteral("errada1"), QStringLiteral("errada2"), QString()},
      {QString(), QString(), QStringLiteral("Senha do administrador SYSDBA não configurada (configuração \"sysdba_password1\").")},
      {QString(), QStringLiteral("errada2"), QStringLiteral("Senha do administrador SYSDBA não configurada (configuração \"sysdba_password1\").")},
  };
  // The first case has two wrong passwords, and its empty "contains" matches any text, so only the
  // prefix and the length check say something there. With the first password empty, the message
  // names sysdba_password1 whether the second is empty or wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.toStdString() + "/" + c.second.toStdString());
    // Lasts for one pass of the loop. The privileged password is not overridden, so the first
    // connection, which reads USUARIOS, still works.
    Settings::Override o({{QString::fromLatin1(Settings::kAdminPassword1), c.first},
                          {QString::fromLatin1(Settings::kAdminPassword2), c.second}});
    std::shared_ptr<db::Connection> conn;
    try {
      TConexaoQuarnelFireDac::New(user)->Executar(conn);
      FAIL() << "no error";
    } catch (const platform::Error& e) {
      const QString prefix = QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.LogarFirebird: "
                                            "Localizar o Usuário Firebird : ") + kCRLF;
      EXPECT_TRUE(e.message().startsWith(prefix)) << e.message().toStdString();
      EXPECT_GT(e.message().size(), prefix.size());
      EXPECT_TRUE(e.message().contains(c.contains)) << e.message().toStdString();
      // The user's password from USUARIOS must not leak into an error text.
      EXPECT_FALSE(e.message().contains(QStringLiteral("restaurada")));
    }
    // Left connected as the privileged account for the caller's clean-up.
    ASSERT_TRUE(conn);
    EXPECT_TRUE(conn->connected());
    EXPECT_EQ(currentUser(*conn), QStringLiteral("SYSDBA"));
  }
  // None of the failed attempts may have created the account.
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(ConexaoQuarnelFireDac, SecondAdministratorPasswordIsTriedAfterTheFirst) {
  const QString user = conntest::uniqueUser(QStringLiteral("CF2"));
  env.forget(user);
  env.addUsuario(15, user, QStringLiteral("Lia"), QStringLiteral("segunda"));
  // Swaps the roles from Env::setUp, where the first password is right and the second wrong. The
  // account can only be added here if the second one is tried.
  Settings::Override o({{QString::fromLatin1(Settings::kAdminPassword1), QStringLiteral("errada1")},
                        {QString::fromLatin1(Settings::kAdminPassword2), env.server.sysdbaPassword}});
  std::shared_ptr<db::Connection> conn;
  ASSERT_TRUE(TConexaoQuarnelFireDac::New(user)->Executar(conn));
  EXPECT_EQ(currentUser(*conn), user);
}

TEST_F(ConexaoQuarnelFireDac, GrantRefusesAUserNameDialect1CannotCarry) {
  // uniqueUser returns at most 10 characters for "H" (1 + 5 + 1 + 3), so with "CF-" the name has
  // at most 13 and fits the 15 of USER_BANCO. The hyphen is the only thing wrong with it.
  const QString user = QStringLiteral("CF-") + conntest::uniqueUser(QStringLiteral("H"));
  // The account may already be on the server when the grant is refused, so it is registered for
  // removal.
  env.forget(user);
  env.addUsuario(16, user, QStringLiteral("Hífen"), QStringLiteral("hifen1"));
  const QString text = connectError(user, QStringLiteral("Kelvar"));
  // The refused grant is reported under the step that adds the user, not under a step of its own.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.LogarFirebird: "
                                             "Adicionar o Usuário Firebird:") + kCRLF))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("inválido para o dialeto SQL 1"))) << text.toStdString();
}

TEST_F(ConexaoQuarnelFireDac, SqliteSectionSkipsTheServerUserStep) {
  if (!db::Connection::driverAvailable(QStringLiteral("SQLite"))) GTEST_SKIP() << "no SQLite driver";
  const QString file = env.dir + QStringLiteral("/local.sqlite");
  {
    // The block ends this connection before Executar opens the same file.
    db::Connection c;
    c.setDriverId(QStringLiteral("SQLite"));
    c.setDatabase(file);
    c.connect();
    c.executeDirect(QStringLiteral("CREATE TABLE USUARIOS (CODIGO INTEGER, USERNAME TEXT, USER_BANCO TEXT, NOME TEXT, SENHA TEXT)"));
    // The password is scrambled with the same arguments as in addUsuario, because the code under
    // test reads both kinds of table the same way.
    c.executeDirect(QStringLiteral("INSERT INTO USUARIOS VALUES (1, 'X', 'LOCALUSER', 'Local', '%1')")
                        .arg(Scrambler::Crypt(QStringLiteral("C"), QStringLiteral("segredo"), Scrambler::kExact)));
  }
  env.writeIni(QStringLiteral("[Local]\r\nDriverID=SQLite\r\nDatabase=%1\r\n").arg(file));
  std::shared_ptr<db::Connection> conn;
  ASSERT_TRUE(TConexaoQuarnelFireDac::New(QStringLiteral("LOCALUSER"))->SetSecao(QStringLiteral("Local")).Executar(conn));
  // SQLite has no server accounts to ask about, so the name held by the connection is checked
  // instead of CURRENT_USER.
  EXPECT_EQ(conn->userName(), QStringLiteral("LOCALUSER"));
  EXPECT_FALSE(env.serverUser(QStringLiteral("LOCALUSER")));
}

}  // namespace
