/*
 * Makes Firebird backups, restores them into new files and counts the rows of USUARIOS to prove
 * that the data came through. Two tests work on databases in a temporary directory and check which
 * spellings of the host stay local; the last one runs a chain of two levels on the server. New
 * takes the login, database, backup file, port and level, Executa makes the backup, and Restore
 * takes the target and the list of files. A chain has to be made and listed from level 0 upwards.
 */
#include "foundation/Quarlink.DataBase.FireDAC.Backup.h"

#include "tests/foundation/ConexaoTestEnv.h"

#include <QFileInfo>

namespace {

// The caller must have connected c. COUNT(*) gives one row even for an empty table, so the field
// can be read without looking for a row first.
int countUsuarios(db::Connection& c) {
  db::Query q(&c);
  q.open(QStringLiteral("SELECT COUNT(*) FROM USUARIOS"));
  return q.field(0).asInteger();
}

TEST(QuarlinkFireDACBackup, LocalBackupThenRestoreIntoANewFile) {
  const QString dir = testsupport::tempDir(QStringLiteral("nbackup"));
  const QString source = testsupport::freshDatabase(QStringLiteral("main"), dir);
  testsupport::runSql(source, QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO) VALUES (1, 'A', 'A');\n"
                                             "INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO) VALUES (2, 'B', 'B');"));
  // Local protocol for these host forms: the port is not used.
  const QString hosts[] = {QString(), QStringLiteral("localhost"), QStringLiteral("LocalHost")};
  int n = 0;
  for (const QString& host : hosts) {
    SCOPED_TRACE(host.toStdString());
    // Each host gets its own pair of files, such as full1.nbk and restored1.fdb for the empty
    // host, so no pass meets the files of an earlier one.
    const QString file = dir + QStringLiteral("/full%1.nbk").arg(++n);
    const QString restored = dir + QStringLiteral("/restored%1.fdb").arg(n);
    TQuarlinkFireDACBackup::New(host, QStringLiteral("SYSDBA"), QStringLiteral("x"), source, file, 1, 0)
        ->Executa()
        .Restore(restored, {file});
    ASSERT_TRUE(QFileInfo::exists(restored));
    db::Connection c;
    testsupport::configureEmbedded(c, restored);
    c.connect();
    EXPECT_EQ(countUsuarios(c), 2);
  }
}

TEST(QuarlinkFireDACBackup, UpperCaseLocalhostGoesOverTcp) {
  const QString dir = testsupport::tempDir(QStringLiteral("nbackup"));
  const QString source = testsupport::freshDatabase(QStringLiteral("main"), dir);
  // Port 1 has no server: only a TCP/IP attempt can fail here.
  EXPECT_THROW(TQuarlinkFireDACBackup::New(QStringLiteral("LOCALHOST"), QStringLiteral("SYSDBA"), QStringLiteral("x"),
                                           source, dir + QStringLiteral("/f.nbk"), 1, 0)
                   ->Executa(),
               platform::Error);
  // Port 1 again, so the failure above comes from the spelling of the host. LocalHost is local in
  // the test before this one, so the match does not simply ignore case.
  EXPECT_NO_THROW(TQuarlinkFireDACBackup::New(QStringLiteral("localhost"), QStringLiteral("SYSDBA"), QStringLiteral("x"),
                                              source, dir + QStringLiteral("/g.nbk"), 1, 0)
                      ->Executa());
}

TEST(QuarlinkFireDACBackup, IncrementalChainOnTheServer) {
  const testsupport::ServerSettings server = testsupport::server();
  ASSERT_TRUE(server.available) << "the private Firebird server does not answer";
  const QString source = testsupport::serverDatabase(QStringLiteral("main"));
  const QString base = QFileInfo(source).absolutePath();
  conntest::Env env;
  env.server = server;
  env.mainDb = source;
  env.exec(QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO) VALUES (1, 'A', 'A')"));
  auto backup = [&](const QString& aFile, int aLevel) {
    TQuarlinkFireDACBackup::New(server.host, QStringLiteral("SYSDBA"), server.sysdbaPassword, source, aFile, server.port,
                                aLevel)
        ->Executa();
  };
  // Row 2 is inserted after this backup and is held by the level 1 file alone. Restoring only
  // l0.nbk would count 1, so the final count of 2 needs both files.
  backup(base + QStringLiteral("/l0.nbk"), 0);
  env.exec(QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, USER_BANCO) VALUES (2, 'B', 'B')"));
  backup(base + QStringLiteral("/l1.nbk"), 1);
  const QString restored = base + QStringLiteral("/restored.fdb");
  // A restore needs no Executa on the same object. The backup file name can stay empty because the
  // files to read come in the list.
  TQuarlinkFireDACBackup::New(server.host, QStringLiteral("SYSDBA"), server.sysdbaPassword, source, QString(),
                              server.port, 0)
      ->Restore(restored, {base + QStringLiteral("/l0.nbk"), base + QStringLiteral("/l1.nbk")});
  auto c = env.connect(restored);
  EXPECT_EQ(countUsuarios(*c), 2);
}

}  // namespace
