/*
 * Wraps one db::StoredProc bound to the connection of a shared iQuarlink. Callers set the name,
 * fill parameters through ParamByName and then call ExecProc. The setters return the object
 * itself, so these calls can be chained.
 */
#include "foundation/Quarlink.DataBase.FireDAC.StoredProcedure.h"

std::shared_ptr<iQuarStoredProcedure> TQuarlinkFireDACStoredProcedure::New(std::shared_ptr<iQuarlink> aValue) {
  return std::make_shared<TQuarlinkFireDACStoredProcedure>(std::move(aValue));
}

TQuarlinkFireDACStoredProcedure::TQuarlinkFireDACStoredProcedure(std::shared_ptr<iQuarlink> aValue)
    : FConnection(std::move(aValue)) {
  // Refused here because the next statement dereferences the pointer.
  if (!FConnection) throw platform::Error(QStringLiteral("No Quarlink connection given to the stored procedure"));
  FConn = &FConnection->Connection();
  FProc = std::make_shared<db::StoredProc>(FConn);
}

TQuarlinkFireDACStoredProcedure::~TQuarlinkFireDACStoredProcedure() {
  // The procedure holds a raw pointer to the connection, so it is released before the connection's
  // owner.
  FProc.reset();
  FConnection.reset();
}

QString TQuarlinkFireDACStoredProcedure::GetStoredProcName() { return FProc->storedProcName(); }

iQuarStoredProcedure& TQuarlinkFireDACStoredProcedure::SetStoredProcName(const QString& aValue) {
  FProc->setStoredProcName(aValue);
  return *this;
}

// An unknown name goes unnoticed here and surfaces when the accessor is used.
std::shared_ptr<iQuarFields> TQuarlinkFireDACStoredProcedure::ParamByName(const QString& aFieldName) {
  FField = TFieldsFireDAC::New(TTypeFields::Param, FProc);
  FField->_SetFieldName(aFieldName);
  return FField;
}

iQuarStoredProcedure& TQuarlinkFireDACStoredProcedure::Close() {
  FProc->close();
  return *this;
}

iQuarStoredProcedure& TQuarlinkFireDACStoredProcedure::ExecProc() {
  FProc->execProc();
  return *this;
}
