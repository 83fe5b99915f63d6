/*
 * Turns one of several configurations into live database objects. A New overload stores its
 * arguments and sets fControl, and nothing is opened until Connection, Query or StoredProcedure is
 * called. Query and StoredProcedure both go through Connection, so that one switch decides how the
 * login is made. Backup bypasses it and passes the stored driver parameters straight on.
 */
#include "foundation/Quarlink.DataBase.Factory.h"

#include "foundation/Quarlink.DataBase.FireDAC.Query.h"
#include "foundation/Quarlink.DataBase.FireDAC.StoredProcedure.h"
#include "platform/Error.h"

namespace {
// Whole number or the platform's integer-conversion error.
int StrToInt(const QString& aValue) {
  bool ok = false;
  // Outer blanks are accepted, so " 3050 " gives 3050; an empty text or "12a" leaves ok false and
  // raises the error.
  const int v = aValue.trimmed().toInt(&ok);
  if (!ok) throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(aValue));
  return v;
}
}  // namespace

std::shared_ptr<iQuarlinkFactory> TQuarlink::New() { return std::make_shared<TQuarlink>(); }

std::shared_ptr<iQuarlinkFactory> TQuarlink::New(const QString& aUser) {
  auto self = std::make_shared<TQuarlink>();
  self->FUserConnected = aUser;
  // Selects the branch of Connection that passes FUserConnected; fTpConnection keeps its Kelvar
  // default.
  self->fControl = 2;
  return self;
}

std::shared_ptr<iQuarlinkFactory> TQuarlink::New(TTypeConnection aTpConnection) {
  return New(aTpConnection, TTypeComponent::tpFireDAC);
}

std::shared_ptr<iQuarlinkFactory> TQuarlink::New(TTypeConnection aTpConnection, TTypeComponent aTpComponent) {
  auto self = std::make_shared<TQuarlink>();
  self->fTpConnection = aTpConnection;
  self->fTpComponent = aTpComponent;
  return self;
}

std::shared_ptr<iQuarlinkFactory> TQuarlink::New(TTypeComponent aTpComponent, TTypeDriver aDriver,
                                                 const QString& aUser, const QString& aPass, const QString& aPort,
                                                 const QString& aBase, const QString& aServer) {
  auto self = std::make_shared<TQuarlink>();
  self->fTpComponent = aTpComponent;
  self->fTpDriver = aDriver;
  self->fUser = aUser;
  self->fPass = aPass;
  self->fPort = aPort;
  self->fBase = aBase;
  self->fServer = aServer;
  self->fControl = 1;
  return self;
}

std::shared_ptr<iQuarlink> TQuarlink::Connection() {
  if (fTpComponent != TTypeComponent::tpFireDAC) return nullptr;
  switch (fControl) {
    case 1: return TQuarlinkFireDACConnection::New(fTpDriver, fUser, fPass, fBase, fServer, fPort);
    case 2: return TQuarlinkFireDACConnection::New(fTpConnection, FUserConnected);
    default: return TQuarlinkFireDACConnection::New(fTpConnection);
  }
}

std::shared_ptr<iQuarQuery> TQuarlink::Query() {
  if (fTpComponent != TTypeComponent::tpFireDAC) return nullptr;
  // Two calls give two queries on separate connections, so neither sees the other's uncommitted
  // work.
  return TQuarlinkFireDACQuery::New(Connection());
}

std::shared_ptr<iQuarBackupComponent> TQuarlink::Backup(const QString& aDestine, const QString& aNivel) {
  if (fTpComponent != TTypeComponent::tpFireDAC) return nullptr;
  // Both conversions run before the backup object is built, so a bad number stops here. Only the
  // overload with driver parameters fills fPort; after any other New it is empty and this line
  // throws.
  const int port = StrToInt(fPort);
  const int level = StrToInt(aNivel);
  return TQuarlinkFireDACBackup::New(fServer, fUser, fPass, fBase, aDestine, port, level);
}

std::shared_ptr<iQuarStoredProcedure> TQuarlink::StoredProcedure() {
  if (fTpComponent != TTypeComponent::tpFireDAC) return nullptr;
  return TQuarlinkFireDACStoredProcedure::New(Connection());
}
