// Data-layer throughput: fetching a 200,000-row table into a Query, then filtering, sorting
// and saving a MemTable copy as JSON, against isql fetching the same SELECT into a file.
// Usage: DataLayer_bench [work folder] [rows]   (embedded Firebird; the folder is kept)
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace {

// Both contenders run this one statement, Query directly and isql from a script file, so the two
// rates describe the same work.
const char* kSelect =
    "SELECT ID, NAME, DESCRIPTION, AMOUNT, BDATE, KIND, PRICE, CODE, REF_ID, TAG FROM BENCH";

// Holds only what the creating and the reading connection have in common; createDatabase adds its
// two creation settings on top before it connects.
void configure(db::Connection& c, const QString& path) {
  c.setDriverId(QStringLiteral("FB"));
  c.setDatabase(path);
  c.setUserName(QStringLiteral("SYSDBA"));
  c.setParam(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
  c.setParam(QStringLiteral("SQLDialect"), QStringLiteral("3"));
}

void createDatabase(const QString& path, int rows) {
  // The folder survives between runs, so a bench.fdb left by an earlier run has to go before a new
  // one is created under the same name.
  QFile::remove(path);
  db::Connection c;
  configure(c, path);
  c.setParam(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
  c.setParam(QStringLiteral("PageSize"), QStringLiteral("16384"));
  c.connect();
  c.executeDirect(QStringLiteral(
      "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), DESCRIPTION VARCHAR(100), "
      "AMOUNT DOUBLE PRECISION, BDATE DATE, KIND SMALLINT, PRICE NUMERIC(9,2), CODE CHAR(10), "
      "REF_ID INTEGER, TAG VARCHAR(20))"));
  // The loop runs inside the database engine, so filling costs one call instead of one per row.
  // The values depend only on I, which makes runs with equal row counts comparable: I = 100 gives
  // 'Name 100', amount 150, date 2015-04-11, KIND 0, price 1.00, 'C100', REF_ID 700 and 'tag15'.
  c.executeDirect(QStringLiteral(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
      "WHILE (I <= %1) DO BEGIN "
      "INSERT INTO BENCH VALUES (:I, 'Name ' || :I, 'Description of row ' || :I || ' with some text', "
      ":I * 1.5, DATEADD(MOD(:I, 3650) DAY TO DATE '2015-01-01'), MOD(:I, 100), MOD(:I, 100000) / 100.0, "
      "'C' || MOD(:I, 1000), MOD(:I * 7, 5000), 'tag' || MOD(:I, 17)); "
      "I = I + 1; END END")
                      .arg(rows));
}

// Rows per second: 200,000 rows in 400 ms give 500,000. A span too short to measure gives 0
// instead of a division by zero.
double rate(int rows, qint64 ms) { return ms > 0 ? rows * 1000.0 / double(ms) : 0.0; }

// isql-fb goes first because on some Linux systems Firebird's tool has that name and plain isql
// belongs to unixODBC. An empty result means neither is on the search path.
QString isqlProgram() {
  for (const char* name : {"isql-fb", "isql"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString dir = args.size() > 1 ? args[1] : QDir::temp().filePath(QStringLiteral("ostrilo-bench"));
  const int rows = args.size() > 2 ? args[2].toInt() : 200000;
  QDir().mkpath(dir);
  const QString path = QDir(dir).absoluteFilePath(QStringLiteral("bench.fdb"));

  try {
    QElapsedTimer timer;
    timer.start();
    createDatabase(path, rows);
    std::printf("fill: %d rows in %lld ms\n", rows, static_cast<long long>(timer.elapsed()));

    // Declared outside the block because the closing ratio needs both after the connection is
    // gone.
    qint64 fetchMs = 0;
    int fetched = 0;
    {
      // Leaving this block destroys the table copy, the query and the connection, in that order,
      // before isql starts.
      db::Connection c;
      configure(c, path);
      c.connect();
      db::Query q(&c);
      timer.restart();
      q.open(QString::fromLatin1(kSelect));
      fetchMs = timer.elapsed();
      fetched = q.recordCount();

      db::MemTable copy;
      timer.restart();
      copy.copyDataSet(q);
      const qint64 copyMs = timer.elapsed();
      timer.restart();
      // With the default 200,000 rows this keeps 55,561: numbers starting with 1 whose last two
      // digits are below 50 (1 + 10 + 50 + 500 + 5,000 + 50,000).
      copy.setFilter(QStringLiteral("KIND < 50 AND NAME LIKE 'Name 1%'"));
      copy.setFiltered(true);
      const qint64 filterMs = timer.elapsed();
      const int visible = copy.recordCount();
      // Filtering goes off again so that the sort and the JSON save work on the full copy.
      copy.setFiltered(false);
      timer.restart();
      copy.setIndexFieldNames(QStringLiteral("TAG;AMOUNT:D"));
      copy.first();
      const qint64 sortMs = timer.elapsed();
      const QString json = QDir(dir).absoluteFilePath(QStringLiteral("bench.json"));
      timer.restart();
      copy.saveToFile(json);
      const qint64 saveMs = timer.elapsed();
      std::printf("ours: fetch %d rows in %lld ms (%.0f rows/s)\n", fetched, static_cast<long long>(fetchMs),
                  rate(fetched, fetchMs));
      std::printf("      MemTable copy %lld ms, filter %lld ms (%d rows), sort %lld ms, JSON save %lld ms (%lld bytes)\n",
                  static_cast<long long>(copyMs), static_cast<long long>(filterMs), visible,
                  static_cast<long long>(sortMs), static_cast<long long>(saveMs),
                  static_cast<long long>(QFileInfo(json).size()));
    }

    // The same SELECT by isql into a file; embedded, so our connection is closed first.
    const QString isql = isqlProgram();
    // A missing isql is no failure: our own figures are already printed, so the exit code stays 0.
    if (isql.isEmpty()) {
      std::printf("isql: not found\n");
      return 0;
    }
    const QString input = QDir(dir).absoluteFilePath(QStringLiteral("select.sql"));
    const QString output = QDir(dir).absoluteFilePath(QStringLiteral("isql-out.txt"));
    {
      // The inner block closes the script file, and so flushes it, before isql reads it.
      QFile f(input);
      if (!f.open(QIODevice::WriteOnly)) throw db::Error(QStringLiteral("Cannot write ") + input);
      f.write(QByteArray(kSelect) + ";\n");
    }
    QFile::remove(output);
    QProcess p;
    p.setProgram(isql);
    p.setArguments({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-ch"),
                    QStringLiteral("WIN1252"), QStringLiteral("-pag"), QStringLiteral("0"), QStringLiteral("-i"), input,
                    QStringLiteral("-o"), output, path});
    // With a null input isql cannot sit waiting for typed commands; merging the channels lets the
    // failure message below include its error output.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    timer.restart();
    p.start();
    p.waitForFinished(-1);
    // This span also covers starting the process and connecting, whereas fetchMs starts after
    // connect().
    const qint64 isqlMs = timer.elapsed();
    if (p.exitCode() != 0) {
      std::printf("isql failed: %s\n", p.readAll().constData());
      return 1;
    }
    std::printf("isql: fetch %d rows into a file in %lld ms (%.0f rows/s, %lld bytes)\n", rows,
                static_cast<long long>(isqlMs), rate(rows, isqlMs), static_cast<long long>(QFileInfo(output).size()));
    // Above 1 means Query was faster: 500,000 against 400,000 rows/s prints 1.25.
    if (isqlMs > 0 && fetchMs > 0)
      std::printf("ratio ours/isql (rows/s): %.2f\n", rate(fetched, fetchMs) / rate(rows, isqlMs));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
