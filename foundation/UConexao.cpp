/*
 * Loads one INI section into text fields and turns them into the parameters of a connection that
 * the caller then opens. The constructor settles file and section. Conectar runs LeINI itself on
 * each call, so an edit of the file takes effect at the next Conectar without a new object.
 */
#include "foundation/UConexao.h"

#include "foundation/Functions.Model.Formatador.Ini.h"
#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>

TConexao::TConexao(const QString& Path, const QString& Secao) {
  // isFile() is false for a folder too, so a path naming one is refused like a missing file.
  if (Path.isEmpty() || !QFileInfo(Path).isFile())
    throw platform::Error(QStringLiteral("Arquivo INI para configuração não encontrado.") + SysUtils::CRLF +
                          QStringLiteral(" Aplicação será finalizada."));
  FPath = Path;
  FSecao = Secao;
}

void TConexao::LeINI() {
  const IniFile ini(FPath);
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
}

// Changes the file only: Server(), Database() and Porta() keep their old values until LeINI runs
// again.
void TConexao::GravaINI(const QString& Servidor, const QString& Banco, int Porta) {
  IniFile ini(FPath);
  ini.WriteString(FSecao, QStringLiteral("Database"), Banco);
  ini.WriteString(FSecao, QStringLiteral("Servidor"), Servidor);
  ini.WriteInteger(FSecao, QStringLiteral("Porta"), Porta);
  ini.UpdateFile();
}

void TConexao::Conectar(db::Connection& Conexao, const QString& strUsuario, const QString& StrSenha) {
  try {
    LeINI();
    // The caller may hand over a connection still open under another login, so it is closed and
    // its old parameters dropped before new ones are added.
    Conexao.disconnect();
    Conexao.clearParams();
    Conexao.addParam(QStringLiteral("RoleName=") + FRoleName);
    Conexao.addParam(QStringLiteral("Server=") + FServer);
    Conexao.addParam(QStringLiteral("CharacterSet=") + FCharacterSet);
    Conexao.addParam(QStringLiteral("SQLDialect=") + FSQLDialect);
    Conexao.addParam(QStringLiteral("Protocol=") + FProtocol);
    Conexao.addParam(QStringLiteral("ExtendedMetadata=") + FExtendedMetadata);
    Conexao.addParam(QStringLiteral("ConnectionName=") + FName);
    // Added even when the section gives no port; TdtmConexao reads this parameter back and treats
    // blank text as "no port".
    Conexao.addParam(QStringLiteral("Port=") + FPorta);
    Conexao.addParam(QStringLiteral("MonitorBy=FlatFile"));
    Conexao.setDriverId(FDriverID);
    Conexao.setDatabase(FDatabase);
    Conexao.setUserName(strUsuario);
    Conexao.setPassword(StrSenha);
  } catch (const platform::Error& e) {
    // Without an application name the box is titled with the executable's name.
    const QString title = QCoreApplication::applicationName().isEmpty() ? Paths::ExecutableName()
                                                                       : QCoreApplication::applicationName();
    platform::ShowMessageBox(platform::MessageKind::Information, title,
                             QStringLiteral("Erro ao carregar parâmetros de conexão!") + SysUtils::CRLF + e.message(),
                             platform::MessageButtons::Ok);
  }
}
