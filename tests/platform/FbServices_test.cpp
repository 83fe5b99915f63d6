/*
 * Runs Firebird user management and nbackup through the service classes and checks the outcome
 * with ordinary database connections. The server tests share a fixture that skips them when the
 * private server is not running, and they use names built from the clock so that runs do not
 * collide. The backup failures use the embedded engine instead. Successful calls are confirmed by
 * reading data back, and failures by a part of the error text.
 */
#include "platform/db/FbServices.h"

#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

db::FbServiceLogin adminLogin(const testsupport::ServerSettings& s) {
  db::FbServiceLogin login;
  login.host = s.host;
  login.port = s.port;
  login.userName = QStringLiteral("SYSDBA");
  login.password = s.sysdbaPassword;
  return login;
}

// Only sets parameters and leaves connecting to the caller, who can first add CreateDatabase when
// the file does not exist yet.
void configureTcp(db::Connection& c, const testsupport::ServerSettings& s, const QString& path,
                  const QString& user, const QString& password) {
  c.setDriverId(QStringLiteral("FB"));
  c.setParam(QStringLiteral("Server"), s.host);
  c.setParam(QStringLiteral("Port"), QString::number(s.port));
  c.setParam(QStringLiteral("Protocol"), QStringLiteral("TCPIP"));
  c.setDatabase(path);
  c.setUserName(user);
  c.setPassword(password);
  c.setParam(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
}

// A new database on the private server, made by the server itself.
QString newServerDatabase(const testsupport::ServerSettings& s, const QString& name) {
  // The time in milliseconds gives each call its own directory. Only the directory is made here;
  // the database file appears when a connection creates it.
  const QString dir = QStringLiteral("%1/databases/%2-%3")
                          .arg(s.root, name)
                          .arg(QDateTime::currentMSecsSinceEpoch());
  QDir().mkpath(dir);
  return dir + QStringLiteral("/") + name + QStringLiteral(".fdb");
}

class FbServicesServer : public ::testing::Test {
protected:
  void SetUp() override {
    fServer = testsupport::server();
    // Skipping in SetUp also keeps the test body from running, so the tests can use fServer
    // without checking it again.
    if (!fServer.available) GTEST_SKIP() << "private Firebird server is not running";
  }
  testsupport::ServerSettings fServer;
};

TEST_F(FbServicesServer, ThrowAwayUserLifecycle) {
  db::FbSecurity security(adminLogin(fServer));
  // Keeps the name short, at most eleven characters. The number repeats every 1000 seconds, so the
  // next check makes sure that no user of that name is left over.
  const QString name = QStringLiteral("SVC_T%1").arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
  ASSERT_FALSE(security.display(name).has_value());

  db::FbServerUser user;
  user.userName = name;
  user.password = QStringLiteral("first-pw");
  user.firstName = QStringLiteral("JOAO DA SILVA");
  user.middleName = QStringLiteral("NOVO INTERFACE");
  user.lastName = QStringLiteral("Criado em: 01/02/2024");
  security.add(user);

  // Adding it again is refused by the server.
  EXPECT_THROW(security.add(user), db::Error);

  auto shown = security.display(name.toLower());  // user names compare without case
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->userName, name);
  EXPECT_EQ(shown->firstName, user.firstName);
  EXPECT_EQ(shown->middleName, user.middleName);
  EXPECT_EQ(shown->lastName, user.lastName);
  EXPECT_FALSE(shown->admin);

  bool listed = false;
  bool sysdbaListed = false;
  for (const db::FbServerUser& u : security.list()) {
    if (u.userName == name) listed = true;
    if (u.userName == QStringLiteral("SYSDBA")) sysdbaListed = true;
  }
  // Looks for the two names only, since the shared server may hold other users.
  EXPECT_TRUE(listed);
  EXPECT_TRUE(sysdbaListed);

  // Carries only what should change; first and last name stay empty on purpose.
  db::FbServerUser change;
  change.userName = name;
  change.password = QStringLiteral("second-pw");
  change.middleName = QStringLiteral("MODIFICADO INTERFACE");
  security.modify(change);
  shown = security.display(name);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->middleName, QStringLiteral("MODIFICADO INTERFACE"));
  EXPECT_EQ(shown->firstName, user.firstName);  // names left empty are not changed
  EXPECT_EQ(shown->lastName, user.lastName);

  // The user itself may display its own record with the new password.
  db::FbServiceLogin own = adminLogin(fServer);
  own.userName = name;
  own.password = QStringLiteral("second-pw");
  EXPECT_TRUE(db::FbSecurity(own).display(name).has_value());

  // The new password logs in over TCP, the old one no longer does.
  const QString path = newServerDatabase(fServer, QStringLiteral("login"));
  {
    // The database is created by the administrator so that the new user has something to log in
    // to. The block ends this connection before the next one starts.
    db::Connection create;
    configureTcp(create, fServer, path, QStringLiteral("SYSDBA"), fServer.sysdbaPassword);
    create.setParam(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
    create.connect();
  }
  {
    db::Connection c;
    configureTcp(c, fServer, path, name, QStringLiteral("second-pw"));
    // Stops the test on failure, as the query below needs an open connection.
    ASSERT_NO_THROW(c.connect());
    db::Query q(&c);
    q.open(QStringLiteral("SELECT CURRENT_USER AS U FROM RDB$DATABASE"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("U")).asString().trimmed(), name);
  }
  {
    // Same file and same user as the login that just worked, so the old password is the only
    // difference.
    db::Connection c;
    configureTcp(c, fServer, path, name, QStringLiteral("first-pw"));
    EXPECT_THROW(c.connect(), db::Error);
  }

  security.remove(name);
  EXPECT_FALSE(security.display(name).has_value());
  try {
    security.remove(name);
    // Reached only if the second removal did not throw, which would otherwise pass unnoticed.
    ADD_FAILURE() << "removing a missing user must fail";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("user name specified was not found"))) << e.what();
  }
}

