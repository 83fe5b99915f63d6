#pragma once
// Connections and transactions of the data layer, by driver id:
//   "FB"      Firebird through the client's OO API. No Server: the file opens embedded;
//             Server (and Port) or Protocol=TCPIP: over TCP. Protocol=Local forces embedded.
//   "SQLite"  QtSql's QSQLITE driver (Database is the file).
//   others    the QtSql driver of that name when installed ("PG" -> QPSQL, "MySQL"/"MySql" ->
//             QMYSQL, "ODBC"/"MSSQL" -> QODBC, "ORA" -> QOCI); otherwise connect() fails with
//             a text naming the driver.
#include "platform/db/Types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

namespace detail {
class ConnectionDriver;
class TransactionDriver;
}  // namespace detail

class Transaction;

class Connection {
public:
  Connection();
  ~Connection();  // rolls back open transactions and disconnects
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void setDriverId(const QString& id);
  QString driverId() const;

  // Parameters in the platform's "Key=Value" form. Keys compare without case. Understood:
  // Database, User_Name, Password, Server, Port, Protocol (Local/TCPIP), RoleName,
  // CharacterSet (UTF8, WIN1252, ISO8859_1, NONE, ...), SQLDialect (1 or 3),
  // IBAdvanced ("no_db_triggers=1", options separated by ";"), CreateDatabase (Yes: the
  // database is created at connect), PageSize; others (ExtendedMetadata, ConnectionName,
  // OSAuthent, LoginTimeout, DataSource...) are kept and passed to drivers that know them.
  void addParam(const QString& line);               // "Key=Value"
  void setParam(const QString& key, const QString& value);
  QString param(const QString& key) const;          // "" when absent
  QStringList params() const;                       // lines in order of addition
  void clearParams();

  void setDatabase(const QString& v) { setParam(QStringLiteral("Database"), v); }
  QString database() const { return param(QStringLiteral("Database")); }
  void setUserName(const QString& v) { setParam(QStringLiteral("User_Name"), v); }
  QString userName() const { return param(QStringLiteral("User_Name")); }
  void setPassword(const QString& v) { setParam(QStringLiteral("Password"), v); }  // never logged

  // Defaults of the queries made on this connection (both on unless switched off).
  void setMacroExpand(bool on) { fMacroExpand = on; }
  bool macroExpand() const { return fMacroExpand; }
  void setEscapeExpand(bool on) { fEscapeExpand = on; }
  bool escapeExpand() const { return fEscapeExpand; }

  // Called at every connect before the attachment is made; what it throws aborts the connect.
  std::function<void(Connection&)> beforeConnect;

  void connect();     // db::Error with the driver's or server's text on failure
  void disconnect();  // rolls back open transactions; harmless when not connected
  bool connected() const;

  int sqlDialect() const;          // SQLDialect param, 3 when absent
  void setSqlDialect(int dialect); // for the statements prepared from now on
  QString characterSet() const;

  // Runs one statement without parameters in a transaction of its own (committed).
  int executeDirect(const QString& sql);

  detail::ConnectionDriver* driver() const;  // internal: the connected driver

  static bool driverAvailable(const QString& driverId);

private:
  friend class Transaction;
  struct Impl;
  std::unique_ptr<Impl> d;
  bool fMacroExpand = true;
  bool fEscapeExpand = true;
};

enum class IsolationLevel { ReadCommitted, Snapshot, Serializable };

class Transaction {
public:
  explicit Transaction(Connection* connection = nullptr);
  ~Transaction();  // rolls back when still active
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void setConnection(Connection* connection);
  Connection* connection() const { return fConnection; }
  void setIsolation(IsolationLevel level) { fIsolation = level; }
  IsolationLevel isolation() const { return fIsolation; }

  void start();     // fails when already active or not connected
  void commit();    // fails when not active
  void rollback();  // fails when not active
  void commitRetaining();
  bool active() const;

  detail::TransactionDriver* driver() const;  // internal: null when not active

private:
  friend class Connection;
  Connection* fConnection = nullptr;
  IsolationLevel fIsolation = IsolationLevel::ReadCommitted;
  std::unique_ptr<detail::TransactionDriver> fDriver;
};

}  // namespace db
