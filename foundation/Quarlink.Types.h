#pragma once
// Kinds of the Quarlink connections. The name of a TTypeConnection value is its section in
// the connection settings file; the name of a TTypeDriver value is the platform's driver id.
#include "foundation/Quarlink.DataSet.Types.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

enum class TTypeConnection { Kelvar, Ged, Integracao, IntegracaoAgua, IntegracaoView, Protesto, Backup, WebService, Arquivo };

enum class TTypeDriver { FB, MSSQL, SQLite, ORA, PG, MySQL, ODBC };

// Before-connect handler of a connection; Sender is the connection that is connecting.
using TEvBeforeConnect = std::function<void(db::Connection& Sender)>;

// Value names as they are written ("Kelvar", "IntegracaoAgua", "FB", "MySQL", "tpFireDAC").
QString TypeConnectionName(TTypeConnection aValue);
QString TypeDriverName(TTypeDriver aValue);
QString TypeComponentName(TTypeComponent aValue);
QString TypeFieldsName(TTypeFields aValue);

// Value of a name, compared exactly; nullopt for an unknown name.
std::optional<TTypeConnection> TypeConnectionFromName(const QString& aName);
std::optional<TTypeDriver> TypeDriverFromName(const QString& aName);
std::optional<TTypeComponent> TypeComponentFromName(const QString& aName);
std::optional<TTypeFields> TypeFieldsFromName(const QString& aName);
