/*
 * Checks that TConexao turns one section of an INI file into connection parameters, and that it
 * can write server, database and port back. Construction needs an existing file, and Conectar only
 * prepares the connection, so no server is needed here.
 */
#include "foundation/UConexao.h"

#include "tests/foundation/ConexaoTestEnv.h"
#include "tests/support/FakeMessageBox.h"

#include "foundation/IniFile.h"

namespace {

TEST(Conexao, MissingFileIsRefused) {
  try {
    // The temporary is built only for its constructor, which has to throw by itself.
    TConexao(testsupport::tempDir(QStringLiteral("uconexao")) + QStringLiteral("/formatador.ini"), QStringLiteral("Kelvar"));
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Arquivo INI para configuração não encontrado.\r\n Aplicação será finalizada."));
  }
}

TEST(Conexao, PreparesTheConnectionWithEveryParameter) {
  const QString path = testsupport::tempDir(QStringLiteral("uconexao")) + QStringLiteral("/formatador.ini");
  conntest::writeFile(path, QStringLiteral("[Kelvar]\r\nDriverID=FB\r\nServer=srv\r\nDatabase=/d/x.fdb\r\nPorta=3051\r\n"));
  TConexao conexao(path, QStringLiteral("Kelvar"));
  db::Connection c;
  conexao.Conectar(c, QStringLiteral("JOAO"), QStringLiteral("pw"));
  EXPECT_FALSE(c.connected());
  // The comparison includes order. Keys absent from the file still appear with an empty value,
  // Porta comes out as Port, and DriverID goes to the driver id instead of the list.
  EXPECT_EQ(c.params(), (QStringList{"RoleName=", "Server=srv", "CharacterSet=", "SQLDialect=", "Protocol=",
                                     "ExtendedMetadata=", "ConnectionName=", "Port=3051", "MonitorBy=FlatFile",
                                     "Database=/d/x.fdb", "User_Name=JOAO", "Password=pw"}));
  EXPECT_EQ(c.driverId(), QStringLiteral("FB"));
}

TEST(Conexao, GravaINIWritesNoLogin) {
  const QString path = testsupport::tempDir(QStringLiteral("uconexao")) + QStringLiteral("/formatador.ini");
  conntest::writeFile(path, QStringLiteral("[Kelvar]\r\nDriverID=FB\r\n"));
  TConexao(path, QStringLiteral("Kelvar")).GravaINI(QStringLiteral("srv2"), QStringLiteral("/d/y.fdb"), 3052);
  const IniFile ini(path);
  // DriverID was there before and stays first; the new keys follow it, and none of them holds a
  // user or password.
  EXPECT_EQ(ini.ReadSection(QStringLiteral("Kelvar")), (QStringList{"DriverID", "Database", "Servidor", "Porta"}));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Kelvar"), QStringLiteral("Porta")), QStringLiteral("3052"));
}

}  // namespace
