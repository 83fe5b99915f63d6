/*
 * Implements connections and transactions on top of interchangeable drivers. A Connection holds
 * its parameters and, while connected, one ConnectionDriver; a Transaction gets a
 * TransactionDriver from it in start() and holds that only while active. Links run both ways, from
 * connection to transactions and from driver to statements, so whichever side goes first can clear
 * the other's pointer. The usual order is driver id and parameters, connect(), start(), commit()
 * or rollback(), then disconnect(), which rolls back what is still active.
 */
#include "platform/db/Connection.h"

#include "platform/db/Driver.h"

#include <QPair>
#include <algorithm>
#include <vector>

namespace db {

// --- driver bases

namespace detail {

StatementDriver::StatementDriver(ConnectionDriver* owner) : fOwner(owner) {
  if (fOwner) fOwner->fStatements.insert(this);
}

StatementDriver::~StatementDriver() {
  // A null owner means the driver has gone or has already released this statement, so there is no
  // set to leave.
  if (fOwner) fOwner->fStatements.erase(this);
}

ConnectionDriver::~ConnectionDriver() {
  // Statements still alive only lose their owner; their handles were freed by disconnect().
  for (StatementDriver* s : fStatements) s->fOwner = nullptr;
}

void ConnectionDriver::releaseStatements() {
  // The set is moved out first, so the walk is not disturbed if fStatements changes meanwhile.
  // With the owner cleared, a statement destroyed later no longer reaches for this driver.
  const std::set<StatementDriver*> statements = std::move(fStatements);
  fStatements.clear();
  for (StatementDriver* s : statements) {
    s->releaseHandles();
    s->fOwner = nullptr;
  }
}

ProcInfo ConnectionDriver::describeProcedure(TransactionDriver&, const QString& name) {
  throw Error(QStringLiteral("Driver %1 does not support stored procedures (%2)").arg(this->name(), name));
}

}  // namespace detail

// --- connection

struct Connection::Impl {
  QString driverId;
  QList<QPair<QString, QString>> params;
  std::unique_ptr<detail::ConnectionDriver> driver;
  int dialectOverride = 0;
  std::vector<Transaction*> transactions;  // every transaction set on this connection

