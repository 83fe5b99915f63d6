#include "platform/db/ScriptRunner.h"

#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Kind = db::ScriptStatement::Kind;

struct Expected {
  Kind kind;
  QString text;
  int line;
};

struct SplitCase {
  const char* name;
  QString script;
  QList<Expected> statements;
};

TEST(ScriptRunnerSplit, SplitsStatementsWithTheirLines) {
  const QList<SplitCase> cases = {
      {"plain statements, comments and blank lines",
       QStringLiteral("-- header\n\nCREATE TABLE A (I INTEGER);\n/* block\n comment; */ INSERT INTO A VALUES (1);\n"
                      "INSERT INTO A -- inline; comment\n VALUES (2)"),
       {{Kind::Sql, QStringLiteral("CREATE TABLE A (I INTEGER)"), 3},
        {Kind::Sql, QStringLiteral("INSERT INTO A VALUES (1)"), 5},
        {Kind::Sql, QStringLiteral("INSERT INTO A -- inline; comment\n VALUES (2)"), 6}}},
      {"strings with terminators and doubled quotes",
       QStringLiteral("INSERT INTO A VALUES ('a;b', 'it''s; ok');\nINSERT INTO A VALUES (\"x;\"\"y\");;\n"
                      "UPDATE A SET S = 'line1\nline2;'; SELECT 1 FROM RDB$DATABASE;"),
       {{Kind::Sql, QStringLiteral("INSERT INTO A VALUES ('a;b', 'it''s; ok')"), 1},
        {Kind::Sql, QStringLiteral("INSERT INTO A VALUES (\"x;\"\"y\")"), 2},
        {Kind::Sql, QStringLiteral("UPDATE A SET S = 'line1\nline2;'"), 3},
        {Kind::Sql, QStringLiteral("SELECT 1 FROM RDB$DATABASE"), 4}}},
      {"SET TERM around a body",
       QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES (1);\nEND^\n"
                      "SET TERM ; ^\nCOMMIT WORK;"),
       {{Kind::SetTerm, QStringLiteral("SET TERM ^"), 1},
        {Kind::Sql, QStringLiteral("CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES (1);\nEND"), 2},
        {Kind::SetTerm, QStringLiteral("SET TERM ;"), 6},
        {Kind::Commit, QStringLiteral("COMMIT WORK"), 7}}},
      {"bodies without SET TERM",
       QStringLiteral("CREATE OR ALTER PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS\n"
                      "DECLARE VARIABLE X INTEGER;\nBEGIN\n  X = CASE WHEN A > 0 THEN A ELSE 0 END;\n"
                      "  IF (X > 1) THEN BEGIN B = X; END\n  SUSPEND;\nEND;\n"
                      "EXECUTE BLOCK AS BEGIN INSERT INTO A VALUES ('END;'); END;\n"
                      "CREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN NEW.I = 1; END;\n"
                      "ALTER TRIGGER T1 INACTIVE;\nROLLBACK;"),
       {{Kind::Sql,
         QStringLiteral("CREATE OR ALTER PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS\n"
                        "DECLARE VARIABLE X INTEGER;\nBEGIN\n  X = CASE WHEN A > 0 THEN A ELSE 0 END;\n"
                        "  IF (X > 1) THEN BEGIN B = X; END\n  SUSPEND;\nEND"),
         1},
        {Kind::Sql, QStringLiteral("EXECUTE BLOCK AS BEGIN INSERT INTO A VALUES ('END;'); END"), 8},
        {Kind::Sql, QStringLiteral("CREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN NEW.I = 1; END"), 9},
        {Kind::Sql, QStringLiteral("ALTER TRIGGER T1 INACTIVE"), 10},
        {Kind::Rollback, QStringLiteral("ROLLBACK"), 11}}},
      {"sub-routine declared before the body",
       QStringLiteral("EXECUTE BLOCK RETURNS (R INTEGER) AS\n"
                      "DECLARE FUNCTION F (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X + 1; END\n"
                      "BEGIN R = F(1); SUSPEND; END;\nSELECT 1 FROM RDB$DATABASE;"),
       {{Kind::Sql,
         QStringLiteral("EXECUTE BLOCK RETURNS (R INTEGER) AS\n"
                        "DECLARE FUNCTION F (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X + 1; END\n"
                        "BEGIN R = F(1); SUSPEND; END"),
         1},
        {Kind::Sql, QStringLiteral("SELECT 1 FROM RDB$DATABASE"), 4}}},
      {"client commands",
       QStringLiteral("SET SQL DIALECT 3;\nSET NAMES WIN1252;\nset autoddl off;\nSET STATS ON;\n"
                      "SET GENERATOR G TO 5;\nSET STATISTICS INDEX IX;\nCOMMIT RETAIN;"),
       {{Kind::SetDialect, QStringLiteral("SET SQL DIALECT 3"), 1},
        {Kind::SetOther, QStringLiteral("SET NAMES WIN1252"), 2},
        {Kind::SetAutoDdl, QStringLiteral("set autoddl off"), 3},
        {Kind::SetOther, QStringLiteral("SET STATS ON"), 4},
        {Kind::Sql, QStringLiteral("SET GENERATOR G TO 5"), 5},
        {Kind::Sql, QStringLiteral("SET STATISTICS INDEX IX"), 6},
        {Kind::Commit, QStringLiteral("COMMIT RETAIN"), 7}}},
      {"a terminator of two characters",
       QStringLiteral("SET TERM !! ;\nSELECT '!!' FROM RDB$DATABASE!!\nSET TERM ; !!\nSELECT 2 FROM RDB$DATABASE"),
       {{Kind::SetTerm, QStringLiteral("SET TERM !!"), 1},
        {Kind::Sql, QStringLiteral("SELECT '!!' FROM RDB$DATABASE"), 2},
        {Kind::SetTerm, QStringLiteral("SET TERM ;"), 3},
        {Kind::Sql, QStringLiteral("SELECT 2 FROM RDB$DATABASE"), 4}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    db::ScriptRunner runner;
    runner.setScript(c.script);
    EXPECT_TRUE(runner.validate());
    const auto& got = runner.statements();
    ASSERT_EQ(got.size(), c.statements.size());
    for (int i = 0; i < got.size(); ++i) {
      EXPECT_EQ(int(got[i].kind), int(c.statements[i].kind)) << i;
      EXPECT_EQ(got[i].text, c.statements[i].text) << i;
      EXPECT_EQ(got[i].line, c.statements[i].line) << i;
    }
  }
}

TEST(ScriptRunnerSplit, ReportsWhatCannotBeSplit) {
  struct Case {
    QString script;
    int line;
    QString message;
    int statementsBefore;
  };
  const QList<Case> cases = {
      {QStringLiteral("SELECT 1 FROM RDB$DATABASE;\nINSERT INTO A VALUES ('open;\n"), 2,
       QStringLiteral("Unterminated string"), 1},
      {QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n\n/* never closed;"), 3, QStringLiteral("Unterminated comment"), 1},
      {QStringLiteral("CREATE PROCEDURE P AS\nBEGIN\n  IF (1 = 1) THEN BEGIN EXIT; END\n"), 1,
       QStringLiteral("Unterminated block: BEGIN without END"), 0},
      {QStringLiteral("SET SQL DIALECT X;"), 1, QStringLiteral("Invalid SQL dialect: X"), 1},
      {QStringLiteral("INSERT INTO A VALUES (1);\n  SELEC 1 FROM RDB$DATABASE;"), 2,
       QStringLiteral("Unknown command: SELEC"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.toStdString());
    db::ScriptRunner runner;
    runner.setScript(c.script);
    EXPECT_FALSE(runner.validate());
    ASSERT_EQ(runner.errors().size(), 1);
    EXPECT_EQ(runner.errors()[0].line, c.line);
    EXPECT_EQ(runner.errors()[0].message, c.message);
    EXPECT_EQ(runner.statements().size(), c.statementsBefore);
  }
}

TEST(ScriptRunnerFile, ReadsUtf8OrWindows1252) {
  const QString dir = testsupport::tempDir(QStringLiteral("script"));
  struct Case {
    QByteArray bytes;
  };
  const QString expected = QStringLiteral("INSERT INTO A VALUES ('Ação é ótima');");
  const QList<QByteArray> files = {
      expected.toUtf8(),
      QByteArray("\xEF\xBB\xBF") + expected.toUtf8(),
      QByteArray("INSERT INTO A VALUES ('A\xE7\xE3o \xE9 \xF3tima');"),
  };
  int n = 0;
  for (const QByteArray& bytes : files) {
    const QString path = dir + QStringLiteral("/s%1.sql").arg(++n);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    db::ScriptRunner runner;
    runner.loadFromFile(path);
    EXPECT_EQ(runner.script(), expected) << n;
  }
  db::ScriptRunner runner;
  EXPECT_THROW(runner.loadFromFile(dir + QStringLiteral("/missing.sql")), db::Error);
}

class ScriptRunnerDb : public ::testing::Test {
protected:
  void SetUp() override {
    const QString dir = testsupport::tempDir(QStringLiteral("scriptrunner"));
    testsupport::configureEmbedded(fConn, dir + QStringLiteral("/script.fdb"));
    fConn.setParam(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
    fConn.connect();
    fConn.executeDirect(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
  }

  QList<int> ids() {
    db::Query q(&fConn);
    q.open(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    QList<int> result;
    for (q.first(); !q.eof(); q.next()) result.append(q.fieldByName(QStringLiteral("ID")).asInteger());
    return result;
  }

  db::Connection fConn;
};

TEST_F(ScriptRunnerDb, FailingStatementIsReportedAndTheOthersRun) {
  db::ScriptRunner runner(&fConn);
  QStringList log;
  runner.onLog = [&](const QString& line) { log << line; };
  runner.setScript(QStringLiteral("INSERT INTO T VALUES (1, 'a;b');\n"
                                  "-- a table that is not there\n"
                                  "INSERT INTO NOPE VALUES (1);\n"
                                  "SET TERM ^ ;\n"
                                  "CREATE PROCEDURE P RETURNS (N INTEGER) AS\n"
                                  "BEGIN SELECT COUNT(*) FROM T INTO :N; SUSPEND; END^\n"
                                  "SET TERM ; ^\n"
                                  "EXECUTE BLOCK AS BEGIN INSERT INTO T VALUES (2, 'x;y'); END;\n"));
  EXPECT_TRUE(runner.validate());
  EXPECT_FALSE(runner.execute());
  ASSERT_EQ(runner.errors().size(), 1);
  const db::ScriptError& e = runner.errors()[0];
  EXPECT_EQ(e.line, 3);
  EXPECT_EQ(e.statement, QStringLiteral("INSERT INTO NOPE VALUES (1)"));
  EXPECT_TRUE(e.message.contains(QStringLiteral("Table unknown"))) << e.message.toStdString();
  EXPECT_TRUE(e.message.contains(QStringLiteral("NOPE"))) << e.message.toStdString();
  EXPECT_EQ(runner.executedCount(), 3);
  EXPECT_EQ(log.size(), 4);

  EXPECT_EQ(ids(), (QList<int>{1, 2}));
  db::Query q(&fConn);
  q.open(QStringLiteral("SELECT N FROM P"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 2);
}

TEST_F(ScriptRunnerDb, BrokenSecondCommandFailsValidationAndTheFirstIsCommitted) {
  db::ScriptRunner runner(&fConn);
  runner.setScript(QStringLiteral("INSERT INTO T VALUES (1, 'first');\nSELEC * FROM T;\n"));
  EXPECT_FALSE(runner.validate());
  EXPECT_FALSE(runner.execute());
  ASSERT_EQ(runner.errors().size(), 1);
  EXPECT_EQ(runner.errors()[0].line, 2);
  EXPECT_TRUE(runner.errors()[0].message.contains(QStringLiteral("Token unknown")))
      << runner.errors()[0].message.toStdString();
  db::Connection other;  // committed: another attachment sees the row
  testsupport::configureEmbedded(other, fConn.database());
  other.connect();
  db::Query q(&other);
  q.open(QStringLiteral("SELECT COUNT(*) AS N FROM T"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 1);
}

TEST_F(ScriptRunnerDb, BreakOnErrorStopsButKeepsWhatRan) {
  db::ScriptRunner runner(&fConn);
  runner.setBreakOnError(true);
  runner.setScript(QStringLiteral("INSERT INTO T VALUES (1, 'a');\nINSERT INTO T VALUES (1, 'dup');\n"
                                  "INSERT INTO T VALUES (3, 'c');"));
  EXPECT_FALSE(runner.execute());
  ASSERT_EQ(runner.errors().size(), 1);
  EXPECT_EQ(runner.errors()[0].line, 2);
  EXPECT_TRUE(runner.errors()[0].message.contains(QStringLiteral("PRIMARY or UNIQUE KEY")));
  EXPECT_EQ(ids(), (QList<int>{1}));
}

TEST_F(ScriptRunnerDb, CommitRollbackAndAutoDdl) {
  db::ScriptRunner runner(&fConn);
  runner.setScript(QStringLiteral("INSERT INTO T VALUES (3, 'kept');\nCOMMIT;\n"
                                  "INSERT INTO T VALUES (4, 'undone');\nROLLBACK WORK;\n"
                                  "INSERT INTO T VALUES (5, 'before ddl');\n"
                                  "CREATE TABLE U (I INTEGER);\n"
                                  "INSERT INTO U VALUES (7);\n"
                                  "ROLLBACK;\n"
                                  "SET AUTODDL OFF;\n"
                                  "CREATE TABLE W (I INTEGER);\n"
                                  "ROLLBACK;\n"
                                  "INSERT INTO W VALUES (1);\n"));
  EXPECT_FALSE(runner.execute());
  // DDL with AUTODDL on commits at once (and the work before it); without it ROLLBACK undoes it.
  ASSERT_EQ(runner.errors().size(), 1);
  EXPECT_EQ(runner.errors()[0].line, 12);
  EXPECT_EQ(ids(), (QList<int>{3, 5}));
  db::Query q(&fConn);
  q.open(QStringLiteral("SELECT COUNT(*) AS N FROM U"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 0);
}

TEST_F(ScriptRunnerDb, SqlDialectChangesHowDoubleQuotesRead) {
  ASSERT_EQ(fConn.sqlDialect(), 1);
  db::ScriptRunner runner(&fConn);
  runner.setScript(QStringLiteral("INSERT INTO T VALUES (10, \"dialect 1 text\");\n"
                                  "SET SQL DIALECT 3;\n"
                                  "INSERT INTO T VALUES (11, \"NAME\");\n"
                                  "UPDATE T SET NAME = \"ID\" || '' WHERE ID = 10;\n"));
  EXPECT_FALSE(runner.execute());
  EXPECT_EQ(fConn.sqlDialect(), 3);
  // In dialect 3 "NAME" is a column: unknown in a VALUES list.
  ASSERT_EQ(runner.errors().size(), 1);
  EXPECT_EQ(runner.errors()[0].line, 3);
  fConn.setSqlDialect(1);
  db::Query q(&fConn);
  q.open(QStringLiteral("SELECT ID, NAME FROM T"));
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("10"));
}

}  // namespace
