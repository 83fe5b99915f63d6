#pragma once
// Incremental physical backup (nbackup) of a Firebird database and its restore from a chain
// of backup files, through the server's service manager.
#include "platform/db/FbServices.h"

#include <QString>
#include <QStringList>
#include <memory>

class iQuarBackupComponent {
public:
  virtual ~iQuarBackupComponent() = default;
  // Backs FOrigem up into FDestino at level FNivel.
  virtual iQuarBackupComponent& Executa() = 0;
  // Restores the chain Files (full backup first, then increments by level) into the new
  // database aFileDestine.
  virtual iQuarBackupComponent& Restore(const QString& aFileDestine, const QStringList& Files) = 0;
};

class TQuarlinkFireDACBackup final : public iQuarBackupComponent {
public:
  static std::shared_ptr<iQuarBackupComponent> New(const QString& aHost, const QString& aUsuario,
                                                   const QString& aSenha, const QString& aOrigem,
                                                   const QString& aDestino, int aPorta, int aNivel);
  TQuarlinkFireDACBackup(const QString& aHost, const QString& aUsuario, const QString& aSenha,
                         const QString& aOrigem, const QString& aDestino, int aPorta, int aNivel);

  iQuarBackupComponent& Executa() override;
  iQuarBackupComponent& Restore(const QString& aFileDestine, const QStringList& Files) override;

private:
  db::FbServiceLogin ServiceLogin() const;

  QString FHost;
  QString FSenha;
  QString FDestino;
  QString FUsuario;
  QString FOrigem;
  int FPorta;
  int FNivel;
  db::FbNBackup FBNBackup;
  db::FbNBackup FBNRestore;
};
