/*
 * Checks that the enum values and their texts convert both ways. Two tables pair each connection
 * type and each driver with its exact name, and each loop runs a pair through the Name function
 * and back through the FromName function. Component and field types get one check each. A name
 * that matches nothing must give a result that tests false.
 */
#include "foundation/Quarlink.Types.h"

#include <gtest/gtest.h>

namespace {

TEST(QuarlinkTypes, NamesAreTheSectionsAndDriverIds) {
  const std::pair<TTypeConnection, const char*> connections[] = {
      {TTypeConnection::Kelvar, "Kelvar"},         {TTypeConnection::Ged, "Ged"},
      {TTypeConnection::Integracao, "Integracao"}, {TTypeConnection::IntegracaoAgua, "IntegracaoAgua"},
      {TTypeConnection::IntegracaoView, "IntegracaoView"}, {TTypeConnection::Protesto, "Protesto"},
      {TTypeConnection::Backup, "Backup"},         {TTypeConnection::WebService, "WebService"},
      {TTypeConnection::Arquivo, "Arquivo"},
  };
  for (const auto& [value, name] : connections) {
    EXPECT_EQ(TypeConnectionName(value), QLatin1String(name));
    EXPECT_EQ(TypeConnectionFromName(QLatin1String(name)), value);
  }
  const std::pair<TTypeDriver, const char*> drivers[] = {
      {TTypeDriver::FB, "FB"}, {TTypeDriver::MSSQL, "MSSQL"}, {TTypeDriver::SQLite, "SQLite"}, {TTypeDriver::ORA, "ORA"},
      {TTypeDriver::PG, "PG"}, {TTypeDriver::MySQL, "MySQL"}, {TTypeDriver::ODBC, "ODBC"},
  };
  // The spelling counts in both directions: "MySQL" is found, while "MySql", which differs in one
  // letter's case, is refused at the end of the test.
  for (const auto& [value, name] : drivers) {
    EXPECT_EQ(TypeDriverName(value), QLatin1String(name));
    EXPECT_EQ(TypeDriverFromName(QLatin1String(name)), value);
  }
  EXPECT_EQ(TypeComponentName(TTypeComponent::tpNative), QStringLiteral("tpNative"));
  EXPECT_EQ(TypeFieldsFromName(QStringLiteral("Param")), TTypeFields::Param);
  EXPECT_FALSE(TypeConnectionFromName(QStringLiteral("kelvar")));  // exact names
  EXPECT_FALSE(TypeDriverFromName(QStringLiteral("MySql")));
}

}  // namespace
