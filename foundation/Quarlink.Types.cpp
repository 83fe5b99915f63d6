/*
 * Converts four enumerations to their names and back. Each has one constant table of value and
 * name pairs, and both directions search that same table, so they cannot drift apart. An unlisted
 * value gives an empty string, and an unknown name gives nullopt.
 */
#include "foundation/Quarlink.Types.h"

#include <array>
#include <utility>

namespace {

// A linear search that returns the first match; the tables have nine entries at most.
template <typename E, size_t N>
QString nameOf(const std::array<std::pair<E, const char*>, N>& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return QString::fromLatin1(name);
  return {};
}

template <typename E, size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, const char*>, N>& table, const QString& name) {
  // The comparison is exact and case-sensitive: "PG" gives TTypeDriver::PG, while "pg" or "PG "
  // gives nullopt.
  for (const auto& [v, n] : table)
    if (name == QLatin1String(n)) return v;
  return std::nullopt;
}

// A new enumerator needs an entry here and a larger array size. Too small a size does not compile,
// while too large a one adds a trailing pair with a null name.
constexpr std::array<std::pair<TTypeConnection, const char*>, 9> kConnections{{
    {TTypeConnection::Kelvar, "Kelvar"},
    {TTypeConnection::Ged, "Ged"},
    {TTypeConnection::Integracao, "Integracao"},
    {TTypeConnection::IntegracaoAgua, "IntegracaoAgua"},
    {TTypeConnection::IntegracaoView, "IntegracaoView"},
    {TTypeConnection::Protesto, "Protesto"},
    {TTypeConnection::Backup, "Backup"},
    {TTypeConnection::WebService, "WebService"},
    {TTypeConnection::Arquivo, "Arquivo"},
}};

constexpr std::array<std::pair<TTypeDriver, const char*>, 7> kDrivers{{
    {TTypeDriver::FB, "FB"},
    {TTypeDriver::MSSQL, "MSSQL"},
    {TTypeDriver::SQLite, "SQLite"},
    {TTypeDriver::ORA, "ORA"},
    {TTypeDriver::PG, "PG"},
    {TTypeDriver::MySQL, "MySQL"},
    {TTypeDriver::ODBC, "ODBC"},
}};

// A name listed here need not have an implementation: tpNative converts both ways, yet
// TQuarDataset returns nullptr for it.
constexpr std::array<std::pair<TTypeComponent, const char*>, 3> kComponents{{
    {TTypeComponent::tpFireDAC, "tpFireDAC"},
    {TTypeComponent::tpInterBase, "tpInterBase"},
    {TTypeComponent::tpNative, "tpNative"},
}};

constexpr std::array<std::pair<TTypeFields, const char*>, 2> kFields{{
    {TTypeFields::Field, "Field"},
    {TTypeFields::Param, "Param"},
}};

}  // namespace

QString TypeConnectionName(TTypeConnection aValue) { return nameOf(kConnections, aValue); }
QString TypeDriverName(TTypeDriver aValue) { return nameOf(kDrivers, aValue); }
QString TypeComponentName(TTypeComponent aValue) { return nameOf(kComponents, aValue); }
QString TypeFieldsName(TTypeFields aValue) { return nameOf(kFields, aValue); }

std::optional<TTypeConnection> TypeConnectionFromName(const QString& aName) { return valueOf(kConnections, aName); }
std::optional<TTypeDriver> TypeDriverFromName(const QString& aName) { return valueOf(kDrivers, aName); }
std::optional<TTypeComponent> TypeComponentFromName(const QString& aName) { return valueOf(kComponents, aName); }
std::optional<TTypeFields> TypeFieldsFromName(const QString& aName) { return valueOf(kFields, aName); }
