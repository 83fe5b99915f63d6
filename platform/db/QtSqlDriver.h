#pragma once
// QtSql road of the data layer: "SQLite" through QSQLITE, other ids through the QtSql driver
// of that name when it is installed.
#include "platform/db/Driver.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <vector>

namespace db::qtsql {

class QtConnection;

class QtTransaction final : public detail::TransactionDriver {
public:
  QtTransaction(QtConnection* connection, bool own) : fConn(connection), fOwn(own) {}
  ~QtTransaction() override;
  void commit() override;
  void rollback() override;
  void commitRetaining() override;

private:
  QtConnection* fConn;
  bool fOwn;  // false: auto-commit work inside the connection's open transaction
  bool fDone = false;
};

class QtStatement final : public detail::StatementDriver {
public:
  QtStatement(QtConnection* owner, const QString& sql);
  ~QtStatement() override;

  Kind kind() const override { return fKind; }
  int inputCount() const override { return fInputs; }
  const QList<FieldDef>& columns() const override { return fColumns; }
  void execute(detail::TransactionDriver& tx, const QVector<detail::BindValue>& inputs) override;
  void fetch(const detail::RowSink& sink) override;
  int rowsAffected() override { return fRowsAffected; }

protected:
  void releaseHandles() override;

private:
  std::unique_ptr<QSqlQuery> fQuery;
  Kind fKind = Kind::Other;
  int fInputs = 0;
  QList<FieldDef> fColumns;
  std::vector<QVector<QVariant>> fRows;  // read at execute: field kinds come from the values
  int fRowsAffected = 0;
};

class QtConnection final : public detail::ConnectionDriver {
public:
  QtConnection(QString driverId, QString qtDriver);
  ~QtConnection() override;

  void connect(const Connection& connection) override;
  void disconnect() override;
  std::unique_ptr<detail::TransactionDriver> startTransaction(IsolationLevel level) override;
  std::unique_ptr<detail::TransactionDriver> startAutoTransaction() override;
  std::unique_ptr<detail::StatementDriver> prepare(detail::TransactionDriver& tx, const QString& sql, int dialect) override;
  QString name() const override { return fDriverId; }

  QSqlDatabase database() const { return QSqlDatabase::database(fName, false); }
  bool inTransaction = false;

private:
  QString fDriverId;
  QString fQtDriver;
  QString fName;  // QtSql connection name, unique per object
};

}  // namespace db::qtsql
