/*
 * Logs one user into the database that a section of formatador.ini describes. Executar reads the
 * ini values into fields and Run turns them into connection parameters. An empty user or the
 * privileged account needs one login. For another user the same connection is first opened as the
 * privileged account, to read the stored password and update the server user, then closed and
 * opened again as that user. The steps pass their results on through the fields, so their order is
 * fixed, and FUser itself may be replaced on the way.
 */
#include "foundation/Conexao.Quarnel.FireDac.h"

#include "foundation/Firebird.Usuario.Sync.h"
#include "foundation/Functions.Model.Formatador.Ini.h"
#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/Scrambler.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/db/Query.h"

#include <QFileInfo>

namespace {
const QString kClassName = QStringLiteral("TConexaoQuarnelFireDac");
const TErrorForm kStepForm{QStringLiteral(":"), SysUtils::CRLF, true};
}  // namespace

std::shared_ptr<iConexaoQuarnelFireDac> TConexaoQuarnelFireDac::New(const QString& aUser) {
  return std::make_shared<TConexaoQuarnelFireDac>(aUser);
}

TConexaoQuarnelFireDac::TConexaoQuarnelFireDac(const QString& aUser)
    : FUser(aUser), FLocalFormatadorIni(Paths::Resolve(Paths::Combine(Paths::ProgramDir(), "formatador.ini"))) {}

iConexaoQuarnelFireDac& TConexaoQuarnelFireDac::SetUser(const QString& aValue) {
  FUser = aValue;
  return *this;
}

iConexaoQuarnelFireDac& TConexaoQuarnelFireDac::SetSecao(const QString& aValue) {
  FSecao = aValue;
  return *this;
}

iConexaoQuarnelFireDac& TConexaoQuarnelFireDac::SetSecaoKelvar() { return SetSecao(QStringLiteral("Kelvar")); }

// This section also decides the account: ConnectionAddParams overwrites FUser with the privileged
// name. The new value stays in the object, so call SetUser again before reusing it for another
// section.
iConexaoQuarnelFireDac& TConexaoQuarnelFireDac::SetSecaoGED() { return SetSecao(QStringLiteral("GED")); }

iConexaoQuarnelFireDac& TConexaoQuarnelFireDac::SetLocalFormatadorIni(const QString& aValue) {
  FLocalFormatadorIni = aValue;
  return *this;
}

iConexaoQuarnelFireDac& TConexaoQuarnelFireDac::SetDesativarDataBaseTriggers(bool aValue) {
  FDesativarDataBaseTriggers = aValue;
  return *this;
}

// The user is trimmed first because Run compares it with the privileged name and BuscarUsuario
// binds it as it stands. The ini file is read again on each call, so setter changes between calls
// take effect. A connection passed in is reused, and Run closes it before changing it.
bool TConexaoQuarnelFireDac::Executar(std::shared_ptr<db::Connection>& aConnection) {
  return RunGuarded(kClassName, QStringLiteral("Executar"), [&] {
    FUser = SysUtils::Trim(FUser);
    LerIni();
    if (!aConnection) aConnection = std::make_shared<db::Connection>();
    return Run(*aConnection);
  }, &FMsg);
}

bool TConexaoQuarnelFireDac::Executar(std::unique_ptr<db::Connection>& aConnection) {
  return RunGuarded(kClassName, QStringLiteral("Executar"), [&] {
    FUser = SysUtils::Trim(FUser);
    LerIni();
    if (!aConnection) aConnection = std::make_unique<db::Connection>();
    return Run(*aConnection);
  }, &FMsg);
}

bool TConexaoQuarnelFireDac::Run(db::Connection& aConnection) {
  aConnection.disconnect();
  // Macros and escapes stay as written; results are always fetched whole by the data layer.
  aConnection.setMacroExpand(false);
  aConnection.setEscapeExpand(false);

  // Must come before the test of FUser below: for a GED section it replaces FUser, and the test
  // has to see the new value.
  ConnectionAddParams(aConnection);

  const QString privileged = Settings::PrivilegedUser();
  if (!FUser.isEmpty() && SysUtils::UpperCase(FUser) != privileged) {
    ConnectAs(aConnection, privileged, Settings::PrivilegedPassword());
    // BuscarUsuario fills FSenha and FNomeCompleto, which LogarFirebird passes on. LogarFirebird
    // in turn grants through this connection, so the privileged login has to stay open until both
    // are done.
    BuscarUsuario(aConnection);
    LogarFirebird(aConnection);
    aConnection.disconnect();
    TFirebirdUserSync::CheckUserName(FUser);  // also when the server-user step was skipped
    try {
      ConnectAs(aConnection, FUser, FSenha);
    } catch (const platform::Error& e) {
      // With no recorded sync failure the login error goes on unchanged. Otherwise both texts are
      // joined, since a server password that could not be updated may be why the login was
      // rejected.
      if (FSyncFailures.isEmpty()) throw;
      // The server user could not be brought up to date: say so beside the rejected login.
      throw platform::Error(e.message() + SysUtils::CRLF + QStringLiteral("Falha ao atualizar o Usuário Firebird:") +
                            SysUtils::CRLF + FSyncFailures);
    }
  } else {
    FUser = privileged;
    ConnectAs(aConnection, privileged, Settings::PrivilegedPassword());
  }
  return aConnection.connected();
}

void TConexaoQuarnelFireDac::ConnectAs(db::Connection& aConnection, const QString& aUserName,
                                       const QString& aPassword) {
  aConnection.setUserName(aUserName);
  aConnection.setPassword(aPassword);
  aConnection.connect();
}

