/*
 * Runs TdtmConexao against a private Firebird server: finding formatador.ini, logging in to the
 * main and document databases, and managing server users. A privileged login is checked against
 * its configured password, while an application user is checked against the database and then
 * given a server account with the role PADRAO. Refused logins show up as a false result plus one
 * message box, which FakeMessageBoxScope records for the checks.
 */
#include "foundation/udtmConexao.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"
#include "tests/support/FakeMessageBox.h"

#include <QDir>

namespace {

using testsupport::FakeMessageBoxScope;

// Adds to the shared fixture a settings file that suits the module and helpers for the exact texts
// it shows.
class DtmConexao : public usuariotest::UsuarioFirebirdTest {
protected:
  // The module works with the second administrator password; here it is the server's.
  void SetUp() override {
    usuariotest::UsuarioFirebirdTest::SetUp();
    // The first administrator password is wrong on purpose: a test that manages server users can
    // only pass if the second one is used.
    env.writeSettings({
        {QString::fromLatin1(Settings::kPrivilegedUser), QStringLiteral("SYSDBA")},
        {QString::fromLatin1(Settings::kPrivilegedPassword), env.server.sysdbaPassword},
        {QString::fromLatin1(Settings::kAdminPassword1), QStringLiteral("primeiraerrada")},
        {QString::fromLatin1(Settings::kAdminPassword2), env.server.sysdbaPassword},
        {QString::fromLatin1(Settings::kCryptKey), conntest::kCryptKey},
    });
  }
  // Server name in Firebird's host/port form, which the user operations take and ServerName
  // returns.
  QString host() const { return env.server.host + u'/' + QString::number(env.server.port); }
  // Rebuilds the full text of a box: the title between double asterisks, a blank line, then the
  // message. The title falls back to the executable name when the application has none.
  QString boxText(const QString& aText) const {
    const QString title =
        QCoreApplication::applicationName().isEmpty() ? Paths::ExecutableName() : QCoreApplication::applicationName();
    return QStringLiteral("**") + title + QStringLiteral("**\r\n\r\n") + aText;
  }
  QString iniText() const {
    QFile f(env.dir + QStringLiteral("/formatador.ini"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  }
};

// The search starts in the given folder and climbs at most three levels. From a/b the file is two
// up and from a/b/c three up, so both find it; from a/b/c/d it would be four up, and the result is
// empty.
TEST_F(DtmConexao, FindsTheSettingsFileUpToThreeFoldersUp) {
  const QString deep = env.dir + QStringLiteral("/a/b");
  ASSERT_TRUE(QDir().mkpath(deep + QStringLiteral("/c/d")));
  EXPECT_EQ(TdtmConexao::LocalizarFormatadorIni(deep), env.dir + QStringLiteral("/formatador.ini"));
  EXPECT_EQ(TdtmConexao::LocalizarFormatadorIni(deep + QStringLiteral("/c")), env.dir + QStringLiteral("/formatador.ini"));
  EXPECT_EQ(TdtmConexao::LocalizarFormatadorIni(deep + QStringLiteral("/c/d")), QString());  // four up
  // Moves the program folder to a/b, so a newly built module has to find the file by the same
  // climb.
  Paths::ProgramDirScope inner(deep);
  EXPECT_EQ(TdtmConexao().PathFormatadorIni(), env.dir + QStringLiteral("/formatador.ini"));
}

TEST_F(DtmConexao, PrivilegedAccountNeedsItsOwnPassword) {
  FakeMessageBoxScope boxes;
  TdtmConexao dtm;
  // A wrong password for the privileged account ends in a warning, with the connection left
  // closed.
  EXPECT_FALSE(dtm.ConectarQuarnel(QStringLiteral("SYSDBA"), QStringLiteral("qualquer")));
  EXPECT_FALSE(dtm.dbsQuarnel.connected());
  EXPECT_EQ(dtm.DescricaoQuarnel(), QStringLiteral("Não Conectado"));
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].kind, platform::MessageKind::Warning);
  EXPECT_EQ(boxes->shown[0].caption, QStringLiteral("ATENÇÃO - Usuário "));
  EXPECT_EQ(boxes->shown[0].text.toStdString(), boxText(QStringLiteral("Senha Incorreta")).toStdString());

