#pragma once
// Connection data module: created once at window start and kept for the whole run. Holds a
// long-lived connection to the main and one to the document database, looks an application
// user up in USUARIOS, keeps its Firebird server user in step and connects as it. Its message
// boxes go through the message-box provider of the window.
#include "foundation/Firebird.Usuario.Sync.h"
#include "foundation/UConexao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class TdtmConexao {
public:
  // DataModuleCreate: administrator from the settings, settings file searched for.
  TdtmConexao();
  ~TdtmConexao();
  TdtmConexao(const TdtmConexao&) = delete;
  TdtmConexao& operator=(const TdtmConexao&) = delete;

  // Logs aUserBanco in on the main database; true when dbsQuarnel ends connected as it.
  bool ConectarQuarnel(const QString& aUserBanco, const QString& aSenha);
  // Connects the document database with the login given; true when connected.
  bool ConectarQuarnelGed(const QString& aUserBanco, const QString& aSenha);
  bool DesconectarQuarnel();

  // Server-user operations on the server aIpServerName ("host" or "host/port").
  bool UsuarioFirebirdTodos(const QString& aIpServerName, const QString& aUserBanco, const QString& aSenha,
                            const QString& aNome);
  // Raises the caught text on failure.
  bool UsuarioFirebirdAdiciona(const QString& aIpServerName, const QString& aUserBanco, const QString& aSenha,
                               const QString& aNome);
  bool UsuarioFirebirdConecta(const QString& aIpServerName, const QString& aUserBanco, const QString& strSenha);
  // True when the user is no longer on the server afterwards.
  bool UsuarioFirebirdDeleta(const QString& aIpServerName, const QString& aUserBanco);
  bool UsuarioFirebirdExiste(const QString& aIpServerName, const QString& aUserBanco);
  bool UsuarioFirebirdModifica(const QString& aIpServerName, const QString& aUserBanco, const QString& aSenha);

  // formatador.ini in aPasta, else in up to three folders above it; empty when none.
  static QString LocalizarFormatadorIni(const QString& aPasta);

  const QString& PathFormatadorIni() const { return FPathFormatadorIni; }
  const QString& ServerName() const { return FServerName; }
  const QString& NomeCompleto() const { return FNomeCompleto; }
  const QString& DescricaoQuarnel() const { return FDescricaoQuarnel; }
  const QString& DescricaoQuarnelGed() const { return FDescricaoQuarnelGed; }

  // Components.
  db::Connection dbsQuarnel;
  db::Transaction traUsuarios;
  db::Query qryUsuarios;
  db::Connection dbsQuarnelGed;

private:
  TFirebirdUserSync Sync() const;
  TFirebirdUserSyncInput Input(const QString& aIpServerName, const QString& aUserBanco, const QString& aSenha,
                               const QString& aNome = {}) const;
  // Main database as the privileged account, for the grant of an added user.
  std::unique_ptr<db::Connection> ConexaoPrivilegiada() const;
  static QString Descricao(const db::Connection& aConnection);
  static void MsgAlerta(const QString& aText);
  static void MsgErro(const QString& aText);

  QString FAdmUserName;
  QString FAdmPassword;  // never logged
  QString FPathFormatadorIni;
  QString FServerName;
  QString FNomeCompleto;
  QString FDescricaoQuarnel;
  QString FDescricaoQuarnelGed;
  std::unique_ptr<TConexao> FConexao;
};
