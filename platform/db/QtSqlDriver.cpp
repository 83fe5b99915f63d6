/*
 * Runs the data layer's connections, transactions and statements on top of QtSql. A driver id is
 * mapped to a Qt driver name, and the connection object registers a QtSql connection under a name
 * of its own. Statements read their whole result during execute, work out the column types from
 * the declared types and the values, and hand the rows over in fetch. Transactions share one flag
 * on the connection, because a connection runs a single transaction at a time. Statements must let
 * go of their queries before the connection is removed.
 */
#include "platform/db/QtSqlDriver.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QRegularExpression>
#include <atomic>
#include <limits>

namespace db::qtsql {
namespace {

// Accepts the short ids as well as Qt's own driver names, ignoring case and outer spaces. An empty
// result means the id is unknown; both factory functions at the end rely on that.
QString qtDriverOf(const QString& id) {
  const QString u = id.trimmed().toUpper();
  if (u == u"SQLITE") return QStringLiteral("QSQLITE");
  if (u == u"PG") return QStringLiteral("QPSQL");
  if (u == u"MYSQL") return QStringLiteral("QMYSQL");
  if (u == u"ODBC" || u == u"MSSQL") return QStringLiteral("QODBC");
  if (u == u"ORA") return QStringLiteral("QOCI");
  static const QStringList qtNames{QStringLiteral("QSQLITE"), QStringLiteral("QPSQL"), QStringLiteral("QMYSQL"),
                                   QStringLiteral("QODBC"),   QStringLiteral("QOCI"),  QStringLiteral("QIBASE"),
                                   QStringLiteral("QDB2"),    QStringLiteral("QMIMER")};
  if (qtNames.contains(u)) return u;
  return {};
}

QString errorText(const QSqlError& e) {
  QString t = e.text().trimmed();
  return t.isEmpty() ? QStringLiteral("Unknown driver error") : t;
}

// Value as QtSql binds it.
QVariant toQt(const QVariant& v) {
  if (v.isNull()) return QVariant();
  // Currency is a type of this program that QtSql drivers do not know, so it is bound as a double.
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
  return v;
}

bool returnsRows(const QString& sql) {
  static const QRegularExpression first(QStringLiteral("^\\s*(?:(?:--[^\\n]*\\n)|(?:/\\*.*?\\*/)|\\s|\\()*(\\w+)"),
                                        QRegularExpression::DotMatchesEverythingOption);
  const QString word = first.match(sql).captured(1).toUpper();
  return word == u"SELECT" || word == u"WITH" || word == u"PRAGMA" || word == u"VALUES" || word == u"EXPLAIN";
}

// Question marks inside quotes are text. A doubled quote closes and reopens the quoted run, so
// 'it''s ?' adds nothing to the count.
int countPlaceholders(const QString& sql) {
  int n = 0;
  QChar quote;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') quote = c;
    else if (c == u'?') ++n;
  }
  return n;
}

FieldType kindOfColumn(QMetaType::Type declared, const std::vector<QVector<QVariant>>& rows, int col, int* size) {
  *size = 0;
  switch (declared) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      // The values decide the width: 1 and 3000000000 together make the column LargeInt. Nulls are
      // passed over, so an empty or all-null column stays Integer.
      for (const auto& r : rows) {
        const QVariant& v = r[col];
        if (v.isNull()) continue;
        bool ok = false;
        const qint64 x = v.toLongLong(&ok);
        if (!ok) return FieldType::String;  // SQLite keeps what it is given
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return FieldType::LargeInt;
      }
      return FieldType::Integer;
    }
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QDateTime: return FieldType::DateTime;
    default:
      // The field size is the length of the longest text in this result, not a declared column
      // width.
      for (const auto& r : rows) *size = std::max(*size, int(r[col].toString().size()));
      return FieldType::String;
  }
}

QVariant coerceTo(const QVariant& v, FieldType t) {
  // Without this test a null would turn into 0, false or an empty text in the conversions below.
  if (v.isNull()) return QVariant();
  switch (t) {
    case FieldType::Integer: return v.toInt();
    case FieldType::LargeInt: return v.toLongLong();
    case FieldType::Float: return v.toDouble();
    case FieldType::Boolean: return v.toLongLong() != 0 || v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    case FieldType::Blob: return v.toByteArray();
    case FieldType::Date: return v.toDate();
    case FieldType::Time: return v.toTime();
    case FieldType::DateTime: return v.toDateTime();
    default: return v.toString();
  }
}

