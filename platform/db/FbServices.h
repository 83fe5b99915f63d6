#pragma once
// Firebird services: server users of the security database, and nbackup backup/restore.
// An empty host (or Protocol Local) uses the embedded service manager; otherwise
// host/port over TCP.
#include "platform/db/Types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {

struct FbServiceLogin {
  QString host;   // "" : local
  int port = 0;   // 0 : default 3050
  QString userName;
  QString password;  // never logged
  QString role;
};

struct FbServerUser {
  QString userName;
  QString password;    // only sent by add / modify when not empty
  QString firstName;
  QString middleName;
  QString lastName;
  int userId = 0;
  int groupId = 0;
  bool admin = false;
};

class FbSecurity {
public:
  explicit FbSecurity(FbServiceLogin login = {}) : fLogin(std::move(login)) {}
  void setLogin(const FbServiceLogin& l) { fLogin = l; }
  const FbServiceLogin& login() const { return fLogin; }

  QList<FbServerUser> list();                                    // every user
  std::optional<FbServerUser> display(const QString& userName);  // nullopt when absent
  void add(const FbServerUser& user);
  // Sends the password and the names that are not empty (names: set them to change them).
  void modify(const FbServerUser& user);
  void remove(const QString& userName);

private:
  FbServiceLogin fLogin;
};

// Incremental physical backup (nbackup) through the service manager.
class FbNBackup {
public:
  explicit FbNBackup(FbServiceLogin login = {}) : fLogin(std::move(login)) {}
  void setLogin(const FbServiceLogin& l) { fLogin = l; }
  // Level 0: full; n: increment on level n-1. directIO false: the "off" value.
  void backup(const QString& database, const QString& backupFile, int level, bool directIO = false);
  // Builds a new database from the chain (full backup first, then increments by level).
  void restore(const QString& database, const QStringList& files);

private:
  FbServiceLogin fLogin;
};

}  // namespace db