void TConexaoQuarnelFireDac::LerIni() {
  RunGuarded(kClassName, QStringLiteral("LerIni"), [&] {
    if (!QFileInfo::exists(FLocalFormatadorIni))
      throw platform::Error(QStringLiteral("O arquivo \"Formatador.ini\" não foi localizado."));
    const IniFile ini(FLocalFormatadorIni);
    TFunctionsModelFormatadorIni m;
    LerSecaoFormatadorIni(ini, FSecao, m);
    FDriverID = m.Driver();
    FProtocol = m.Protocolo();
    FServer = m.Servidor();
    FDatabase = m.Database();
    FRoleName = m.RoleName();
    FCharacterSet = m.CharacterSet();
    FSQLDialect = m.SQLDialect();
    FExtendedMetadata = m.ExtendedMetaData();
    FName = m.Nome();
    FPorta = m.Porta();
  });
}

void TConexaoQuarnelFireDac::ConnectionAddParams(db::Connection& aConnection) {
  RunGuarded(kClassName, QStringLiteral("ConnectionAddParams"), [&] {
    // The document database always opens as the privileged account ("GED", exact case).
    if (FSecao.contains(QLatin1String("GED"))) FUser = Settings::PrivilegedUser();
    // Drops parameters left by an earlier use of the same connection. As add skips empty values,
    // an old Port would otherwise survive a section that has none.
    aConnection.disconnect();
    aConnection.clearParams();
    auto add = [&](const char* aKey, const QString& aValue) {
      if (!aValue.isEmpty()) aConnection.addParam(QLatin1String(aKey) + u'=' + aValue);
    };
    add("RoleName", FRoleName);
    add("Server", FServer);
    add("CharacterSet", FCharacterSet);
    add("SQLDialect", FSQLDialect);
    add("Protocol", FProtocol);
    add("ExtendedMetadata", FExtendedMetadata);
    add("ConnectionName", FName);
    add("Port", FPorta);
    // Firebird lets only the database owner or an administrator switch off database triggers, so
    // the option is left out for ordinary users.
    if (FDesativarDataBaseTriggers && (SysUtils::SameText(FUser, Settings::AdminUser()) ||
                                       SysUtils::SameText(FUser, Settings::PrivilegedUser())))
      aConnection.addParam(QStringLiteral("IBAdvanced=no_db_triggers=1"));
    aConnection.setDriverId(FDriverID);
    aConnection.setDatabase(FDatabase);
  }, nullptr, kStepForm);
}

void TConexaoQuarnelFireDac::BuscarUsuario(db::Connection& aConnection) {
  RunGuarded(kClassName, QStringLiteral("BuscarUsuario"), [&] {
    db::Transaction transaction(&aConnection);
    db::Query query(&aConnection, &transaction);
    // Declared after query and transaction, so it is destroyed before them, on success and on a
    // throw alike. The rollback loses nothing, as this step only reads. Errors are swallowed
    // because an exception leaving a destructor would end the program.
    struct Closer {
      db::Query& q;
      db::Transaction& t;
      ~Closer() {
        try {
          q.close();
          if (t.active()) t.rollback();
        } catch (...) {
        }
      }
    } closer{query, transaction};
    if (transaction.active()) transaction.rollback();
    transaction.start();
    query.setSql(QStringLiteral("SELECT CODIGO, USERNAME, USER_BANCO, NOME, SENHA FROM USUARIOS "
                                "WHERE USER_BANCO = :USER_BANCO"));
    query.paramByName(QStringLiteral("USER_BANCO")).setAsString(FUser);
    query.open();
    if (query.isEmpty()) throw platform::Error(QStringLiteral("Usuário não encontrado: ") + FUser);
    FNomeCompleto = query.fieldByName(QStringLiteral("NOME")).asString();
    FSenhaCrypt = query.fieldByName(QStringLiteral("SENHA")).asString();
    FSenha = Scrambler::Crypt(QStringLiteral("D"), FSenhaCrypt, Scrambler::kUpperCasing);
  }, nullptr, kStepForm);
}

void TConexaoQuarnelFireDac::LogarFirebird(db::Connection& aConnection) {
  RunGuarded(kClassName, QStringLiteral("LogarFirebird"), [&] {
    TFirebirdUserSyncInput input;
    input.DriverId = FDriverID;
    input.Host = FServer;
    // An empty or non-numeric port gives 0, which ServiceLogin treats as no port given.
    input.Port = SysUtils::StrToIntDef(FPorta, 0);
    input.UserName = FUser;
    input.Password = FSenha;
    input.FullName = FNomeCompleto;
    input.GrantConnection = &aConnection;
    TFirebirdUserSync sync(TFirebirdUserSyncParams::PresetConexaoQuarnel());
    try {
      // With this preset only failed modifications are collected here; lookup, add and grant
      // failures are thrown. Run shows the text if the user's own login is then refused.
      FSyncFailures = sync.Run(input).Falhas;
    } catch (const TFirebirdUserSyncError& e) {
      // Since failed modifications are ignored by the preset, any step other than Localizar is a
      // failed add or grant.
      const QString separator = e.Step() == TFirebirdUserSyncError::TStep::Localizar
                                    ? QStringLiteral(": Localizar o Usuário Firebird : ")
                                    : QStringLiteral(": Adicionar o Usuário Firebird:");
      RaiseError(WrapText(kClassName, QStringLiteral("LogarFirebird"), e.message(), separator));
    }
  });
}