// QtSql registers connections by name for the whole process. The counter is atomic so that objects
// created on different threads still get different names.
std::atomic<int> gNameCounter{0};

}  // namespace

// --- transaction

QtTransaction::~QtTransaction() {
  // An owned transaction left unfinished is rolled back, which includes one whose commit threw.
  // The result is ignored because a destructor must not throw.
  if (!fDone && fOwn) {
    QSqlDatabase db = fConn->database();
    db.rollback();
    fConn->inTransaction = false;
  }
}

void QtTransaction::commit() {
  // Without ownership the work belongs to the connection's open transaction, so this merely marks
  // the object as done and leaves the real commit to the owner.
  if (fOwn) {
    QSqlDatabase db = fConn->database();
    if (!db.commit()) throw Error(errorText(db.lastError()));
    fConn->inTransaction = false;
  }
  fDone = true;
}

void QtTransaction::rollback() {
  if (fOwn) {
    QSqlDatabase db = fConn->database();
    if (!db.rollback()) throw Error(errorText(db.lastError()));
    fConn->inTransaction = false;
  }
  fDone = true;
}

void QtTransaction::commitRetaining() {
  if (!fOwn) return;
  QSqlDatabase db = fConn->database();
  if (!db.commit()) throw Error(errorText(db.lastError()));
  // The work is already committed here. If no new transaction can begin, the object is marked done
  // so that its destructor does not roll back something that does not exist.
  if (!db.transaction()) {
    fConn->inTransaction = false;
    fDone = true;
    throw Error(errorText(db.lastError()));
  }
}

// --- statement

QtStatement::QtStatement(QtConnection* owner, const QString& sql)
    : StatementDriver(owner), fQuery(std::make_unique<QSqlQuery>(owner->database())) {
  // Forward-only has to be set before prepare. It suits execute, which walks the result once from
  // start to end and keeps its own copy.
  fQuery->setForwardOnly(true);
  fKind = returnsRows(sql) ? Kind::Select : Kind::Other;
  fInputs = countPlaceholders(sql);
  if (!fQuery->prepare(sql)) {
    const QString text = errorText(fQuery->lastError());
    fQuery.reset();
    throw Error(text);
  }
}

QtStatement::~QtStatement() { releaseHandles(); }

void QtStatement::releaseHandles() {
  fQuery.reset();
  fRows.clear();
}

// Runs the statement and buffers the complete result. Column types depend on the values, so the
// order is fixed: read the rows, derive the columns, then convert the cells to the derived types.
void QtStatement::execute(detail::TransactionDriver&, const QVector<detail::BindValue>& inputs) {
  if (!fQuery) throw Error(QStringLiteral("Statement is no longer prepared (connection closed)"));
  fRows.clear();
  fColumns.clear();
  for (int i = 0; i < inputs.size(); ++i) fQuery->bindValue(i, toQt(inputs[i].value));
  if (!fQuery->exec()) throw Error(errorText(fQuery->lastError()));
  fRowsAffected = fQuery->numRowsAffected();
  if (!fQuery->isSelect()) {
    fQuery->finish();
    return;
  }
  fKind = Kind::Select;
  const QSqlRecord rec = fQuery->record();
  const int n = int(rec.count());
  while (fQuery->next()) {
    QVector<QVariant> row(n);
    for (int i = 0; i < n; ++i) row[i] = fQuery->value(i);
    fRows.push_back(std::move(row));
  }
  // next() returns false both at the end and on an error, so this check keeps a broken read from
  // passing as a short result.
  if (fQuery->lastError().isValid()) throw Error(errorText(fQuery->lastError()));
  fQuery->finish();
  for (int i = 0; i < n; ++i) {
    FieldDef def;
    def.name = rec.fieldName(i);
    def.type = kindOfColumn(QMetaType::Type(rec.field(i).metaType().id()), fRows, i, &def.size);
    fColumns.append(def);
  }
  for (auto& row : fRows)
    for (int i = 0; i < n; ++i) row[i] = coerceTo(row[i], fColumns[i].type);
  fRowsAffected = int(fRows.size());
}

