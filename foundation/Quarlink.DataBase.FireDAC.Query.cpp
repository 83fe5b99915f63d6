/*
 * Ties a statement, its transaction and the connection beneath them into one object. Calls are
 * forwarded to the platform query, and the ones that take SQL close the current result before
 * replacing the text. Transaction calls check the active state first, so repeating them does no
 * harm. Parameters and fields are reached through small accessor objects that share the query.
 */
#include "foundation/Quarlink.DataBase.FireDAC.Query.h"

std::shared_ptr<iQuarQuery> TQuarlinkFireDACQuery::New(std::shared_ptr<iQuarlink> aValue) {
  return std::make_shared<TQuarlinkFireDACQuery>(std::move(aValue));
}

TQuarlinkFireDACQuery::TQuarlinkFireDACQuery(std::shared_ptr<iQuarlink> aValue) : FConnection(std::move(aValue)) {
  // Checked first because the lines below dereference the connection.
  if (!FConnection) throw platform::Error(QStringLiteral("No Quarlink connection given to the query"));
  FQuery = std::make_shared<db::Query>();
  FTransaction = std::make_unique<db::Transaction>();  // explicit commits only
  FConn = &FConnection->Connection();
  FQuery->setConnection(FConn);
  FTransaction->setConnection(FConn);
  FQuery->setTransaction(FTransaction.get());
  // The editor receives only a weak reference, so an editor still held by a caller does not keep
  // the query alive.
  FQuerySQL = TFireDACQuerySQL::New(FQuery);
}

TQuarlinkFireDACQuery::~TQuarlinkFireDACQuery() {
  // The query, then its transaction, then the reference that keeps the connection alive.
  FQuery.reset();
  FTransaction.reset();
  FConnection.reset();
}

db::Query& TQuarlinkFireDACQuery::Query() { return *FQuery; }
int TQuarlinkFireDACQuery::RowsAffected() { return FQuery->rowsAffected(); }
bool TQuarlinkFireDACQuery::IsEmpty() { return FQuery->isEmpty(); }
bool TQuarlinkFireDACQuery::Eof() { return FQuery->eof(); }

iQuarQuery& TQuarlinkFireDACQuery::Close() {
  FQuery->close();
  return *this;
}

std::shared_ptr<iQuarQuerySQL> TQuarlinkFireDACQuery::SQL() { return FQuerySQL; }

iQuarQuery& TQuarlinkFireDACQuery::Open() {
  FQuery->close();
  FQuery->open();
  return *this;
}

iQuarQuery& TQuarlinkFireDACQuery::Open(const QString& aSQL) {
  FQuery->close();
  FQuery->setSql(aSQL);
  FQuery->open();
  return *this;
}

QString TQuarlinkFireDACQuery::Open(const QString& aSQL, const QString& aReturn) {
  Open(aSQL);
  // Reads from the row the query stands on right after opening. The result stays open, so the
  // caller can go on reading or close it.
  return FQuery->fieldByName(aReturn).asString();
}

// Unlike the overload with a text, this does not close the query first.
iQuarQuery& TQuarlinkFireDACQuery::ExecSQL() {
  FQuery->execSql();
  return *this;
}

iQuarQuery& TQuarlinkFireDACQuery::ExecSQL(const QString& aSQL) {
  FQuery->close();
  FQuery->setSql(aSQL);
  FQuery->execSql();
  return *this;
}

iQuarQuery& TQuarlinkFireDACQuery::StartTransaction() {
  // A second start joins the running transaction; there is no nesting, so one Commit ends it for
  // all callers.
  if (!FTransaction->active()) FTransaction->start();
  return *this;
}

iQuarQuery& TQuarlinkFireDACQuery::Commit() {
  if (FTransaction->active()) FTransaction->commit();
  return *this;
}

iQuarQuery& TQuarlinkFireDACQuery::RollBack() {
  if (FTransaction->active()) FTransaction->rollback();
  return *this;
}

// Each call builds a new accessor, and FField keeps just the latest one, shared with FieldByName.
// Accessors returned earlier live on as long as their callers hold them.
std::shared_ptr<iQuarFields> TQuarlinkFireDACQuery::ParamByName(const QString& aFieldName) {
  FField = TFieldsFireDAC::New(TTypeFields::Param, FQuery);
  FField->_SetFieldName(aFieldName);
  return FField;
}

std::shared_ptr<iQuarFields> TQuarlinkFireDACQuery::FieldByName(const QString& aFieldName) {
  FField = TFieldsFireDAC::New(TTypeFields::Field, FQuery);
  FField->_SetFieldName(aFieldName);
  return FField;
}

db::Field* TQuarlinkFireDACQuery::FindField(const QString& aField) { return FQuery->findField(aField); }

// Reports on the transaction, not on the result set: it can be true while the query is closed.
bool TQuarlinkFireDACQuery::Active() { return FTransaction->active(); }
