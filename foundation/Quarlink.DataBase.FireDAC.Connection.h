#pragma once
// A Quarlink connection: one platform connection per object, connected when New returns,
// by connection kind (a section of the settings file), by driver parameters or as a
// database user of the main database (with its Firebird server user kept in step).
#include "foundation/Quarlink.DataBase.Crypto.h"
#include "foundation/Quarlink.Types.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"

#include <QString>
#include <memory>

class iQuarlink {
public:
  virtual ~iQuarlink() = default;
  // The platform connection; it belongs to this object, callers do not free it.
  virtual db::Connection& Connection() = 0;
};

class TQuarlinkFireDACConnection final : public iQuarlink {
public:
  static std::shared_ptr<iQuarlink> New(TTypeConnection aTpConnection);
  static std::shared_ptr<iQuarlink> New(TTypeDriver aTpDriver, const QString& aUser, const QString& aPass,
                                        const QString& aDatabase, const QString& aServer, const QString& aPort);
  static std::shared_ptr<iQuarlink> New(TTypeConnection aTpConnection, const QString& aUserConnected);

  explicit TQuarlinkFireDACConnection(TTypeConnection aTpConnection);
  ~TQuarlinkFireDACConnection() override;

  db::Connection& Connection() override;

private:
  void Connect();
  void ConnectDriver(TTypeDriver aTpDriver, const QString& aUser, const QString& aPass,
                     const QString& aDatabase, const QString& aServer, const QString& aPort);
  void ConnectUser(const QString& aUserConnected);
  void LoadUser();
  void SyncFirebirdUser();
  void InstallCrypto();

  std::shared_ptr<iCrypto> FCrypto;
  std::unique_ptr<db::Connection> FConnection;
  QString FUserConnected;
  QString FPassword;  // clear after restoring; never logged
  TTypeConnection FTpConnection;
  std::unique_ptr<db::MemTable> FmtbUsuario;
  QString FSyncFailures;  // ignored server-user failures, reported with a failing final connect
};
