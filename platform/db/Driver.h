#pragma once
// Internal driver interface of the data layer: what Connection, Transaction, Query and
// StoredProc need from a database client (Firebird's OO API, QtSql).
#include "platform/db/Connection.h"
#include "platform/db/Types.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <set>

namespace db::detail {

class ConnectionDriver;

class TransactionDriver {
public:
  virtual ~TransactionDriver() = default;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual void commitRetaining() = 0;
};

// A value bound to one "?" of a statement: the value and the kind its parameter declares
// (Unknown: taken from the value). A null QVariant binds NULL.
struct BindValue {
  QVariant value;
  FieldType type = FieldType::Unknown;
};

using RowSink = std::function<void(QVector<QVariant>&&)>;

class StatementDriver {
public:
  enum class Kind { Select, Modify, Procedure, Ddl, Other };

  explicit StatementDriver(ConnectionDriver* owner);
  virtual ~StatementDriver();
  StatementDriver(const StatementDriver&) = delete;
  StatementDriver& operator=(const StatementDriver&) = delete;

  // False once the connection that prepared it was closed; it must be prepared again.
  bool alive() const { return fOwner != nullptr; }
  ConnectionDriver* owner() const { return fOwner; }

  virtual Kind kind() const = 0;
  virtual int inputCount() const = 0;
  // Result columns: of a select, or the single row of RETURNING / EXECUTE PROCEDURE.
  virtual const QList<FieldDef>& columns() const = 0;
  // Runs with one value per "?". A select keeps its cursor open for fetch.
  virtual void execute(TransactionDriver& tx, const QVector<BindValue>& inputs) = 0;
  // Select: every row of the cursor, then closes it. Others: the single output row, if any.
  virtual void fetch(const RowSink& sink) = 0;
  virtual int rowsAffected() = 0;

protected:
  friend class ConnectionDriver;
  virtual void releaseHandles() = 0;  // the connection is going away

private:
  ConnectionDriver* fOwner;
};

// Parameter of a stored procedure as the catalogue describes it.
struct ProcParam {
  QString name;
  bool output = false;
};

struct ProcInfo {
  QString name;            // as stored
  bool selectable = false;
  QList<ProcParam> params;  // inputs in order, then outputs in order
};

class ConnectionDriver {
public:
  ConnectionDriver() = default;
  virtual ~ConnectionDriver();
  ConnectionDriver(const ConnectionDriver&) = delete;
  ConnectionDriver& operator=(const ConnectionDriver&) = delete;

  virtual void connect(const Connection& connection) = 0;
  virtual void disconnect() = 0;  // frees every live statement first
  virtual std::unique_ptr<TransactionDriver> startTransaction(IsolationLevel level) = 0;
  // Auto-commit work: a transaction of its own (drivers with one transaction per
  // connection may run it inside the open one).
  virtual std::unique_ptr<TransactionDriver> startAutoTransaction() { return startTransaction(IsolationLevel::ReadCommitted); }
  virtual std::unique_ptr<StatementDriver> prepare(TransactionDriver& tx, const QString& sql, int dialect) = 0;
  // Catalogue description of a stored procedure; throws when the driver has none.
  virtual ProcInfo describeProcedure(TransactionDriver& tx, const QString& name);
  virtual QString name() const = 0;

protected:
  void releaseStatements();  // called by disconnect()

private:
  friend class StatementDriver;
  std::set<StatementDriver*> fStatements;
};

std::unique_ptr<ConnectionDriver> makeFbDriver();
// QtSql road: id "SQLite" and the QtSql names of other ids; throws db::Error naming the
// driver when it is unknown or not installed.
std::unique_ptr<ConnectionDriver> makeQtSqlDriver(const QString& driverId);
bool qtSqlDriverAvailable(const QString& driverId);

}  // namespace db::detail
