#pragma once
// What the single server-user routines share: the administrator login of a run, the section
// Kelvar of formatador.ini, the engine input and the privileged connection of the grant.
#include "foundation/Firebird.Usuario.Sync.h"
#include "foundation/Functions.Model.Formatador.Ini.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"

#include <QList>
#include <QString>
#include <memory>

namespace UsuarioFirebird {

inline const QString kSetUserName = QStringLiteral("Parâmetro \"SetUserName\" é obrigatório.");
inline const QString kSetPassword = QStringLiteral("Parâmetro \"SetPassword\" é obrigatório.");
inline const QString kSetNomeCompleto = QStringLiteral("Parâmetro \"SetNomeCompleto\" é obrigatório.");

// The routines' preset with the administrator of a run: an empty name is the administrator
// account; an empty password is the first administrator password. The first password is
// followed by the second one; any other password set explicitly is tried alone.
TFirebirdUserSyncParams Params(const QString& aAdmUserName, const QString& aAdmPassword);
// Whether the run has a second attempt (then its failure is raised, else it is only a result).
bool TemSegundaTentativa(const TFirebirdUserSyncParams& aParams);

// Section Kelvar of the settings file, read as aUser (null when the reader says False).
std::unique_ptr<TFunctionsModelFormatadorIni> LerKelvar(const QString& aUser);

// Engine input on the section's server (host and port of the section).
TFirebirdUserSyncInput Input(const TFunctionsModelFormatadorIni& aIni, const QString& aUserName,
                             const QString& aPassword, const QString& aNomeCompleto = {});

// Connection to the section's database as the privileged account (all parameters of the
// section, also when empty), connected.
std::unique_ptr<db::Connection> ConectarPrivilegiado(const TFunctionsModelFormatadorIni& aIni);

// The server's users as a table (USER_NAME, FIRST_NAME, MIDDLE_NAME, LAST_NAME, USER_ID,
// GROUP_ID, ADMIN), opened; aTable is created when empty, its structure replaced otherwise.
void PreencherUsuarios(const QList<db::FbServerUser>& aUsers, std::shared_ptr<db::MemTable>& aTable);

}  // namespace UsuarioFirebird