  EXPECT_TRUE(dtm.ConectarQuarnel(QStringLiteral("SYSDBA"), env.server.sysdbaPassword));
  EXPECT_TRUE(dtm.dbsQuarnel.connected());
  // The description joins host and database path with a colon and leaves the port out.
  EXPECT_EQ(dtm.DescricaoQuarnel(), env.server.host + u':' + env.mainDb);
  // Still the one box from the refused attempt: a successful login shows nothing.
  EXPECT_EQ(boxes->shown.size(), 1u);
  EXPECT_TRUE(dtm.DesconectarQuarnel());
  EXPECT_FALSE(dtm.dbsQuarnel.connected());
}

// Follows an application user from first login to removal. The user exists only in the
// application's table at first, and the login itself creates the server account and grants the
// role.
TEST_F(DtmConexao, ApplicationUserIsAddedWithTheRoleAndConnects) {
  FakeMessageBoxScope boxes;
  const QString user = novoUsuario(QStringLiteral("DTA"));
  env.addUsuario(930, user, QStringLiteral("Ana Módulo"), QStringLiteral("senhaDT1"));
  // Taken before the module is built, so that a write at any later step shows up in the
  // comparison.
  const QString before = iniText();
  TdtmConexao dtm;
  EXPECT_TRUE(dtm.ConectarQuarnel(user, QStringLiteral("senhaDT1")));
  EXPECT_TRUE(boxes->shown.empty()) << (boxes->shown.empty() ? "" : boxes->shown[0].text.toStdString());
  EXPECT_TRUE(dtm.dbsQuarnel.connected());
  EXPECT_EQ(dtm.dbsQuarnel.userName(), user);
  EXPECT_EQ(dtm.NomeCompleto(), QStringLiteral("Ana Módulo"));
  EXPECT_EQ(dtm.ServerName(), host());
  const auto rec = env.serverUser(user);
  // Stops here if the account is missing, since the next lines dereference the record.
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->firstName, user);
  // The full name is stored in upper case without accents, so "Ana Módulo" becomes "ANA MODULO".
  EXPECT_EQ(rec->middleName, QStringLiteral("ANA MODULO"));
  EXPECT_TRUE(temPadrao(user));
  EXPECT_EQ(iniText(), before);  // no login written into the settings file

  // In step: a second connect logs in at once; the delete then reports the user gone.
  EXPECT_TRUE(dtm.ConectarQuarnel(user, QStringLiteral("senhaDT1")));
  // Closes the user's own session before the account is deleted.
  dtm.DesconectarQuarnel();
  EXPECT_TRUE(dtm.UsuarioFirebirdDeleta(host(), user));
  EXPECT_FALSE(env.serverUser(user));
  EXPECT_FALSE(dtm.UsuarioFirebirdExiste(host(), user));
}

TEST_F(DtmConexao, RefusedApplicationLoginsLeaveItDisconnected) {
  const QString user = novoUsuario(QStringLiteral("DTR"));
  env.addUsuario(931, user, QStringLiteral("Rui"), QStringLiteral("senhaDT2"));
  struct Case {
    QString user;
    QString password;
    QString text;
  } cases[] = {
      {user, QStringLiteral("errada"), QStringLiteral("Senha Incorreta")},
      {QStringLiteral("NAOHA"), QStringLiteral("x"), QStringLiteral("Usuário NAOHAnão localizado na base de dados.")},
  };
  for (const Case& c : cases) {
    // A new scope for each case starts the box count at zero again.
    FakeMessageBoxScope boxes;
    TdtmConexao dtm;
    EXPECT_FALSE(dtm.ConectarQuarnel(c.user, c.password));
    EXPECT_FALSE(dtm.dbsQuarnel.connected());
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text.toStdString(), boxText(c.text).toStdString());
  }
  // The wrong password was turned down before a server account was created for the user.
  EXPECT_FALSE(env.serverUser(user));
}

TEST_F(DtmConexao, WrongSecondAdministratorPasswordShowsTheServiceErrorWithoutPasswords) {
  // The reverse of the fixture's settings: now only the second administrator password is wrong, so
  // a failure shows that the user operations depend on it.
  env.writeSettings({
      {QString::fromLatin1(Settings::kPrivilegedUser), QStringLiteral("SYSDBA")},
      {QString::fromLatin1(Settings::kPrivilegedPassword), env.server.sysdbaPassword},
      {QString::fromLatin1(Settings::kAdminPassword1), env.server.sysdbaPassword},
      {QString::fromLatin1(Settings::kAdminPassword2), QStringLiteral("segundaerrada")},
      {QString::fromLatin1(Settings::kCryptKey), conntest::kCryptKey},
  });
  const QString user = novoUsuario(QStringLiteral("DTW"));
  env.addUsuario(932, user, QStringLiteral("Ze"), QStringLiteral("senhaDT3"));
  FakeMessageBoxScope boxes;
  TdtmConexao dtm;
  EXPECT_FALSE(dtm.ConectarQuarnel(user, QStringLiteral("senhaDT3")));
  EXPECT_FALSE(dtm.dbsQuarnel.connected());
  ASSERT_EQ(boxes->shown.size(), 1u);
  // A failed service login is reported as an Error box, unlike the Warning for a wrong user
  // password.
  EXPECT_EQ(boxes->shown[0].kind, platform::MessageKind::Error);
  for (const QString& secret : {QStringLiteral("segundaerrada"), QStringLiteral("senhaDT3"), env.server.sysdbaPassword})
    EXPECT_FALSE(boxes->shown[0].text.contains(secret));
  EXPECT_FALSE(env.serverUser(user));
  // False here does not mean that the user is absent: SYSDBA exists, but the lookup could not log
  // in. Callers get the same answer for both situations.
  EXPECT_FALSE(dtm.UsuarioFirebirdExiste(host(), QStringLiteral("SYSDBA")));
  EXPECT_FALSE(dtm.UsuarioFirebirdDeleta(host(), QStringLiteral("NAOHA")));
}

