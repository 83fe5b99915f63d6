#pragma once
// Connection factory: turns a database user and a section of formatador.ini into a connected
// connection, keeping the application user's Firebird server user in step.
//
//   std::shared_ptr<db::Connection> conn;
//   TConexaoQuarnelFireDac::New(user)->SetSecaoKelvar().Executar(conn);
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

class iConexaoQuarnelFireDac {
public:
  virtual ~iConexaoQuarnelFireDac() = default;
  virtual iConexaoQuarnelFireDac& SetUser(const QString& aValue) = 0;
  virtual iConexaoQuarnelFireDac& SetSecao(const QString& aValue) = 0;
  virtual iConexaoQuarnelFireDac& SetSecaoKelvar() = 0;
  virtual iConexaoQuarnelFireDac& SetSecaoGED() = 0;
  virtual iConexaoQuarnelFireDac& SetLocalFormatadorIni(const QString& aValue) = 0;
  virtual iConexaoQuarnelFireDac& SetDesativarDataBaseTriggers(bool aValue) = 0;
  // Connects aConnection, creating it when empty (the caller owns it either way); returns
  // whether it is connected.
  virtual bool Executar(std::shared_ptr<db::Connection>& aConnection) = 0;
  virtual bool Executar(std::unique_ptr<db::Connection>& aConnection) = 0;
};

class TConexaoQuarnelFireDac final : public iConexaoQuarnelFireDac {
public:
  static std::shared_ptr<iConexaoQuarnelFireDac> New(const QString& aUser);
  explicit TConexaoQuarnelFireDac(const QString& aUser);

  iConexaoQuarnelFireDac& SetUser(const QString& aValue) override;
  iConexaoQuarnelFireDac& SetSecao(const QString& aValue) override;
  iConexaoQuarnelFireDac& SetSecaoKelvar() override;
  iConexaoQuarnelFireDac& SetSecaoGED() override;
  iConexaoQuarnelFireDac& SetLocalFormatadorIni(const QString& aValue) override;
  iConexaoQuarnelFireDac& SetDesativarDataBaseTriggers(bool aValue) override;
  bool Executar(std::shared_ptr<db::Connection>& aConnection) override;
  bool Executar(std::unique_ptr<db::Connection>& aConnection) override;

private:
  bool Run(db::Connection& aConnection);
  void LerIni();
  void ConnectionAddParams(db::Connection& aConnection);
  void BuscarUsuario(db::Connection& aConnection);
  void LogarFirebird(db::Connection& aConnection);
  void ConnectAs(db::Connection& aConnection, const QString& aUserName, const QString& aPassword);

  QString FUser;
  QString FSecao = QStringLiteral("Kelvar");
  QString FLocalFormatadorIni;
  bool FDesativarDataBaseTriggers = false;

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

  QString FNomeCompleto;
  QString FSenhaCrypt;
  QString FSenha;         // restored password; never logged
  QString FSyncFailures;  // ignored server-user failures, reported with a failing reconnect
  QString FMsg;
};
