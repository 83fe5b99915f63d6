#pragma once
// Settings of one connection of the connection data module: reads a section of
// formatador.ini and prepares (does not open) a connection with it. A plain object: its
// creator frees it.
#include "platform/db/Connection.h"

#include <QString>

class TConexao {
public:
  // Raises "Arquivo INI para configuração não encontrado." ... when the file does not exist.
  TConexao(const QString& Path, const QString& Secao);
  virtual ~TConexao() = default;
  TConexao(const TConexao&) = delete;
  TConexao& operator=(const TConexao&) = delete;

  virtual void LeINI();
  // Writes Database, Servidor and Porta into the section. Logins are settings of the
  // installation and are never written to the file.
  virtual void GravaINI(const QString& Servidor, const QString& Banco, int Porta);
  // Reads the section and prepares Conexao (disconnected, parameters replaced) for the login;
  // a failure is shown in a message box and not passed on.
  virtual void Conectar(db::Connection& Conexao, const QString& strUsuario, const QString& StrSenha);

  const QString& Path() const { return FPath; }
  const QString& Secao() const { return FSecao; }
  const QString& DriverID() const { return FDriverID; }
  const QString& Protocol() const { return FProtocol; }
  const QString& Server() const { return FServer; }
  const QString& Database() const { return FDatabase; }
  const QString& RoleName() const { return FRoleName; }
  const QString& CharacterSet() const { return FCharacterSet; }
  const QString& SQLDialect() const { return FSQLDialect; }
  const QString& ExtendedMetadata() const { return FExtendedMetadata; }
  const QString& Name() const { return FName; }
  const QString& Porta() const { return FPorta; }

private:
  QString FPath;
  QString FSecao;
  QString FDriverID;
  QString FProtocol;
  QString FServer;
  QString FDatabase;
  QString FRoleName;
  QString FCharacterSet;
  QString FSQLDialect;
  QString FExtendedMetadata;
  QString FName;
  QString FPorta;
};
