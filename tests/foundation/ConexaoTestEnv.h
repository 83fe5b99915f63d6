/*
 * Env is the shared state of these tests: setUp fills in the server, the folder and the two
 * database paths, and the other members read them, so it has to run first. SQL goes through
 * connect, which exec and scalar call anew each time; addUsuario builds on exec. Accounts are
 * handled through FbSecurity with the login from admin. Names collect in createdUsers until
 * tearDown removes them from the server.
 */
#pragma once
// Program folder of the connection tests: formatador.ini, the settings file and helpers to
// run SQL and manage server users on the private Firebird server of the test run.
#include "foundation/Scrambler.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/FbServices.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace conntest {

// Key of the scrambler in the tests (17 upper-case letters).
inline const QString kCryptKey = QStringLiteral("QWERTYUIOPASDFGHJ");

// Returns void because ASSERT_TRUE needs that. A failure leaves only this function and the caller
// goes on, but the test is marked as fatally failed.
inline void writeFile(const QString& aPath, const QString& aText) {
  QFile f(aPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << aPath.toStdString();
  // The file is flushed and closed when f goes out of scope, so readers find it complete once this
  // returns.
  f.write(aText.toUtf8());
}

// A unique server user name (plain identifier).
// Unique per process and call, and short enough for USUARIOS.USER_BANCO (15 characters)
// with a prefix of up to five letters.
inline QString uniqueUser(const QString& aPrefix) {
  // Prefix, up to five digits of the process id, an X, and a number from 0 to 999. "CFN" with
  // process 123456 and number 42 gives CFN23456X42. The longest result with a five-letter prefix
  // is 5 + 5 + 1 + 3 = 14 characters. The X keeps the two numbers apart, so 12 and 3 cannot look
  // like 1 and 23.
  const QString name = QStringLiteral("%1%2X%3")
                           .arg(aPrefix)
                           .arg(QCoreApplication::applicationPid() % 100000)
                           .arg(QRandomGenerator::global()->bounded(1000));
  Q_ASSERT(name.size() <= 15);
  return name;
}

struct Env {
  testsupport::ServerSettings server;
  QString dir;
  QString mainDb;
  QString gedDb;
  std::unique_ptr<Paths::ProgramDirScope> scope;
  // Names to remove in tearDown. It may hold accounts that were never created, or the same name
  // twice.
  QStringList createdUsers;

  // Sections Kelvar and GED on the server; extra lines are appended to the file as they are.
  void setUp(const QString& aExtraIni = {}, const QMap<QString, QString>& aSettings = {}) {
    server = testsupport::server();
    dir = testsupport::tempDir(QStringLiteral("conexao"));
    mainDb = testsupport::serverDatabase(QStringLiteral("main"));
    gedDb = testsupport::serverDatabase(QStringLiteral("ged"));
    scope = std::make_unique<Paths::ProgramDirScope>(dir);
    writeIni(aExtraIni);
    // The second administrator password is wrong on purpose, so a test that passes with these
    // defaults did so through the first.
    QMap<QString, QString> settings{
        {QString::fromLatin1(Settings::kPrivilegedUser), QStringLiteral("SYSDBA")},
        {QString::fromLatin1(Settings::kPrivilegedPassword), server.sysdbaPassword},
        {QString::fromLatin1(Settings::kAdminPassword1), server.sysdbaPassword},
        {QString::fromLatin1(Settings::kAdminPassword2), QStringLiteral("segundaerrada")},
        {QString::fromLatin1(Settings::kDbKeyName), QStringLiteral("KEY")},
        {QString::fromLatin1(Settings::kDbKeyValue), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")},
        {QString::fromLatin1(Settings::kCryptKey), kCryptKey},
    };
    // Values from the caller replace the defaults key by key, and unknown keys are added.
    for (auto it = aSettings.begin(); it != aSettings.end(); ++it) settings[it.key()] = it.value();
    writeSettings(settings);
  }

  // Rewrites the whole file, so extra sections from an earlier call are lost. aExtra is appended
  // after the markers are filled in, so a percent sign in it stays as it is.
  void writeIni(const QString& aExtra) {
    const QString text = QStringLiteral(
                             "[Kelvar]\r\nDriverID=FB\r\nServer=%1\r\nPorta=%2\r\nPort=%2\r\nDatabase=%3\r\n"
                             "CharacterSet=WIN1252\r\nSQLDialect=1\r\n\r\n"
                             "[GED]\r\nDriverID=FB\r\nServer=%1\r\nPorta=%2\r\nPort=%2\r\nDatabase=%4\r\n"
                             "CharacterSet=WIN1252\r\nSQLDialect=1\r\n\r\n")
                             .arg(server.host)
                             .arg(server.port)
                             .arg(mainDb, gedDb) +
                         aExtra;
    writeFile(dir + QStringLiteral("/formatador.ini"), text);
  }

  void writeSettings(const QMap<QString, QString>& aSettings) {
    QString text = QStringLiteral("[ostrilo]\n");
    // One key=value pair per line with no escaping, so a value must not contain a line break.
    for (auto it = aSettings.begin(); it != aSettings.end(); ++it) text += it.key() + u'=' + it.value() + u'\n';
    const QString path = dir + QStringLiteral("/ostrilo.settings");
    writeFile(path, text);
    // The file holds passwords, so only its owner may read or write it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  // Takes the password from the server settings and not from the program's Settings, so it keeps
  // working while a test overrides those.
  db::FbServiceLogin admin() const {
    return db::FbServiceLogin{server.host, server.port, QStringLiteral("SYSDBA"), server.sysdbaPassword, {}};
  }

  // SYSDBA connection over TCP to a database of the server.
  std::unique_ptr<db::Connection> connect(const QString& aDatabase, const QString& aUser = QStringLiteral("SYSDBA"),
                                          const QString& aPassword = {}, int aDialect = 1) const {
    auto c = std::make_unique<db::Connection>();
    c->setDriverId(QStringLiteral("FB"));
    c->addParam(QStringLiteral("Server=") + server.host);
    c->addParam(QStringLiteral("Port=") + QString::number(server.port));
    c->addParam(QStringLiteral("CharacterSet=WIN1252"));
    c->addParam(QStringLiteral("SQLDialect=") + QString::number(aDialect));
    c->setDatabase(aDatabase);
    c->setUserName(aUser);
    // An empty password stands for SYSDBA's, whatever aUser is; a login with a really empty
    // password cannot be tried through this helper.
    c->setPassword(aPassword.isEmpty() ? server.sysdbaPassword : aPassword);
    c->connect();
    return c;
  }

  // A new dialect-3 database on the server with role PADRAO and a USUARIOS table.
  QString createDialect3Database() const {
    const QString folder = testsupport::tempDir(QStringLiteral("d3"));
    Q_UNUSED(folder);
    // The process id and a random number keep runs apart, for example d3_4711_82.fdb under the
    // server's databases folder.
    const QString path = QStringLiteral("%1/databases/d3_%2_%3.fdb")
                             .arg(server.root)
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->bounded(1000000));
    // Built by hand because connect offers no way to pass CreateDatabase. The new database takes
    // its dialect from the SQLDialect parameter.
    auto c = std::make_unique<db::Connection>();
    c->setDriverId(QStringLiteral("FB"));
    c->addParam(QStringLiteral("Server=") + server.host);
    c->addParam(QStringLiteral("Port=") + QString::number(server.port));
    c->addParam(QStringLiteral("CharacterSet=WIN1252"));
    c->addParam(QStringLiteral("SQLDialect=3"));
    c->addParam(QStringLiteral("CreateDatabase=Yes"));
    c->setDatabase(path);
    c->setUserName(QStringLiteral("SYSDBA"));
    c->setPassword(server.sysdbaPassword);
    c->connect();
    // The role must exist before a test connects a new user, since PADRAO is granted to that user.
    c->executeDirect(QStringLiteral("CREATE ROLE PADRAO"));
    // Has the columns that addUsuario fills, so the same helper serves this database and the main
    // one.
    c->executeDirect(QStringLiteral("CREATE TABLE USUARIOS (CODIGO INTEGER NOT NULL, USERNAME VARCHAR(15), "
                                    "NOME VARCHAR(50), USER_BANCO VARCHAR(31), SENHA VARCHAR(50), ATIVO INTEGER)"));
    return path;
  }

  void exec(const QString& aSql, const QList<QVariant>& aParams = {}, const QString& aDatabase = {},
            int aDialect = 1) const {
    // An empty aDatabase means the main database; scalar has no such default.
    auto c = connect(aDatabase.isEmpty() ? mainDb : aDatabase, QStringLiteral("SYSDBA"), {}, aDialect);
    db::Transaction t(c.get());
    t.start();
    db::Query q(c.get(), &t);
    q.setSql(aSql);
    // Values are bound by position in the order of the markers, after setSql has created the
    // parameters. aParams must not be longer than the marker list.
    for (int i = 0; i < aParams.size(); ++i) q.params().at(i).setValue(aParams.at(i));
    q.execSql();
    // The code under test uses its own connections and sees the change only once it is committed.
    t.commit();
  }

  QVariant scalar(const QString& aDatabase, const QString& aSql, const QList<QVariant>& aParams = {},
                  int aDialect = 1) const {
    auto c = connect(aDatabase, QStringLiteral("SYSDBA"), {}, aDialect);
    db::Query q(c.get());
    q.setSql(aSql);
    for (int i = 0; i < aParams.size(); ++i) q.params().at(i).setValue(aParams.at(i));
    q.open();
    // The first column of the first row. No row gives an invalid QVariant, which callers use to
    // test for existence.
    return q.isEmpty() ? QVariant() : q.field(0).value();
  }

  // An application user in USUARIOS with its password scrambled.
  void addUsuario(int aCodigo, const QString& aUserBanco, const QString& aNome, const QString& aSenha,
                  const QString& aDatabase = {}, int aDialect = 1) const {
    // USERNAME is cut to 15 characters, while USER_BANCO gets the full name and fails on the
    // server if its column is too short.
    exec(QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, NOME, USER_BANCO, SENHA, ATIVO) "
                        "VALUES (:C, :U, :N, :B, :S, 1)"),
         {aCodigo, aUserBanco.left(15), aNome, aUserBanco, Scrambler::Crypt(QStringLiteral("C"), aSenha, Scrambler::kExact)},
         aDatabase, aDialect);
  }

  void addServerUser(const QString& aUser, const QString& aPassword) {
    db::FbSecurity s(admin());
    db::FbServerUser u;
    u.userName = aUser;
    u.password = aPassword;
    s.add(u);
    // Recorded only after add has succeeded; an account that could not be added is not queued.
    createdUsers << aUser;
  }

  std::optional<db::FbServerUser> serverUser(const QString& aUser) const {
    db::FbSecurity s(admin());
    return s.display(aUser);
  }

  // Removes nothing yet. It is meant for accounts that the code under test will create.
  void forget(const QString& aUser) { createdUsers << aUser; }

  void tearDown() {
    for (const QString& u : createdUsers) {
      try {
        // Removing a name that was never created, or a second time, fails. The error is swallowed
        // so that the remaining accounts are still removed.
        db::FbSecurity(admin()).remove(u);
      } catch (...) {
      }
    }
    createdUsers.clear();
    scope.reset();
  }
};

}  // namespace conntest
