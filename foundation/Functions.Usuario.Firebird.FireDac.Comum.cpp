/*
 * Turns the settings section and the caller's values into what the engine needs. LerKelvar
 * supplies the section; Input and ConectarPrivilegiado both build on it, so the user operation and
 * the grant address the same server. Params settles which administrator passwords a run may try,
 * and TemSegundaTentativa reads that decision back. PreencherUsuarios stands apart and copies a
 * user list into a memory table.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"

#include "foundation/Functions.Controller.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"

namespace UsuarioFirebird {

TFirebirdUserSyncParams Params(const QString& aAdmUserName, const QString& aAdmPassword) {
  TFirebirdUserSyncParams p = TFirebirdUserSyncParams::PresetUsuarioFirebird();
  if (!aAdmUserName.isEmpty()) p.AdminUserName = aAdmUserName;
  const QString first = Settings::AdminPassword1();
  const QString password = aAdmPassword.isEmpty() ? first : aAdmPassword;
  // An empty argument has already become the first password, so it compares equal and the preset's
  // list stays. The same holds when the caller passes the first password explicitly. Another value
  // replaces the list, leaving one entry, and TemSegundaTentativa then returns false.
  if (password != first) {
    p.AdminPasswords = {password};
    p.AdminPasswordKeys.clear();
  }
  return p;
}

bool TemSegundaTentativa(const TFirebirdUserSyncParams& aParams) { return aParams.AdminPasswords.size() > 1; }

std::unique_ptr<TFunctionsModelFormatadorIni> LerKelvar(const QString& aUser) {
  std::unique_ptr<TFunctionsModelFormatadorIni> ini;
  // Executar fills the unique_ptr by reference, and ownership passes on to the caller. The
  // temporaries of the chain live until the condition has been evaluated.
  if (!TFunctionsController::New(aUser)->FormatadorIniLer()->SetSecao(QStringLiteral("Kelvar")).Executar(ini))
    return nullptr;
  return ini;
}

TFirebirdUserSyncInput Input(const TFunctionsModelFormatadorIni& aIni, const QString& aUserName,
                             const QString& aPassword, const QString& aNomeCompleto) {
  TFirebirdUserSyncInput input;
  input.DriverId = aIni.Driver();
  input.Host = aIni.Servidor();
  // The section's port: a service on another port would be another server.
  input.Port = SysUtils::StrToIntDef(aIni.Porta(), 0);
  input.UserName = aUserName;
  input.Password = aPassword;
  input.FullName = aNomeCompleto;
  return input;
}

std::unique_ptr<db::Connection> ConectarPrivilegiado(const TFunctionsModelFormatadorIni& aIni) {
  auto c = std::make_unique<db::Connection>();
  c->addParam(QStringLiteral("RoleName=") + aIni.RoleName());
  c->addParam(QStringLiteral("Server=") + aIni.Servidor());
  c->addParam(QStringLiteral("CharacterSet=") + aIni.CharacterSet());
  c->addParam(QStringLiteral("SQLDialect=") + aIni.SQLDialect());
  c->addParam(QStringLiteral("Protocol=") + aIni.Protocolo());
  c->addParam(QStringLiteral("ExtendedMetadata=") + aIni.ExtendedMetaData());
  c->addParam(QStringLiteral("ConnectionName=") + aIni.Nome());
  // Passed on as the section's text, without the conversion that Input applies.
  c->addParam(QStringLiteral("Port=") + aIni.Porta());
  c->setDriverId(aIni.Driver());
  c->setDatabase(aIni.Database());
  c->setUserName(Settings::PrivilegedUser());
  c->setPassword(Settings::PrivilegedPassword());
  // If connecting throws, the unique_ptr releases the connection object.
  c->connect();
  return c;
}

void PreencherUsuarios(const QList<db::FbServerUser>& aUsers, std::shared_ptr<db::MemTable>& aTable) {
  if (!aTable) aTable = std::make_shared<db::MemTable>();
  // The structure is replaced only while the table is closed. A table passed in is reused, so
  // other holders of the pointer see the new contents.
  aTable->close();
  aTable->fieldDefs().clear();
  aTable->fieldDefs() = {
      db::FieldDef{QStringLiteral("USER_NAME"), db::FieldType::String, 63},
      db::FieldDef{QStringLiteral("FIRST_NAME"), db::FieldType::String, 32},
      db::FieldDef{QStringLiteral("MIDDLE_NAME"), db::FieldType::String, 32},
      db::FieldDef{QStringLiteral("LAST_NAME"), db::FieldType::String, 32},
      db::FieldDef{QStringLiteral("USER_ID"), db::FieldType::Integer},
      db::FieldDef{QStringLiteral("GROUP_ID"), db::FieldType::Integer},
      db::FieldDef{QStringLiteral("ADMIN"), db::FieldType::Boolean},
  };
  aTable->createDataSet();
  for (const db::FbServerUser& u : aUsers) {
    aTable->append();
    // The field numbers follow the order of the definitions above, 0 for USER_NAME up to 6 for
    // ADMIN; reorder both together or values land in the wrong column.
    aTable->field(0).setAsString(u.userName);
    aTable->field(1).setAsString(u.firstName);
    aTable->field(2).setAsString(u.middleName);
    aTable->field(3).setAsString(u.lastName);
    aTable->field(4).setAsInteger(u.userId);
    aTable->field(5).setAsInteger(u.groupId);
    aTable->field(6).setAsBoolean(u.admin);
    aTable->post();
  }
  // Appending leaves the cursor on the last user, so readers are put back at the start.
  aTable->first();
}

}  // namespace UsuarioFirebird
