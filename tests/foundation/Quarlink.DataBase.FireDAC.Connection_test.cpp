/*
 * Checks how connections are made from a connection kind, a database user or explicit driver
 * settings, against a running Firebird server. For a named user the row in USUARIOS supplies the
 * password, the server account is added or changed to match it, and only then does the login as
 * that user follow. The tests look at both ends: CURRENT_USER through the new connection, and the
 * account record through env.serverUser. Failures are compared by their message text, and some
 * tests also check that no account was left behind.
 */
#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"

#include "tests/foundation/ConexaoTestEnv.h"

namespace {

class QuarlinkFireDACConnection : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }

  // The server is asked, so the answer is the login in force and not merely the name set in the
  // connection's parameters.
  static QString currentUser(db::Connection& c) {
    db::Query q(&c);
    q.open(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
    return q.field(0).asString().trimmed();
  }
  // Gives the message of a platform::Error, or an empty text when f throws nothing, so comparing
  // with an expected message also fails if the call succeeds. An exception of another type passes
  // through and fails the test.
  static QString error(const std::function<void()>& f) {
    try {
      f();
    } catch (const platform::Error& e) {
      return e.message();
    }
    return {};
  }
  conntest::Env env;
};

TEST_F(QuarlinkFireDACConnection, KelvarWithoutUserIsThePrivilegedAccount) {
  std::shared_ptr<iQuarlink> link = TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar);
  db::Connection& c = link->Connection();
  EXPECT_EQ(currentUser(c), QStringLiteral("SYSDBA"));
  const QStringList expected{QStringLiteral("OSAuthent="),
                             QStringLiteral("Server=") + env.server.host,
                             QStringLiteral("Port=") + QString::number(env.server.port),
                             QStringLiteral("RoleName="),
                             QStringLiteral("LoginTimeout=3600000"),
                             QStringLiteral("CharacterSet=WIN1252"),
                             QStringLiteral("SQLDialect=1"),
                             QStringLiteral("ExtendedMetadata=")};
  // Order counts as well as content. Only the first eight entries are compared, so further
  // parameters may follow them.
  EXPECT_EQ(c.params().mid(0, expected.size()), expected);
  EXPECT_TRUE(c.beforeConnect);  // the key holder's handler
  EXPECT_FALSE(c.macroExpand());
}

TEST_F(QuarlinkFireDACConnection, MalformedKeyStopsTheMainDatabaseConnect) {
  // The key has five characters where 32 bytes are required, so New itself throws and no
  // connection is handed back.
  Settings::Override o(QString::fromLatin1(Settings::kDbKeyValue), QStringLiteral("curta"));
  EXPECT_EQ(error([] { TQuarlinkFireDACConnection::New(TTypeConnection::Ged); }),
            QStringLiteral("Key value must be 32byte length (ANSI string) or 32bytes array of int"));
}

TEST_F(QuarlinkFireDACConnection, NewDatabaseUserIsAddedAndConnects) {
  const QString user = conntest::uniqueUser(QStringLiteral("QLN"));
  env.forget(user);
  env.addUsuario(30, user, QStringLiteral("Conceição & Irmãos, Advogados Associados S.A."), QStringLiteral("qsenha"));
  std::shared_ptr<iQuarlink> link = TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, user);
  EXPECT_EQ(currentUser(link->Connection()), user);
  const auto rec = env.serverUser(user);
  ASSERT_TRUE(rec);
  // The name from USUARIOS is put in capitals, loses its accents and comma, has & turned into E,
  // and is cut after 32 characters, which leaves ASS of Associados.
  EXPECT_EQ(rec->firstName, QStringLiteral("CONCEICAO E IRMAOS ADVOGADOS ASS"));
  EXPECT_EQ(rec->middleName, QStringLiteral("NOVO QUARLINK"));
  EXPECT_TRUE(rec->lastName.startsWith(QStringLiteral("Criado em: ")));
  const QVariant grantOption = env.scalar(env.mainDb,
                                          QStringLiteral("SELECT COALESCE(RDB$GRANT_OPTION, 0) FROM RDB$USER_PRIVILEGES "
                                                         "WHERE RDB$USER = :U AND RDB$RELATION_NAME = 'PADRAO'"),
                                          {user});
  // toInt on an invalid QVariant gives 0 too, so without this assertion a missing privilege row
  // would pass for a grant without the grant option.
  ASSERT_TRUE(grantOption.isValid());
  EXPECT_EQ(grantOption.toInt(), 0);
}

