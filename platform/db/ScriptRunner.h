#pragma once
// Runs Firebird SQL scripts: splits them into statements (comments, strings, SET TERM,
// COMMIT / ROLLBACK, SET SQL DIALECT, SET AUTODDL, procedure, trigger and EXECUTE BLOCK
// bodies), validates the split, runs each statement on a connection and reports every failing
// statement with its text and the server's message.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <functional>

namespace db {

struct ScriptStatement {
  enum class Kind { Sql, Commit, Rollback, SetTerm, SetDialect, SetAutoDdl, SetOther };
  Kind kind = Kind::Sql;
  QString text;   // without the terminator
  int line = 0;   // 1-based line of the script where it starts
};

struct ScriptError {
  int line = 0;
  QString statement;
  QString message;
};

class ScriptRunner {
public:
  explicit ScriptRunner(Connection* connection = nullptr);
  ~ScriptRunner();

  void setConnection(Connection* c) { fConnection = c; }
  void setScript(const QString& text);
  // Reads a script file: UTF-8 when it is valid UTF-8 (BOM allowed), else Windows-1252.
  void loadFromFile(const QString& path);  // db::Error when it cannot be read
  const QString& script() const { return fScript; }

  // Splits the script; false (with errors()) on an unterminated string, comment or body.
  bool validate();
  const QList<ScriptStatement>& statements() const { return fStatements; }

  // Runs the statements in a transaction of the runner: COMMIT / ROLLBACK of the script act
  // on it, DDL is committed at once while AUTODDL is on (the default), the rest is committed
  // at the end. A failing statement is recorded and the run goes on unless breakOnError.
  // Returns true when every statement succeeded.
  bool execute();
  void setBreakOnError(bool on) { fBreakOnError = on; }
  const QList<ScriptError>& errors() const { return fErrors; }
  int executedCount() const { return fExecuted; }

  std::function<void(const QString&)> onLog;  // one line per statement run or failed

private:
  Connection* fConnection;
  QString fScript;
  QList<ScriptStatement> fStatements;
  QList<ScriptError> fErrors;
  bool fBreakOnError = false;
  bool fSplit = false;
  int fExecuted = 0;
};

}  // namespace db
