/*
 * Exercises db::Connection with real embedded Firebird and SQLite files: parameters, driver
 * choice, creating and opening databases, transactions and direct statements. The helpers set
 * parameters, connect and read single values through a Query. Where a test must prove that work
 * was committed, it reads through a second connection, because the first would also see its own
 * open changes.
 */
#include "platform/db/Connection.h"

#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace db;

namespace {

QString dbPath(const QString& name) { return QDir(testsupport::tempDir(QStringLiteral("conn"))).filePath(name); }

// Only fills in parameters and opens nothing. No server is named, so the path goes to the embedded
// engine, which needs no password. It appends the character set and dialect, so call it once for
// each connection.
void configureFb(Connection& c, const QString& path, int dialect, const QString& charset) {
  c.setDriverId(QStringLiteral("FB"));
  c.setDatabase(path);
  c.setUserName(QStringLiteral("SYSDBA"));
  c.addParam(QStringLiteral("CharacterSet=") + charset);
  c.addParam(QStringLiteral("SQLDialect=%1").arg(dialect));
}

// Creates an embedded database and leaves c connected to it.
void createFb(Connection& c, const QString& path, int dialect, const QString& charset) {
  configureFb(c, path, dialect, charset);
  c.setParam(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
  c.connect();
  // Cleared after the first connect; otherwise a reconnect would try to create the existing file
  // again and fail.
  c.setParam(QStringLiteral("CreateDatabase"), QString());
}

// Returns the first column of the first row as text, so the statement should yield a row.
QString scalar(Connection& c, const QString& sql) {
  Query q(&c);
  q.open(sql);
  return q.field(0).asString();
}

// The table name is pasted into the SQL, so pass fixed names only.
int count(Connection& c, const QString& table) {
  return scalar(c, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

TEST(Connection, ParamsCompareKeysWithoutCaseAndKeepOrder) {
  Connection c;
  c.addParam(QStringLiteral("Server=db1"));
  c.addParam(QStringLiteral("Port="));
  // Only the first equals sign separates key from value, so the password here is "a=b".
  c.addParam(QStringLiteral("PassWord=a=b"));
  // Replaces the value in place: the entry keeps its position and its first spelling, "Server".
  c.setParam(QStringLiteral("SERVER"), QStringLiteral("db2"));
  c.setUserName(QStringLiteral("ana"));
  EXPECT_EQ(c.param(QStringLiteral("server")), QStringLiteral("db2"));
  EXPECT_EQ(c.param(QStringLiteral("password")), QStringLiteral("a=b"));
  EXPECT_EQ(c.param(QStringLiteral("Missing")), QString());
  EXPECT_EQ(c.params(), (QStringList{"Server=db2", "Port=", "PassWord=a=b", "User_Name=ana"}));
  // Nothing has been set yet, so these are the defaults: dialect 3 and character set NONE.
  EXPECT_EQ(c.sqlDialect(), 3);
  EXPECT_EQ(c.characterSet(), QStringLiteral("NONE"));
  c.addParam(QStringLiteral("SQLDialect=1"));
  c.addParam(QStringLiteral("CharacterSet=win1252"));
  EXPECT_EQ(c.sqlDialect(), 1);
  EXPECT_EQ(c.characterSet(), QStringLiteral("WIN1252"));
  c.setSqlDialect(3);
  EXPECT_EQ(c.sqlDialect(), 3);
  c.clearParams();
  EXPECT_TRUE(c.params().isEmpty());
  EXPECT_EQ(c.sqlDialect(), 3);
}

// PG and ORA are known ids that map to the Qt plugins QPSQL and QOCI, while NoSuchDriver is not
// known at all; the error texts keep the two apart. The test expects both plugins to be absent and
// fails on a machine that has them.
TEST(Connection, DriverRoads) {
  EXPECT_TRUE(Connection::driverAvailable(QStringLiteral("FB")));
  EXPECT_TRUE(Connection::driverAvailable(QStringLiteral("SQLite")));
  EXPECT_FALSE(Connection::driverAvailable(QStringLiteral("PG")));
  EXPECT_FALSE(Connection::driverAvailable(QStringLiteral("NoSuchDriver")));

  struct Case {
    const char* id;
    QStringList mustContain;
  };
  const Case cases[] = {
      {"PG", {"PG", "QPSQL", "not installed"}},
      {"ORA", {"ORA", "QOCI", "not installed"}},
      {"NoSuchDriver", {"NoSuchDriver"}},
      {"", {"Driver ID is not defined"}},
  };
  for (const Case& cs : cases) {
    Connection c;
    c.setDriverId(QString::fromUtf8(cs.id));
    c.setDatabase(dbPath(QStringLiteral("x.db")));
    try {
      c.connect();
      ADD_FAILURE() << cs.id << " connected";
    } catch (const Error& e) {
      for (const QString& part : cs.mustContain) EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString();
    }
    EXPECT_FALSE(c.connected());
  }
}

TEST(Connection, CreatesFirebirdDatabaseWithDialectCharsetAndPageSize) {
  struct Case {
    int dialect;
    const char* charset;
  };
  // Both rounds use the same file name, so dbPath must give a place where it does not exist yet.
  for (const Case cs : {Case{1, "WIN1252"}, Case{3, "UTF8"}}) {
    const QString path = dbPath(QStringLiteral("new.fdb"));
    Connection c;
    configureFb(c, path, cs.dialect, QString::fromLatin1(cs.charset));
    // Unlike in createFb this stays set, which is why the last connect of the round tries to
    // create the file again and throws.
    c.setParam(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
    c.setParam(QStringLiteral("PageSize"), QStringLiteral("8192"));
    c.connect();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")).toInt(), cs.dialect);
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 8192);
    // The system column is blank-padded, hence the TRIM.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")),
              QString::fromLatin1(cs.charset));
    c.disconnect();
    EXPECT_FALSE(c.connected());
    c.disconnect();  // harmless twice

    // A second create of the same file fails with the server's text.
    EXPECT_THROW(c.connect(), Error);
  }
}

TEST(Connection, MissingDatabaseFileNamesThePath) {
  const QString path = dbPath(QStringLiteral("missing.fdb"));
  Connection c;
  configureFb(c, path, 3, QStringLiteral("UTF8"));
  try {
    c.connect();
    FAIL() << "connected";
  } catch (const Error& e) {
    // The path must be in the text, and the non-zero code shows that the engine's error number is
    // kept.
    EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    EXPECT_NE(e.code(), 0);
  }
  EXPECT_FALSE(c.connected());
}

// A 32-byte name (16 x "é" in UTF-8) would bring a Firebird 3 server down; it never leaves us.
TEST(Connection, OverlongUserNameIsRefusedBeforeAttaching) {
  const QString path = dbPath(QStringLiteral("overlong.fdb"));
  Connection c;
  configureFb(c, path, 3, QStringLiteral("UTF8"));
  c.setUserName(QString(16, QChar(0x00E9)));
  try {
    c.connect();
    FAIL() << "connected";
  } catch (const Error& e) {
    // The limit is in bytes: the name has 16 characters, far below 31, but takes 32 bytes.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("User name is longer than 31 bytes"))) << e.message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

// The hook runs on each connect. An exception from it stops the attempt and leaves the connection
// closed but usable, so the second try succeeds with the hook called twice.
TEST(Connection, BeforeConnectRunsFirstAndCanAbort) {
  const QString path = dbPath(QStringLiteral("b.fdb"));
  Connection c;
  createFb(c, path, 3, QStringLiteral("UTF8"));
  c.disconnect();
  int calls = 0;
  c.beforeConnect = [&](Connection& self) {
    ++calls;
    if (calls == 1) throw Error(QStringLiteral("no key"));
    // The hook gets the connection itself and may still change parameters before the attach.
    self.setParam(QStringLiteral("RoleName"), QString());
  };
  EXPECT_THROW(c.connect(), Error);
  EXPECT_FALSE(c.connected());
  c.connect();
  EXPECT_TRUE(c.connected());
  EXPECT_EQ(calls, 2);
}

TEST(Connection, NoDbTriggersOptionSkipsConnectTriggers) {
  const QString path = dbPath(QStringLiteral("trg.fdb"));
  {
    Connection c;
    createFb(c, path, 3, QStringLiteral("UTF8"));
    c.executeDirect(QStringLiteral("CREATE TABLE LOG_CONNECT (N INTEGER)"));
    c.executeDirect(QStringLiteral("CREATE TRIGGER TRG_CONNECT ON CONNECT AS BEGIN INSERT INTO LOG_CONNECT VALUES (1); END"));
  }
  // The order matters. The skipping connection comes first and must find 0 rows; the second fires
  // the trigger and finds the 1 row it has just added. The other way round, the skipping one would
  // see that row too.
  for (const bool skip : {true, false}) {
    Connection c;
    configureFb(c, path, 3, QStringLiteral("UTF8"));
    if (skip) c.addParam(QStringLiteral("IBAdvanced=no_db_triggers=1"));
    c.connect();
    EXPECT_EQ(count(c, QStringLiteral("LOG_CONNECT")), skip ? 0 : 1) << skip;
  }
}

// Follows one transaction through rollback, commitRetaining, disconnect and reconnect, with the
// other connection showing what was really committed.
TEST(Connection, TransactionsCommitRollBackAndEndWithTheConnection) {
  const QString path = dbPath(QStringLiteral("tx.fdb"));
  Connection c;
  createFb(c, path, 3, QStringLiteral("UTF8"));
  c.executeDirect(QStringLiteral("CREATE TABLE T (N INTEGER)"));
  Connection other;
  configureFb(other, path, 3, QStringLiteral("UTF8"));
  other.connect();

  Transaction t(&c);
  // Ending a transaction that was not started is an error, and so is starting one twice.
  EXPECT_THROW(t.commit(), Error);
  EXPECT_THROW(t.rollback(), Error);
  t.start();
  EXPECT_THROW(t.start(), Error);
  Query q(&c, &t);
  q.execSql(QStringLiteral("INSERT INTO T VALUES (1)"));
  // The row is inserted but not committed, so the other connection does not see it.
  EXPECT_EQ(count(other, QStringLiteral("T")), 0);
  t.rollback();
  EXPECT_FALSE(t.active());
  EXPECT_EQ(count(c, QStringLiteral("T")), 0);

  t.start();
  q.execSql(QStringLiteral("INSERT INTO T VALUES (1)"));
  // Commits row 1 and keeps the transaction open, so the next insert needs no new start.
  t.commitRetaining();
  EXPECT_TRUE(t.active());
  EXPECT_EQ(count(other, QStringLiteral("T")), 1);
  q.execSql(QStringLiteral("INSERT INTO T VALUES (2)"));
  c.disconnect();  // rolls the open work back
  EXPECT_FALSE(t.active());
  // Row 2 was added after the retaining commit and is lost with the disconnect; only row 1 is
  // left.
  EXPECT_EQ(count(other, QStringLiteral("T")), 1);

  // After a reconnect the query prepares again and starts its inactive transaction.
  c.connect();
  q.execSql(QStringLiteral("INSERT INTO T VALUES (3)"));
  EXPECT_TRUE(t.active());
  t.commit();
  // Rows 1 and 3.
  EXPECT_EQ(count(other, QStringLiteral("T")), 2);
  {
    // The block ends with this transaction still active, and its destructor must roll row 4 back.
    // The query is declared after the transaction it uses, so it is destroyed first.
    Transaction dropped(&c);
    dropped.start();
    Query q2(&c, &dropped);
    q2.execSql(QStringLiteral("INSERT INTO T VALUES (4)"));
  }
  EXPECT_EQ(count(c, QStringLiteral("T")), 2);

  // This connection was never opened, so there is nothing to start a transaction on.
  Connection offline;
  Transaction none(&offline);
  EXPECT_THROW(none.start(), Error);
}

// Each call commits by itself and returns the number of affected rows, which is 0 for a CREATE
// TABLE.
TEST(Connection, ExecuteDirectCommitsAndCountsRows) {
  const QString path = dbPath(QStringLiteral("direct.fdb"));
  Connection c;
  createFb(c, path, 1, QStringLiteral("WIN1252"));
  EXPECT_EQ(c.executeDirect(QStringLiteral("CREATE TABLE T (N INTEGER)")), 0);
  c.executeDirect(QStringLiteral("INSERT INTO T VALUES (1)"));
  c.executeDirect(QStringLiteral("INSERT INTO T VALUES (2)"));
  EXPECT_EQ(c.executeDirect(QStringLiteral("UPDATE T SET N = N + 10")), 2);
  EXPECT_THROW(c.executeDirect(QStringLiteral("UPDATE NO_TABLE SET N = 1")), Error);
  Connection other;
  configureFb(other, path, 1, QStringLiteral("WIN1252"));
  other.connect();
  // The update turned 1 and 2 into 11 and 12, which add up to 23. Reading through the other
  // connection proves the commits.
  EXPECT_EQ(scalar(other, QStringLiteral("SELECT SUM(N) FROM T")).toInt(), 23);
}

// Runs the same Query and Transaction classes on SQLite, covering typed parameters, rollback,
// field types and refused statements.
TEST(Connection, SQLiteRoad) {
  const QString path = dbPath(QStringLiteral("lite.db"));
  Connection c;
  c.setDriverId(QStringLiteral("SQLite"));
  c.setDatabase(path);
  c.connect();
  c.executeDirect(QStringLiteral("CREATE TABLE T (ID INTEGER, NOME VARCHAR(30), VALOR DOUBLE, DADOS BLOB)"));

  Query ins(&c);
  ins.setSql(QStringLiteral("INSERT INTO T (ID, NOME, VALOR, DADOS) VALUES (:ID, :NOME, :VALOR, :DADOS)"));
  ins.paramByName(QStringLiteral("ID")).setAsInteger(1);
  ins.paramByName(QStringLiteral("NOME")).setAsString(QStringLiteral("ação"));
  ins.paramByName(QStringLiteral("VALOR")).setAsFloat(2.5);
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  ins.paramByName(QStringLiteral("DADOS")).setAsBlob(QByteArray("\x00\x01\xff", 3));
  ins.execSql();
  EXPECT_EQ(ins.rowsAffected(), 1);
  // The second row reuses the prepared statement. The value does not fit 32 bits, so it checks
  // that large integers survive the round trip.
  ins.paramByName(QStringLiteral("ID")).setAsLargeInt(5000000000LL);
  ins.paramByName(QStringLiteral("NOME")).clear();
  ins.execSql();

  Transaction t(&c);
  t.start();
  Query inTx(&c, &t);
  inTx.execSql(QStringLiteral("DELETE FROM T"));
  // Both rows are gone inside the transaction; the count of 2 after the rollback shows that they
  // came back.
  EXPECT_EQ(inTx.rowsAffected(), 2);
  t.rollback();

  Query q(&c);
  q.open(QStringLiteral("SELECT ID, NOME, VALOR, DADOS FROM T ORDER BY ID"));
  ASSERT_EQ(q.recordCount(), 2);
  // A column declared INTEGER is reported as LargeInt, since SQLite integers can take 64 bits.
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).type(), FieldType::LargeInt);
  EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).type(), FieldType::String);
  EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).type(), FieldType::Float);
  EXPECT_EQ(q.fieldByName(QStringLiteral("DADOS")).type(), FieldType::Blob);
  EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ação"));
  EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 2.5);
  EXPECT_EQ(q.fieldByName(QStringLiteral("DADOS")).asBytes(), QByteArray("\x00\x01\xff", 3));
  q.next();
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asLargeInt(), 5000000000LL);
  EXPECT_TRUE(q.fieldByName(QStringLiteral("NOME")).isNull());

  // Open is for statements that return rows, so an UPDATE is refused, as is a query on an unknown
  // table.
  EXPECT_THROW(q.open(QStringLiteral("UPDATE T SET ID = 0")), Error);
  EXPECT_THROW(q.open(QStringLiteral("SELECT * FROM NO_TABLE")), Error);
  c.disconnect();
  EXPECT_FALSE(c.connected());
}

}  // namespace
