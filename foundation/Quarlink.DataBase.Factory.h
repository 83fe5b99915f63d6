#pragma once
// Quarlink factory: configured by connection kind, by driver parameters or by database user,
// it hands out a new connection (or a query / stored procedure on a new connection) per call.
#include "foundation/Quarlink.DataBase.FireDAC.Backup.h"
#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"
#include "foundation/Quarlink.Types.h"

#include <QString>
#include <memory>

class iQuarQuery;
class iQuarStoredProcedure;

class iQuarlinkFactory {
public:
  virtual ~iQuarlinkFactory() = default;
  // Each returns no object (nullptr) when the family is not tpFireDAC.
  virtual std::shared_ptr<iQuarlink> Connection() = 0;
  virtual std::shared_ptr<iQuarQuery> Query() = 0;
  // From the driver parameters; aNivel (and the port) must be whole numbers.
  virtual std::shared_ptr<iQuarBackupComponent> Backup(const QString& aDestine, const QString& aNivel) = 0;
  virtual std::shared_ptr<iQuarStoredProcedure> StoredProcedure() = 0;
};

class TQuarlink final : public iQuarlinkFactory {
public:
  static std::shared_ptr<iQuarlinkFactory> New();                        // Kelvar, tpFireDAC
  static std::shared_ptr<iQuarlinkFactory> New(const QString& aUser);    // database user on Kelvar
  static std::shared_ptr<iQuarlinkFactory> New(TTypeConnection aTpConnection);
  static std::shared_ptr<iQuarlinkFactory> New(TTypeConnection aTpConnection, TTypeComponent aTpComponent);
  static std::shared_ptr<iQuarlinkFactory> New(TTypeComponent aTpComponent, TTypeDriver aDriver, const QString& aUser,
                                               const QString& aPass, const QString& aPort, const QString& aBase,
                                               const QString& aServer);
  TQuarlink() = default;

  std::shared_ptr<iQuarlink> Connection() override;
  std::shared_ptr<iQuarQuery> Query() override;
  std::shared_ptr<iQuarBackupComponent> Backup(const QString& aDestine, const QString& aNivel) override;
  std::shared_ptr<iQuarStoredProcedure> StoredProcedure() override;

private:
  TTypeComponent fTpComponent = TTypeComponent::tpFireDAC;
  TTypeConnection fTpConnection = TTypeConnection::Kelvar;
  TTypeDriver fTpDriver = TTypeDriver::FB;
  QString FUserConnected;
  QString fUser;
  QString fPass;  // never logged
  QString fPort;
  QString fBase;
  QString fServer;
  int fControl = 0;  // 0: by connection kind, 1: by driver parameters, 2: by database user
};
