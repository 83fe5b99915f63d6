/*
 * Runs SQL text and stored procedures and stores their results in the dataset base class. Setting
 * the text derives parameters and macros from it; a run then expands the text, collects the input
 * values and executes a driver statement inside a transaction. Query keeps its prepared statement
 * between runs, while StoredProc prepares a new one for each call and asks the driver for the
 * parameter list first. Rows flow from the driver's fetch into the dataset between
 * openWithStructure and finishFetch. Values returned for INTO lists and procedure outputs go back
 * into the parameters.
 */
#include "platform/db/Query.h"

#include "platform/db/Driver.h"
#include "platform/db/SqlText.h"

#include <QLocale>

namespace db {
namespace {

FieldType typeOfValue(const QVariant& v) {
  // Currency is tested ahead of the switch because its type id is registered at run time and
  // cannot be a case label.
  if (v.metaType() == QMetaType::fromType<Currency>()) return FieldType::Currency;
  switch (v.metaType().id()) {
    case QMetaType::QString: return FieldType::String;
    case QMetaType::Short:
    case QMetaType::UShort: return FieldType::SmallInt;
    case QMetaType::Int: return FieldType::Integer;
    // UInt goes to LargeInt because values above 2147483647 do not fit a 32-bit Integer.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldType::LargeInt;
    case QMetaType::Float:
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::Unknown;
  }
}

// Runs work inside the caller's transaction (started when inactive and then left open for the
// caller) or, without one, inside a transaction of its own that is committed at once.
template <class F>
void withTransaction(Connection* connection, Transaction* transaction, F&& work) {
  if (!connection) throw Error(QStringLiteral("No connection assigned"));
  if (!connection->connected()) throw Error(QStringLiteral("Connection is not connected"));
  if (transaction) {
    // A transaction without a connection adopts this one; one already tied to another connection
    // is refused, since its driver could not carry this work.
    if (!transaction->connection()) transaction->setConnection(connection);
    if (transaction->connection() != connection)
      throw Error(QStringLiteral("The transaction belongs to another connection"));
    if (!transaction->active()) transaction->start();
    work(*transaction->driver());
    return;
  }
  // If work throws, the commit is skipped and the driver transaction is destroyed unfinished.
  // QtTransaction answers that with a rollback when it owns the transaction.
  std::unique_ptr<detail::TransactionDriver> tx = connection->driver()->startAutoTransaction();
  work(*tx);
  tx->commit();
}

// Stores a returned value. A type the caller has set is kept, and the column's type fills in only
// for Unknown. An Input parameter changes to Output, or to InputOutput when the statement also
// reads it.
void setOutput(Param& p, const FieldDef& def, const QVariant& value, bool alsoInput = false) {
  if (p.dataType() == FieldType::Unknown) p.setDataType(def.type);
  if (p.paramType() == ParamType::Input) p.setParamType(alsoInput ? ParamType::InputOutput : ParamType::Output);
  if (value.isNull())
    p.clear();
  else
    p.setValue(value);
}

}  // namespace

// --- Param

void Param::setValue(const QVariant& v) {
  // The type is inferred once: after setValue(5) the parameter is Integer, and a later text value
  // leaves it so. The setAs functions below replace the type along with the value.
  if (fType == FieldType::Unknown) fType = typeOfValue(v);
  fValue = v;
}

void Param::setAsString(const QString& v) { fType = FieldType::String; fValue = v; }
void Param::setAsMemo(const QString& v) { fType = FieldType::Memo; fValue = v; }
void Param::setAsInteger(int v) { fType = FieldType::Integer; fValue = v; }
void Param::setAsSmallInt(int v) { fType = FieldType::SmallInt; fValue = v; }
void Param::setAsLargeInt(qint64 v) { fType = FieldType::LargeInt; fValue = v; }
void Param::setAsFloat(double v) { fType = FieldType::Float; fValue = v; }
void Param::setAsCurrency(Currency v) { fType = FieldType::Currency; fValue = QVariant::fromValue(v); }
// An invalid date or time is stored as null while the type is still set, so the bind value remains
// a typed null. The two setters below do the same.
void Param::setAsDateTime(const QDateTime& v) { fType = FieldType::DateTime; fValue = v.isValid() ? QVariant(v) : QVariant(); }
void Param::setAsDate(const QDate& v) { fType = FieldType::Date; fValue = v.isValid() ? QVariant(v) : QVariant(); }
void Param::setAsTime(const QTime& v) { fType = FieldType::Time; fValue = v.isValid() ? QVariant(v) : QVariant(); }
void Param::setAsBoolean(bool v) { fType = FieldType::Boolean; fValue = v; }
void Param::setAsBlob(const QByteArray& v) { fType = FieldType::Blob; fValue = v; }

// The getters convert from whatever type is stored, so reading is not tied to the setter that was
// used.
QString Param::asString() const { return convert::toString(fValue); }
int Param::asInteger() const { return int(convert::toLargeInt(fValue)); }
qint64 Param::asLargeInt() const { return convert::toLargeInt(fValue); }
double Param::asFloat() const { return convert::toFloat(fValue); }
Currency Param::asCurrency() const { return convert::toCurrency(fValue); }
QDateTime Param::asDateTime() const { return convert::toDateTime(fValue); }
bool Param::asBoolean() const { return convert::toBoolean(fValue); }
QByteArray Param::asBytes() const { return convert::toBytes(fValue); }

// --- Params

Param* Params::find(const QString& name) {
  for (auto& p : fItems)
    if (p->name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

const Param* Params::find(const QString& name) const { return const_cast<Params*>(this)->find(name); }

Param& Params::byName(const QString& name) {
  if (Param* p = find(name)) return *p;
  throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

// A name already present gives that parameter (kind, and type when given, updated).
Param& Params::add(const QString& name, FieldType type, ParamType kind) {
  if (Param* p = find(name)) {
    p->setParamType(kind);
    if (type != FieldType::Unknown) p->setDataType(type);
    return *p;
  }
  // Parameters are held by pointer, so references handed out earlier stay valid when the list
  // grows.
  fItems.push_back(std::make_unique<Param>(name, type, kind));
  return *fItems.back();
}

QStringList Params::names() const {
  QStringList out;
  for (const auto& p : fItems) out.append(p->name());
  return out;
}

// --- Macros

Macro* Macros::find(const QString& name) {
  for (Macro& m : fItems)
    if (m.name.compare(name, Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

Macro& Macros::byName(const QString& name) {
  if (Macro* m = find(name)) return *m;
  throw Error(QStringLiteral("Macro '%1' not found").arg(name));
}

// Rebuilds the list in the order of the names. A macro that was already there keeps its kind and
// value, a new one starts as Raw with a null value, and the rest are dropped. Pointers and
// references from find or byName do not survive this call.
void Macros::sync(const QStringList& names) {
  std::vector<Macro> items;
  items.reserve(size_t(names.size()));
  for (const QString& name : names) {
    if (Macro* m = find(name))
      items.push_back(*m);
    else
      items.push_back(Macro{name, Macro::Kind::Raw, {}});
  }
  // The old list has to stay in place until here, because find searches it during the loop.
  fItems = std::move(items);
}

// --- Query

struct Query::Impl {
  std::unique_ptr<detail::StatementDriver> stmt;
  QString stmtText;
  int stmtDialect = 0;

  // Returns the kept statement while it still fits, so repeated runs with new parameter values
  // skip the prepare. A dead statement, another driver, a changed text or a changed dialect forces
  // a new one.
  detail::StatementDriver& statement(Connection* c, detail::TransactionDriver& tx, const QString& text) {
    const int dialect = c->sqlDialect();
    if (!stmt || !stmt->alive() || stmt->owner() != c->driver() || stmtText != text || stmtDialect != dialect) {
      // Cleared before preparing: if prepare throws, no statement is left and the next call tries
      // again.
      stmt.reset();
      stmt = c->driver()->prepare(tx, text, dialect);
      stmtText = text;
      stmtDialect = dialect;
    }
    return *stmt;
  }
};

Query::Query(Connection* connection, Transaction* transaction)
    : d(std::make_unique<Impl>()), fConnection(connection), fTransaction(transaction) {}

Query::~Query() = default;

void Query::setConnection(Connection* c) {
  if (c == fConnection) return;
  // The statement was prepared by the old connection's driver and cannot be used with another one.
  d->stmt.reset();
  fConnection = c;
}

namespace {
QStringList splitLines(const QString& text) {
  QString t = text;
  // Pairs are replaced first; otherwise the single-character step would turn "\r\n" into two line
  // breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t.split(u'\n');
}
}  // namespace

// Replaces the text and everything derived from it. Parameters are rebuilt from scratch, so their
// values and types are lost, whereas macros that still occur keep theirs. Set parameter values
// after the text, not before.
void Query::setSql(const QString& text) {
  fLines = text.isEmpty() ? QStringList() : splitLines(text);
  fParams.clear();
  const QString t = sql();
  if (fParamCheck)
    for (const QString& name : sqltext::paramNames(t)) fParams.add(name);
  // INTO targets are added even when parameter checking is off. A name that is already an input is
  // left as it is; assignInto makes it InputOutput once a value comes back.
  for (const QString& name : sqltext::intoNames(t))
    if (!fParams.find(name)) fParams.add(name, FieldType::Unknown, ParamType::Output);
  fMacros.sync(sqltext::macroNames(t));
  d->stmt.reset();
}

// Goes through setSql for the whole text, so adding a line also resets the parameter values.
void Query::addSql(const QString& line) {
  QStringList lines = fLines;
  lines.append(splitLines(line));
  setSql(lines.join(u'\n'));
}

void Query::clearSql() { setSql(QString()); }

QString Query::sql() const { return fLines.join(u'\n'); }

void Query::setMacroExpand(bool on) { fMacroExpand = on ? 1 : 0; }
bool Query::macroExpand() const {
  // A negative setting means that nothing was set here: the connection's setting applies, and
  // without a connection the answer is true. escapeExpand follows the same rule.
  if (fMacroExpand >= 0) return fMacroExpand != 0;
  return fConnection ? fConnection->macroExpand() : true;
}
void Query::setEscapeExpand(bool on) { fEscapeExpand = on ? 1 : 0; }
bool Query::escapeExpand() const {
  if (fEscapeExpand >= 0) return fEscapeExpand != 0;
  return fConnection ? fConnection->escapeExpand() : true;
}

void Query::setParamCheck(bool on) {
  if (on == fParamCheck) return;
  fParamCheck = on;
  // Setting the same text again rebuilds the parameter list under the new rule, which also clears
  // the values.
  setSql(sql());
}

namespace {

// Gives the text that replaces a macro. The '!' prefix inserts the value unchanged whatever its
// kind; other prefixes follow the kind. A null value expands to nothing.
QString macroValueText(const Macro& m, QChar prefix) {
  if (m.value.isNull()) return {};
  if (prefix == u'!') return m.value.toString();
  switch (m.kind) {
    case Macro::Kind::Raw: return m.value.toString();
    case Macro::Kind::String: return sqltext::quoted(m.value.toString());
    case Macro::Kind::Identifier: {
      const QString v = m.value.toString().trimmed();
      // The value goes into the SQL without quotes, so one that is not a plain identifier stops
      // the run with an error.
      if (!sqltext::isPlainIdentifier(v))
        throw Error(QStringLiteral("Macro '%1': '%2' is not a plain identifier").arg(m.name, m.value.toString()));
      return v;
    }
    case Macro::Kind::Integer: return QString::number(convert::toLargeInt(m.value));
    // The C locale guarantees a decimal point whatever the user's settings, and the shortest form
    // writes 0.1 as "0.1".
    case Macro::Kind::Float: return QLocale::c().toString(convert::toFloat(m.value), 'g', QLocale::FloatingPointShortest);
  }
  return {};
}

}  // namespace

// Shows the text a run would send, with the same expansion as prepareRun but without adding
// parameters or touching the database. Unknown macros become empty text.
QString Query::preparedSql() const {
  const Macros& macros = fMacros;
  return sqltext::expand(sql(), fParamCheck, macroExpand(), escapeExpand(),
                         [&macros](const QString& name, QChar prefix) {
                           for (int i = 0; i < macros.count(); ++i) {
                             const Macro& m = const_cast<Macros&>(macros).at(i);
                             if (m.name.compare(name, Qt::CaseInsensitive) == 0) return macroValueText(m, prefix);
                           }
                           return QString();
                         })
      .text;
}

namespace {

struct Prepared {
  sqltext::Expanded text;
  QVector<detail::BindValue> inputs;
};

// Expands the text and lines up one bind value per entry of the expanded input list, in that
// order. Callers do this before they start a transaction, so a bad macro or an empty text fails
// without leaving one open.
Prepared prepareRun(const QString& sql, bool params, bool macros, bool escapes, Macros& macroList, Params& paramList) {
  Prepared p;
  p.text = sqltext::expand(sql, params, macros, escapes, [&macroList](const QString& name, QChar prefix) {
    const Macro* m = macroList.find(name);
    return m ? macroValueText(*m, prefix) : QString();
  });
  if (p.text.text.trimmed().isEmpty()) throw Error(QStringLiteral("SQL text is empty"));
  p.inputs.reserve(p.text.inputs.size());
  for (const QString& name : p.text.inputs) {
    Param* param = paramList.find(name);
    // The added parameter has a null value and an Unknown type, so the marker is bound as null
    // until the caller sets it.
    if (!param) param = &paramList.add(name);  // a marker that came from a macro
    p.inputs.append(detail::BindValue{param->value(), param->dataType()});
  }
  return p;
}

// Matches INTO names to columns by position: with "INTO :A, :B" the first column goes to A and the
// second to B. Differing counts are an error, raised before a parameter is changed.
void assignInto(Params& params, const sqltext::Expanded& text, const QList<FieldDef>& columns,
                const QVector<QVariant>& row) {
  const QStringList& into = text.into;
  if (into.isEmpty()) return;
  if (into.size() != columns.size())
    throw Error(QStringLiteral("INTO lists %1 parameters for %2 returned values").arg(into.size()).arg(columns.size()));
  for (int i = 0; i < into.size(); ++i) {
    Param* p = params.find(into[i]);
    if (!p) p = &params.add(into[i], FieldType::Unknown, ParamType::Output);
    setOutput(*p, columns[i], row.value(i), text.inputs.contains(into[i], Qt::CaseInsensitive));
  }
}

}  // namespace

// Runs the statement and loads its rows into the dataset. INTO parameters take the first row; if
// no row comes back they keep their values.
void Query::open() {
  close();
  Prepared run = prepareRun(sql(), fParamCheck, macroExpand(), escapeExpand(), fMacros, fParams);
  try {
    withTransaction(fConnection, fTransaction, [&](detail::TransactionDriver& tx) {
      detail::StatementDriver& s = d->statement(fConnection, tx, run.text.text);
      // Checked before execute, so a statement without a result set is refused without having
      // changed data.
      if (s.kind() != detail::StatementDriver::Kind::Select && s.columns().isEmpty())
        throw Error(QStringLiteral("Cannot open a statement that returns no result set; use execSql: %1")
                        .arg(run.text.text.left(200)));
      s.execute(tx, run.inputs);
      // Columns are read after execute because a driver such as QtStatement knows them only then.
      openWithStructure(s.columns());
      QVector<QVariant> first;
      bool haveFirst = false;
      s.fetch([&](QVector<QVariant>&& row) {
        if (!haveFirst && !run.text.into.isEmpty()) {
          // Copied here because the next step moves the row into the dataset.
          first = row;
          haveFirst = true;
        }
        appendFetchedRow(std::move(row));
      });
      finishFetch();
      fRowsAffected = recordCount();
      if (haveFirst) assignInto(fParams, run.text, s.columns(), first);
    });
  } catch (...) {
    // A failure partway could leave the dataset open with some of its rows, so it is closed before
    // the error goes on.
    close();
    throw;
  }
}

// Setting the text resets the parameters, so values assigned earlier do not reach this run.
void Query::open(const QString& text) {
  close();
  setSql(text);
  open();
}

void Query::execSql() {
  Prepared run = prepareRun(sql(), fParamCheck, macroExpand(), escapeExpand(), fMacros, fParams);
  withTransaction(fConnection, fTransaction, [&](detail::TransactionDriver& tx) {
    detail::StatementDriver& s = d->statement(fConnection, tx, run.text.text);
    s.execute(tx, run.inputs);
    // The kind is asked after execute, since QtStatement may change it there. Rows of a plain
    // query are read to the end and dropped, and an open dataset is left alone.
    if (s.kind() == detail::StatementDriver::Kind::Select) {
      s.fetch([](QVector<QVariant>&&) {});
      fRowsAffected = s.rowsAffected();
      return;
    }
    fRowsAffected = s.rowsAffected();
    if (s.columns().isEmpty()) return;
    // RETURNING / procedure outputs: the single row becomes the result.
    QVector<QVariant> row;
    bool got = false;
    s.fetch([&](QVector<QVariant>&& r) {
      row = std::move(r);
      got = true;
    });
    if (!got) return;
    // The previous result is replaced only once a row has arrived; a run that returns none leaves
    // the dataset as it was.
    close();
    openWithStructure(s.columns());
    // A copy goes to the dataset because assignInto still reads the row below.
    appendFetchedRow(QVector<QVariant>(row));
    finishFetch();
    assignInto(fParams, run.text, s.columns(), row);
  });
}

void Query::execSql(const QString& text) {
  close();
  setSql(text);
  execSql();
}

void Query::close() {
  if (active()) closeData();
}

// --- StoredProc

StoredProc::StoredProc(Connection* connection, Transaction* transaction)
    : fConnection(connection), fTransaction(transaction) {}

StoredProc::~StoredProc() = default;

void StoredProc::setConnection(Connection* c) {
  fConnection = c;
  // The description came from the old connection, so it is fetched again on next use. The
  // parameters stay, and prepare carries their input values over.
  fPrepared = false;
}

void StoredProc::setStoredProcName(const QString& name) {
  fName = name.trimmed();
  fParams.clear();
  fPrepared = false;
}

namespace {

// Asks the driver for the procedure's parameters inside a transaction, so even paramByName needs a
// live connection when the procedure is not yet prepared.
QList<detail::ProcParam> describe(Connection* c, Transaction* t, const QString& name) {
  if (name.isEmpty()) throw Error(QStringLiteral("Stored procedure name is not set"));
  QList<detail::ProcParam> params;
  withTransaction(c, t, [&](detail::TransactionDriver& tx) { params = c->driver()->describeProcedure(tx, name).params; });
  return params;
}

}  // namespace

void StoredProc::prepare() {
  const QList<detail::ProcParam> list = describe(fConnection, fTransaction, fName);
  // Built apart from fParams, so a failure keeps the old parameters, and old input values can be
  // looked up by name.
  Params described;
  for (const detail::ProcParam& p : list) {
    Param& np = described.add(p.name, FieldType::Unknown, p.output ? ParamType::Output : ParamType::Input);
    if (const Param* old = fParams.find(p.name); old && !p.output) {
      // The type goes first: setValue infers a type only while it is Unknown.
      np.setDataType(old->dataType());
      np.setValue(old->value());
    }
  }
  fParams = std::move(described);
  fPrepared = true;
}

Param& StoredProc::paramByName(const QString& name) {
  if (!fPrepared) prepare();
  return fParams.byName(name);
}

namespace {

// Writes one marker for each parameter that is sent and collects its value in the same order. A
// procedure P with two inputs and one output gives "P(?, ?)"; with no inputs the parentheses are
// left out.
QString callText(const QString& head, const QString& name, const Params& params, QVector<detail::BindValue>& inputs) {
  QStringList marks;
  for (int i = 0; i < params.count(); ++i) {
    const Param& p = params.at(i);
    if (p.paramType() == ParamType::Output || p.paramType() == ParamType::Result) continue;
    marks.append(QStringLiteral("?"));
    inputs.append(detail::BindValue{p.value(), p.dataType()});
  }
  return head + name + (marks.isEmpty() ? QString() : u'(' + marks.join(QStringLiteral(", ")) + u')');
}

}  // namespace

void StoredProc::execProc() {
  if (!fPrepared) prepare();
  QVector<detail::BindValue> inputs;
  // The name is written as given: unquoted names resolve in upper case, quoted ones exactly.
  const QString text = callText(QStringLiteral("EXECUTE PROCEDURE "), fName, fParams, inputs);
  withTransaction(fConnection, fTransaction, [&](detail::TransactionDriver& tx) {
    // The statement lives inside this function, so it is gone before withTransaction commits its
    // own transaction.
    auto stmt = fConnection->driver()->prepare(tx, text, fConnection->sqlDialect());
    stmt->execute(tx, inputs);
    QVector<QVariant> row;
    bool got = false;
    stmt->fetch([&](QVector<QVariant>&& r) {
      row = std::move(r);
      got = true;
    });
    // Without a row the output parameters keep the values of the previous call.
    if (!got) return;
    const QList<FieldDef>& cols = stmt->columns();
    // Returned columns are paired with the non-input parameters by position. For an input X
    // followed by outputs Y and Z, column 0 goes to Y and column 1 to Z; col advances only when a
    // value is stored.
    int col = 0;
    for (int i = 0; i < fParams.count() && col < cols.size(); ++i) {
      Param& p = fParams.at(i);
      if (p.paramType() == ParamType::Input) continue;
      setOutput(p, cols[col], row.value(col));
      ++col;
    }
  });
}

void StoredProc::open() {
  close();
  if (!fPrepared) prepare();
  QVector<detail::BindValue> inputs;
  // The procedure is read like a table, so it can return many rows; execProc instead puts a single
  // row into the parameters.
  const QString text = callText(QStringLiteral("SELECT * FROM "), fName, fParams, inputs);
  try {
    withTransaction(fConnection, fTransaction, [&](detail::TransactionDriver& tx) {
      auto stmt = fConnection->driver()->prepare(tx, text, fConnection->sqlDialect());
      stmt->execute(tx, inputs);
      openWithStructure(stmt->columns());
      stmt->fetch([&](QVector<QVariant>&& row) { appendFetchedRow(std::move(row)); });
      finishFetch();
    });
  } catch (...) {
    // As in Query::open, a failed load must not leave a half-filled dataset open.
    close();
    throw;
  }
}

void StoredProc::close() {
  // The check makes closing a closed dataset harmless, which open relies on when it calls this
  // first.
  if (active()) closeData();
}

}  // namespace db