TEST_F(QuarlinkFireDACConnection, ExistingServerUserGetsThePasswordOfUsuarios) {
  const QString user = conntest::uniqueUser(QStringLiteral("QLM"));
  env.addServerUser(user, QStringLiteral("velha"));
  // The server account starts with another password than USUARIOS holds. The login below can only
  // work once the server has taken over the stored one.
  env.addUsuario(31, user, QStringLiteral("Beatriz"), QStringLiteral("nova"));
  std::shared_ptr<iQuarlink> link = TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, user);
  EXPECT_EQ(currentUser(link->Connection()), user);
  EXPECT_EQ(env.serverUser(user)->middleName, QStringLiteral("MODIFICADO QUARLINK"));

  // In step now: a second connection changes nothing on the server.
  env.exec(QStringLiteral("UPDATE USUARIOS SET NOME = 'Outro' WHERE CODIGO = 31"));
  TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, user);
  EXPECT_EQ(env.serverUser(user)->middleName, QStringLiteral("MODIFICADO QUARLINK"));
}

TEST_F(QuarlinkFireDACConnection, PrivilegedNameInAnyCaseSkipsTheServerUserStep) {
  env.addUsuario(32, QStringLiteral("sysdba"), QStringLiteral("Admin"), env.server.sysdbaPassword);
  std::shared_ptr<iQuarlink> link = TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, QStringLiteral("sysdba"));
  EXPECT_EQ(currentUser(link->Connection()), QStringLiteral("SYSDBA"));
  // The add and change steps leave NOVO QUARLINK or MODIFICADO QUARLINK in the middle name. An
  // empty one shows that neither step wrote to this account.
  EXPECT_EQ(env.serverUser(QStringLiteral("SYSDBA"))->middleName, QString());
}

TEST_F(QuarlinkFireDACConnection, EmptyStoredPasswordFailsBeforeTheServerIsTouched) {
  const QString user = conntest::uniqueUser(QStringLiteral("QLE"));
  EXPECT_EQ(error([] { TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, QString()); }),
            QStringLiteral("'' is not a valid integer value"));
  // This name has no row in USUARIOS, and it ends in the same conversion error as the empty name
  // above.
  EXPECT_EQ(error([&] { TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, user); }),
            QStringLiteral("'' is not a valid integer value"));
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(QuarlinkFireDACConnection, IgnoredServerUserFailureIsReportedWithTheRejectedLogin) {
  // A wrong first administrator password: lookup and add fail (ignored), the login is refused.
  const QString user = conntest::uniqueUser(QStringLiteral("QLF"));
  env.addUsuario(33, user, QStringLiteral("Falha"), QStringLiteral("segredo9"));
  Settings::Override o(QString::fromLatin1(Settings::kAdminPassword1), QStringLiteral("naoconfere"));
  const QString text = error([&] { TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, user); });
  const qsizetype marker = text.indexOf(QStringLiteral("\r\nFalha ao atualizar o Usuário Firebird:\r\n"));
  // indexOf gives -1 when the heading is missing and 0 when nothing precedes it, so a value above
  // 0 proves both the heading and a text before it.
  EXPECT_GT(marker, 0) << text.toStdString();                        // the login's text first
  // The heading with its line breaks is 42 characters long, so at least four characters of service
  // text must follow it.
  EXPECT_GT(text.size(), marker + 45) << text.toStdString();         // then the service's texts
  // Neither the user's password nor the administrator's may appear in a message that can end up on
  // a screen or in a log.
  EXPECT_FALSE(text.contains(QStringLiteral("segredo9")));
  EXPECT_FALSE(text.contains(QStringLiteral("naoconfere")));
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(QuarlinkFireDACConnection, NameTooLongForTheServerIsRefusedBeforeAnyLogin) {
  // 15 characters of three UTF-8 bytes each: the server's user manager would not survive it.
  const QString user(15, QChar(0x20AC));
  env.addUsuario(34, user, QStringLiteral("Euro"), QStringLiteral("segredo9"));
  // The limit counts bytes. These 15 characters would fit a limit of 31 characters, but 15 times 3
  // makes 45 bytes.
  EXPECT_EQ(error([&] { TQuarlinkFireDACConnection::New(TTypeConnection::Kelvar, user); }),
            QStringLiteral("Nome de usuário Firebird inválido (vazio ou com mais de 31 bytes): ") + user);
  // Asks the server again after the refusal, to prove that it still answers.
  EXPECT_TRUE(testsupport::server().available);
}

TEST_F(QuarlinkFireDACConnection, ByDriverParameters) {
  std::shared_ptr<iQuarlink> link =
      TQuarlinkFireDACConnection::New(TTypeDriver::FB, QStringLiteral("SYSDBA"), env.server.sysdbaPassword, env.mainDb,
                                      env.server.host, QString::number(env.server.port));
  db::Connection& c = link->Connection();
  EXPECT_EQ(currentUser(c), QStringLiteral("SYSDBA"));
  EXPECT_EQ(c.driverId(), QStringLiteral("FB"));
  EXPECT_TRUE(c.beforeConnect);
}

}  // namespace
