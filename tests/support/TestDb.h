#pragma once
// Test databases: fresh copies of the template databases built from tests/fixtures, and
// the settings of the test run (work folder, private Firebird server).
#include "platform/db/Connection.h"

#include <QString>

namespace testsupport {

// A new, empty folder under the run's work folder ($OSTRILO_TEST_WORK), unique per call.
QString tempDir(const QString& name);

// Copy of a template database ("main" or "ged") in dir (a new tempDir when empty); returns its path.
QString freshDatabase(const QString& which, const QString& dir = {});

// Embedded Firebird connection to path: driver FB, dialect 1, WIN1252, user SYSDBA.
void configureEmbedded(db::Connection& connection, const QString& path);

// Runs SQL statements (separated as a script) on an embedded database, committed.
void runSql(const QString& databasePath, const QString& script);

// The private Firebird server of the test run (started by ctest's firebird_server fixture).
struct ServerSettings {
  QString host;            // 127.0.0.1
  int port = 0;            // $OSTRILO_TEST_FB_PORT
  QString sysdbaPassword;  // $OSTRILO_TEST_SYSDBA_PASSWORD
  QString root;            // $OSTRILO_TEST_FB_ROOT: where the server keeps its files
  bool available = false;  // the port answers
};
ServerSettings server();

// Copy of a template database placed where the private server can open it; returns the path.
QString serverDatabase(const QString& which);

}  // namespace testsupport