  // Keys match without regard to case and the first match wins; -1 when there is none.
  int indexOf(const QString& key) const {
    for (int i = 0; i < params.size(); ++i)
      if (params[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  void attach(Transaction* t) {
    if (std::find(transactions.begin(), transactions.end(), t) == transactions.end()) transactions.push_back(t);
  }
  void detach(Transaction* t) { transactions.erase(std::remove(transactions.begin(), transactions.end(), t), transactions.end()); }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() {
  // Has to run before the loop, since it needs the list to end active transactions. Clearing
  // fConnection then keeps a Transaction that lives longer from detaching itself from a destroyed
  // connection.
  disconnect();
  for (Transaction* t : d->transactions) t->fConnection = nullptr;
}

void Connection::setDriverId(const QString& id) { d->driverId = id.trimmed(); }
QString Connection::driverId() const { return d->driverId; }

void Connection::addParam(const QString& line) {
  // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c". The key is trimmed but
  // the value keeps its spaces.
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0)
    setParam(line.trimmed(), QString());
  else
    setParam(line.left(eq).trimmed(), line.mid(eq + 1));
}

void Connection::setParam(const QString& key, const QString& value) {
  // Setting the parameter cancels an earlier setSqlDialect(), so the later of the two calls
  // decides.
  if (key.compare(QStringLiteral("SQLDialect"), Qt::CaseInsensitive) == 0) d->dialectOverride = 0;
  const int i = d->indexOf(key);
  if (i < 0) {
    d->params.append({key, value});
    return;
  }
  d->params[i].second = value;
  // Drops further entries of the same key, going backwards so that a removal does not shift the
  // indexes still to be visited.
  for (int j = int(d->params.size()) - 1; j > i; --j)
    if (d->params[j].first.compare(key, Qt::CaseInsensitive) == 0) d->params.removeAt(j);
}

QString Connection::param(const QString& key) const {
  const int i = d->indexOf(key);
  return i < 0 ? QString() : d->params[i].second;
}

QStringList Connection::params() const {
  QStringList out;
  for (const auto& p : d->params) out.append(p.first + u'=' + p.second);
  return out;
}

void Connection::clearParams() {
  d->params.clear();
  d->dialectOverride = 0;
}

void Connection::connect() {
  if (connected()) return;
  // The hook runs before the driver id is tested, so it may still set the id and the parameters.
  if (beforeConnect) beforeConnect(*this);
  if (d->driverId.isEmpty()) throw Error(QStringLiteral("Driver ID is not defined"));
  std::unique_ptr<detail::ConnectionDriver> driver =
      d->driverId.compare(QStringLiteral("FB"), Qt::CaseInsensitive) == 0 ? detail::makeFbDriver()
                                                                          : detail::makeQtSqlDriver(d->driverId);
  // The driver is stored only after it has connected. If this throws, the local pointer frees it
  // and connected() stays false.
  driver->connect(*this);
  d->driver = std::move(driver);
}

void Connection::disconnect() {
  if (!d->driver) return;
  // Transactions end before the driver they came from. The Transaction objects stay attached and
  // can be started again after a new connect().
  for (Transaction* t : d->transactions) {
    if (!t->fDriver) continue;
    try {
      t->fDriver->rollback();
    } catch (const std::exception&) {
      // the attachment goes away below; the server drops what is left
    }
    t->fDriver.reset();
  }
  d->driver->disconnect();
  d->driver.reset();
}

bool Connection::connected() const { return d->driver != nullptr; }

int Connection::sqlDialect() const {
  // An explicit override wins, then a parameter from 1 to 3; a missing, non-numeric or
  // out-of-range value such as "5" gives 3.
  if (d->dialectOverride) return d->dialectOverride;
  bool ok = false;
  const int v = param(QStringLiteral("SQLDialect")).trimmed().toInt(&ok);
  return ok && v >= 1 && v <= 3 ? v : 3;
}

void Connection::setSqlDialect(int dialect) {
  if (dialect < 1 || dialect > 3) throw Error(QStringLiteral("Invalid SQL dialect %1").arg(dialect));
  d->dialectOverride = dialect;
}

QString Connection::characterSet() const {
  const QString cs = param(QStringLiteral("CharacterSet")).trimmed().toUpper();
  return cs.isEmpty() ? QStringLiteral("NONE") : cs;
}

int Connection::executeDirect(const QString& sql) {
  if (!d->driver) throw Error(QStringLiteral("Connection is not connected"));
  // Runs in a transaction of its own, apart from any Transaction on this connection. If a step
  // throws, the commit is never reached.
  auto tx = d->driver->startAutoTransaction();
  int rows = 0;
  {
    // The inner block destroys the statement before the transaction is committed.
    auto stmt = d->driver->prepare(*tx, sql, sqlDialect());
    stmt->execute(*tx, {});
    // Rows the statement returns are read and discarded.
    stmt->fetch([](QVector<QVariant>&&) {});
    rows = stmt->rowsAffected();
  }
  tx->commit();
  return rows;
}

detail::ConnectionDriver* Connection::driver() const { return d->driver.get(); }

bool Connection::driverAvailable(const QString& driverId) {
  if (driverId.trimmed().compare(QStringLiteral("FB"), Qt::CaseInsensitive) == 0) return true;
  return detail::qtSqlDriverAvailable(driverId.trimmed());
}

// --- transaction

Transaction::Transaction(Connection* connection) { setConnection(connection); }

Transaction::~Transaction() {
  if (fDriver) {
    try {
      fDriver->rollback();
    } catch (const std::exception&) {
      // nothing sensible to do in a destructor; the driver releases the handle
    }
    fDriver.reset();
  }
  if (fConnection) fConnection->d->detach(this);
}

void Transaction::setConnection(Connection* connection) {
  if (connection == fConnection) return;
  // The active driver object came from the old connection, so the transaction has to end before it
  // can move.
  if (fDriver) throw Error(QStringLiteral("Cannot change the connection of an active transaction"));
  if (fConnection) fConnection->d->detach(this);
  fConnection = connection;
  if (fConnection) fConnection->d->attach(this);
}

void Transaction::start() {
  if (fDriver) throw Error(QStringLiteral("Transaction is already active"));
  if (!fConnection || !fConnection->connected()) throw Error(QStringLiteral("Connection is not connected"));
  fDriver = fConnection->driver()->startTransaction(fIsolation);
}

void Transaction::commit() {
  if (!fDriver) throw Error(QStringLiteral("Transaction is not active"));
  fDriver->commit();
  // Reached only when the commit succeeded: if it throws, the transaction stays active and can
  // still be rolled back.
  fDriver.reset();
}

void Transaction::rollback() {
  if (!fDriver) throw Error(QStringLiteral("Transaction is not active"));
  fDriver->rollback();
  fDriver.reset();
}

void Transaction::commitRetaining() {
  if (!fDriver) throw Error(QStringLiteral("Transaction is not active"));
  // The driver object is kept, so active() remains true and work can go on without another
  // start().
  fDriver->commitRetaining();
}

bool Transaction::active() const { return fDriver != nullptr; }

detail::TransactionDriver* Transaction::driver() const { return fDriver.get(); }

}  // namespace db
