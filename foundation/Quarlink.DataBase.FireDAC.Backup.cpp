/*
 * Runs backups and restores through two service objects, one for each direction. The constructor
 * only stores the parameters; the server is addressed when Executa or Restore runs, and each first
 * builds a login from the same stored host and account. Both return the object itself, so calls
 * can be chained.
 */
#include "foundation/Quarlink.DataBase.FireDAC.Backup.h"

std::shared_ptr<iQuarBackupComponent> TQuarlinkFireDACBackup::New(const QString& aHost, const QString& aUsuario,
                                                                  const QString& aSenha, const QString& aOrigem,
                                                                  const QString& aDestino, int aPorta, int aNivel) {
  return std::make_shared<TQuarlinkFireDACBackup>(aHost, aUsuario, aSenha, aOrigem, aDestino, aPorta, aNivel);
}

TQuarlinkFireDACBackup::TQuarlinkFireDACBackup(const QString& aHost, const QString& aUsuario, const QString& aSenha,
                                               const QString& aOrigem, const QString& aDestino, int aPorta,
                                               int aNivel)
    : FHost(aHost),
      FSenha(aSenha),
      FDestino(aDestino),
      FUsuario(aUsuario),
      FOrigem(aOrigem),
      FPorta(aPorta),
      FNivel(aNivel) {}

// TCP/IP to FHost unless it is empty or exactly "LocalHost" / "localhost": then the local
// protocol, without host and port.
db::FbServiceLogin TQuarlinkFireDACBackup::ServiceLogin() const {
  db::FbServiceLogin login;
  // The comparison is case-sensitive: "localhost" leaves host and port at their defaults, while
  // "LOCALHOST" counts as a host name and is used together with FPorta.
  if (!FHost.isEmpty() && FHost != QLatin1String("LocalHost") && FHost != QLatin1String("localhost")) {
    login.host = FHost;
    login.port = FPorta;
  }
  login.userName = FUsuario;
  login.password = FSenha;
  return login;
}

iQuarBackupComponent& TQuarlinkFireDACBackup::Executa() {
  FBNBackup.setLogin(ServiceLogin());
  FBNBackup.backup(FOrigem, FDestino, FNivel, false);
  return *this;
}

// Uses only the login data of the constructor; FOrigem, FDestino and FNivel play no part, as
// source files and target come from the arguments.
iQuarBackupComponent& TQuarlinkFireDACBackup::Restore(const QString& aFileDestine, const QStringList& Files) {
  FBNRestore.setLogin(ServiceLogin());
  FBNRestore.restore(aFileDestine, Files);
  return *this;
}