// Walks one account through its whole life, each step relying on the state left by the one before:
// absent, added with p1, changed to p2, then p3, deleted.
TEST_F(DtmConexao, ServerUserOperations) {
  TdtmConexao dtm;
  const QString user = novoUsuario(QStringLiteral("DTO"));
  EXPECT_FALSE(dtm.UsuarioFirebirdExiste(host(), user));
  EXPECT_TRUE(dtm.UsuarioFirebirdAdiciona(host(), user, QStringLiteral("p1"), QStringLiteral("Nome Longo Demais Para O Campo Do Servidor")));
  EXPECT_TRUE(temPadrao(user));
  // The name is cut to 32 characters after upper-casing, which leaves only the D of "Do".
  EXPECT_EQ(env.serverUser(user)->middleName, QStringLiteral("NOME LONGO DEMAIS PARA O CAMPO D"));
  // Adding an existing user throws, whereas the other operations here report failure by returning
  // false.
  EXPECT_THROW(dtm.UsuarioFirebirdAdiciona(host(), user, QStringLiteral("p1"), QString()), platform::Error);
  EXPECT_TRUE(dtm.UsuarioFirebirdExiste(host(), user));
  EXPECT_TRUE(dtm.UsuarioFirebirdConecta(host(), user, QStringLiteral("p1")));
  EXPECT_FALSE(dtm.UsuarioFirebirdConecta(host(), user, QStringLiteral("p2")));
  EXPECT_TRUE(dtm.UsuarioFirebirdModifica(host(), user, QStringLiteral("p2")));
  // A change of password also overwrites the middle name with this fixed word.
  EXPECT_EQ(env.serverUser(user)->middleName, QStringLiteral("MODIFICADO"));
  // The password already matches, so this only has to succeed. The next call brings a different
  // one, and the login with p3 proves that it was stored.
  EXPECT_TRUE(dtm.UsuarioFirebirdTodos(host(), user, QStringLiteral("p2"), QString()));
  EXPECT_TRUE(dtm.UsuarioFirebirdTodos(host(), user, QStringLiteral("p3"), QString()));  // modified
  EXPECT_TRUE(loga(user, QStringLiteral("p3")));
  EXPECT_TRUE(dtm.UsuarioFirebirdDeleta(host(), user));
  EXPECT_FALSE(dtm.UsuarioFirebirdModifica(host(), user, QStringLiteral("p4")));
}

TEST_F(DtmConexao, DocumentDatabaseTakesTheLoginAsGiven) {
  FakeMessageBoxScope boxes;
  TdtmConexao dtm;
  EXPECT_TRUE(dtm.ConectarQuarnelGed(QStringLiteral("SYSDBA"), env.server.sysdbaPassword));
  EXPECT_EQ(dtm.DescricaoQuarnelGed(), env.server.host + u':' + env.gedDb);
  EXPECT_TRUE(boxes->shown.empty());

  // This attempt follows a successful one on the same module, so the description must also drop
  // the earlier connection.
  EXPECT_FALSE(dtm.ConectarQuarnelGed(QStringLiteral("SYSDBA"), QStringLiteral("errada")));
  EXPECT_EQ(dtm.DescricaoQuarnelGed(), QStringLiteral("Não Conectado"));
  ASSERT_EQ(boxes->shown.size(), 1u);
  // Only the start is compared, because the server's own error text follows it.
  EXPECT_TRUE(boxes->shown[0].text.startsWith(
      boxText(QStringLiteral("Falha durante tentativa de conexão com Banco de Dados Quarnel GED!\rMensagem Original:\r"))));
  EXPECT_FALSE(boxes->shown[0].text.contains(QStringLiteral("errada")));
  // After the failure the stored parameter reads as a mask, so the rejected password cannot be
  // read back from the connection.
  EXPECT_EQ(dtm.dbsQuarnelGed.param(QStringLiteral("Password")), QStringLiteral("*****"));
}

TEST_F(DtmConexao, WithoutSettingsFileEveryConnectWarns) {
  // The path comes out empty only if none of the three folders above holds a formatador.ini
  // either.
  QFile::remove(env.dir + QStringLiteral("/formatador.ini"));
  FakeMessageBoxScope boxes;
  TdtmConexao dtm;
  EXPECT_EQ(dtm.PathFormatadorIni(), QString());
  EXPECT_FALSE(dtm.ConectarQuarnel(QStringLiteral("SYSDBA"), env.server.sysdbaPassword));
  EXPECT_FALSE(dtm.ConectarQuarnelGed(QStringLiteral("SYSDBA"), env.server.sysdbaPassword));
  // One box for each of the two attempts, both with the same text.
  ASSERT_EQ(boxes->shown.size(), 2u);
  for (const auto& b : boxes->shown) EXPECT_EQ(b.text.toStdString(), boxText(QStringLiteral("Arquivo Formatador.ini, não localizado.")).toStdString());
}

}  // namespace