void QtStatement::fetch(const detail::RowSink& sink) {
  // The rows are moved out first, so a second fetch without a new execute delivers nothing, even
  // if the sink threw halfway.
  std::vector<QVector<QVariant>> rows = std::move(fRows);
  fRows.clear();
  for (auto& row : rows) sink(std::move(row));
}

// --- connection

QtConnection::QtConnection(QString driverId, QString qtDriver)
    : fDriverId(std::move(driverId)), fQtDriver(std::move(qtDriver)),
      fName(QStringLiteral("ostrilo-db-%1").arg(++gNameCounter)) {}

QtConnection::~QtConnection() { disconnect(); }

void QtConnection::connect(const Connection& c) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(fQtDriver, fName);
    QString database = c.database();
    if (fQtDriver == u"QODBC" && !c.param(QStringLiteral("DataSource")).isEmpty())
      database = c.param(QStringLiteral("DataSource"));
    db.setDatabaseName(database);
    if (!c.param(QStringLiteral("Server")).isEmpty()) db.setHostName(c.param(QStringLiteral("Server")));
    bool ok = false;
    const int port = c.param(QStringLiteral("Port")).toInt(&ok);
    // A missing, non-numeric or non-positive port leaves the driver's default in place.
    if (ok && port > 0) db.setPort(port);
    if (!c.userName().isEmpty()) db.setUserName(c.userName());
    if (!c.param(QStringLiteral("Password")).isEmpty()) db.setPassword(c.param(QStringLiteral("Password")));
    if (db.open()) return;
    QString text = errorText(db.lastError());
    if (!database.isEmpty() && !text.contains(database)) text += QStringLiteral("\nDatabase: ") + database;
    // The local handle must be released before removeDatabase, which expects no remaining users of
    // that connection.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(fName);
    throw Error(text);
  }
}

void QtConnection::disconnect() {
  // Statements go first because their queries still use this connection. The inner block then ends
  // the local handle before the name is removed. A repeated call stops at the contains check.
  releaseStatements();
  if (!QSqlDatabase::contains(fName)) return;
  {
    QSqlDatabase db = database();
    if (inTransaction) db.rollback();
    inTransaction = false;
    db.close();
  }
  QSqlDatabase::removeDatabase(fName);
}

std::unique_ptr<detail::TransactionDriver> QtConnection::startTransaction(IsolationLevel) {
  if (inTransaction) throw Error(QStringLiteral("Driver %1 runs one transaction at a time").arg(fDriverId));
  QSqlDatabase db = database();
  if (!db.transaction()) throw Error(errorText(db.lastError()));
  inTransaction = true;
  return std::make_unique<QtTransaction>(this, true);
}

std::unique_ptr<detail::TransactionDriver> QtConnection::startAutoTransaction() {
  // Inside an open transaction the work joins it without owning it, so its commit does not end the
  // caller's transaction.
  if (inTransaction) return std::make_unique<QtTransaction>(this, false);
  return startTransaction(IsolationLevel::ReadCommitted);
}

std::unique_ptr<detail::StatementDriver> QtConnection::prepare(detail::TransactionDriver&, const QString& sql, int) {
  return std::make_unique<QtStatement>(this, sql);
}

}  // namespace db::qtsql

namespace db::detail {

std::unique_ptr<ConnectionDriver> makeQtSqlDriver(const QString& driverId) {
  const QString qt = qtsql::qtDriverOf(driverId);
  if (qt.isEmpty()) throw Error(QStringLiteral("Unknown driver ID '%1'").arg(driverId));
  if (!QSqlDatabase::isDriverAvailable(qt))
    throw Error(QStringLiteral("Driver '%1' is not available: the QtSql driver %2 is not installed").arg(driverId, qt));
  return std::make_unique<qtsql::QtConnection>(driverId, qt);
}

// Makes the same two checks as makeQtSqlDriver, but answers false where that one throws.
bool qtSqlDriverAvailable(const QString& driverId) {
  const QString qt = qtsql::qtDriverOf(driverId);
  return !qt.isEmpty() && QSqlDatabase::isDriverAvailable(qt);
}

}  // namespace db::detail