TEST_F(FbServicesServer, WrongAdministratorPasswordIsRefused) {
  db::FbServiceLogin login = adminLogin(fServer);
  login.password = fServer.sysdbaPassword + QStringLiteral("x");
  // Created outside the try block: the refusal is expected from the first request, not from the
  // constructor.
  db::FbSecurity security(login);
  try {
    security.list();
    ADD_FAILURE() << "a wrong password must fail";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("user name and password are not defined"))) << e.what();
  }
}

// Packs the row count and the sum of IDs into one number: rows 1, 20 and 300 give 3 * 1000 + 321 =
// 3321. The sum must stay below 1000 or it would run into the count.
int countRows(db::Connection& c) {
  db::Query q(&c);
  q.open(QStringLiteral("SELECT COUNT(*) AS N, SUM(ID) AS S FROM T"));
  return q.fieldByName(QStringLiteral("N")).asInteger() * 1000 + q.fieldByName(QStringLiteral("S")).asInteger();
}

// Full backup, an increment and the restore of the chain, all by the server.
TEST_F(FbServicesServer, NBackupLevelsAndRestore) {
  const QString path = newServerDatabase(fServer, QStringLiteral("nbak"));
  const QString dir = QFileInfo(path).absolutePath();
  db::Connection c;
  configureTcp(c, fServer, path, QStringLiteral("SYSDBA"), fServer.sysdbaPassword);
  c.setParam(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
  c.connect();
  c.executeDirect(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  c.executeDirect(QStringLiteral("INSERT INTO T VALUES (1)"));

  db::FbNBackup nbak(adminLogin(fServer));
  // Level 0 is the full copy and holds only ID 1 at this point.
  nbak.backup(path, dir + QStringLiteral("/nbak.nbk0"), 0);
  c.executeDirect(QStringLiteral("INSERT INTO T VALUES (20)"));
  // Level 1 holds the changes since level 0, here ID 20, and is of use only together with it.
  nbak.backup(path, dir + QStringLiteral("/nbak.nbk1"), 1);
  c.executeDirect(QStringLiteral("INSERT INTO T VALUES (300)"));  // after the last backup: not restored
  EXPECT_EQ(countRows(c), 3321);
  c.disconnect();

  const QString full = dir + QStringLiteral("/full-only.fdb");
  const QString chain = dir + QStringLiteral("/chain.fdb");
  nbak.restore(full, {dir + QStringLiteral("/nbak.nbk0")});
  // The files are given in level order, the full backup first.
  nbak.restore(chain, {dir + QStringLiteral("/nbak.nbk0"), dir + QStringLiteral("/nbak.nbk1")});

  // The full backup alone gives one row, 1000 + 1. The chain gives two rows, 2000 + 21, and ID 300
  // is in neither.
  for (const auto& [file, expected] : {std::pair{full, 1001}, std::pair{chain, 2021}}) {
    db::Connection r;
    configureTcp(r, fServer, file, QStringLiteral("SYSDBA"), fServer.sysdbaPassword);
    r.connect();
    EXPECT_EQ(countRows(r), expected) << file.toStdString();
  }
}

// Failures of nbackup, through the embedded service manager: the 3.0 server stops answering
// after an nbackup service error, so they are not provoked on the shared test server.
TEST(FbServicesEmbedded, NBackupErrorsCarryTheServerText) {
  const QString dir = testsupport::tempDir(QStringLiteral("nbak"));
  const QString path = dir + QStringLiteral("/emb.fdb");
  {
    // The block closes this connection before the service works on the file.
    db::Connection c;
    testsupport::configureEmbedded(c, path);
    c.setParam(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
    c.connect();
    c.executeDirect(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    c.executeDirect(QStringLiteral("INSERT INTO T VALUES (1)"));
  }
  // No host and no password are set, which selects the local embedded service.
  db::FbServiceLogin local;
  local.userName = QStringLiteral("SYSDBA");
  db::FbNBackup nbak(local);
  try {
    // The database is new and has no earlier backup, so there is no level 1 to build on.
    nbak.backup(path, dir + QStringLiteral("/emb.nbk2"), 2);
    ADD_FAILURE() << "level 2 without level 1 must fail";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("backup level 1"))) << e.what();
  }
  // The same object is used again after the failure, and this file serves both restores below.
  nbak.backup(path, dir + QStringLiteral("/emb.nbk0"), 0);
  try {
    nbak.restore(path, {dir + QStringLiteral("/emb.nbk0")});  // the target exists
    ADD_FAILURE() << "restoring over an existing file must fail";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("File exists"))) << e.what();
  }
  // The same backup restored to a new path works, which shows that the existing target caused the
  // failure above.
  nbak.restore(dir + QStringLiteral("/restored.fdb"), {dir + QStringLiteral("/emb.nbk0")});
  db::Connection r;
  testsupport::configureEmbedded(r, dir + QStringLiteral("/restored.fdb"));
  r.connect();
  // One row with ID 1, so 1 * 1000 + 1.
  EXPECT_EQ(countRows(r), 1001);
}

}  // namespace
