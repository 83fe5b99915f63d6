// Test databases: copies of the templates, embedded connection settings and SQL set-up.
#include "tests/support/TestDb.h"

#include "platform/db/ScriptRunner.h"
#include "platform/db/Types.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>

namespace testsupport {

namespace {

// The variable is read again on each call, and an empty value counts as unset. In both cases the
// system's temporary folder is used.
QString workRoot() {
  const QString work = qEnvironmentVariable("OSTRILO_TEST_WORK");
  return work.isEmpty() ? QDir::tempPath() : work;
}

// Checks the variable and then the file, so a missing setting and an unbuilt template give
// different errors, both before anything is copied.
QString templatePath(const QString& which) {
  const QString templates = qEnvironmentVariable("OSTRILO_TEST_TEMPLATES");
  if (templates.isEmpty())
    throw db::Error(QStringLiteral("OSTRILO_TEST_TEMPLATES is not set (run the tests through ctest)"));
  const QString path = QDir(templates).filePath(which + QStringLiteral(".fdb"));
  if (!QFileInfo::exists(path))
    throw db::Error(QStringLiteral("Template database %1 is missing (build ostrilo_fixture_databases)").arg(path));
  return path;
}

}  // namespace

// The leaf joins base name, process id, counter and six hex digits, as in "main-4711-3-00a1f2".
// The process id separates test programs running at once, and the atomic counter separates calls
// within one.
QString tempDir(const QString& name) {
  static std::atomic<int> counter{0};
  QDir root(workRoot());
  if (!root.mkpath(QStringLiteral(".")))
    throw db::Error(QStringLiteral("Cannot create the work folder %1").arg(root.path()));
  const QString base = name.isEmpty() ? QStringLiteral("tmp") : name;
  // A failed attempt draws a new counter value and new random digits. A root that cannot be
  // written fails all 100 times and ends in the error below.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString leaf = QStringLiteral("%1-%2-%3-%4")
                             .arg(base)
                             .arg(QCoreApplication::applicationPid())
                             .arg(++counter)
                             .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
    // mkdir (not mkpath) fails when the folder exists, so the folder is ours alone.
    if (!root.exists(leaf) && root.mkdir(leaf)) return root.absoluteFilePath(leaf);
  }
  throw db::Error(QStringLiteral("Cannot create a folder under %1").arg(root.path()));
}

QString freshDatabase(const QString& which, const QString& dir) {
  const QString source = templatePath(which);
  const QString folder = dir.isEmpty() ? tempDir(which) : dir;
  // Needed for a folder the caller names, which may not exist yet. The result is not checked here;
  // a failure surfaces as the copy error.
  QDir().mkpath(folder);
  const QString target = QDir(folder).absoluteFilePath(which + QStringLiteral(".fdb"));
  // QFile::copy refuses to overwrite, so an earlier copy has to go first. A second call with the
  // same folder therefore gives back a database in the template's state.
  QFile::remove(target);
  if (!QFile::copy(source, target))
    throw db::Error(QStringLiteral("Cannot copy %1 to %2").arg(source, target));
  // QFile::copy carries the source's permissions over, and a read-only template would otherwise
  // give a database that cannot be written.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup);
  return target;
}

void configureEmbedded(db::Connection& connection, const QString& path) {
  connection.setDriverId(QStringLiteral("FB"));
  connection.setParam(QStringLiteral("Database"), path);
  connection.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
  connection.setParam(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
  connection.setParam(QStringLiteral("SQLDialect"), QStringLiteral("1"));
}

// Runs the script in this process through the data layer's script runner (SYSDBA, embedded),
// stopping at the first failing statement; what ran before it is committed as the runner does.
void runSql(const QString& databasePath, const QString& script) {
  // Declared before the runner, which holds a pointer to it, so the connection is destroyed last.
  db::Connection connection;
  configureEmbedded(connection, databasePath);
  connection.connect();
  db::ScriptRunner runner(&connection);
  runner.setScript(script);
  runner.setBreakOnError(true);
  if (runner.execute()) return;
  // Collects the runner's errors with line, message and statement, so a failed set-up can be
  // traced to its SQL from the test log.
  QString text = QStringLiteral("SQL set-up of %1 failed:").arg(databasePath);
  for (const db::ScriptError& e : runner.errors())
    text += QStringLiteral("\nline %1: %2\n%3").arg(e.line).arg(e.message, e.statement);
  throw db::Error(text);
}

}  // namespace testsupport
