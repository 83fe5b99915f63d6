#include "foundation/Functions.Formatador.Ini.Ler.h"

#include "foundation/IniFile.h"
#include "foundation/Paths.h"

#include <QFileInfo>

std::shared_ptr<iFormatadorIniLer> TFunctionsFormatadorIniLer::New(const QString& aUser) {
  return std::make_shared<TFunctionsFormatadorIniLer>(aUser);
}

TFunctionsFormatadorIniLer::TFunctionsFormatadorIniLer(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsFormatadorIniLer"), aUser) {}

iFormatadorIniLer& TFunctionsFormatadorIniLer::SetSecao(const QString& aValue) {
  FSecao = aValue;
  return *this;
}

iFormatadorIniLer& TFunctionsFormatadorIniLer::SetLocal(const QString& aValue) {
  FLocal = aValue;
  return *this;
}

bool TFunctionsFormatadorIniLer::Executar(std::unique_ptr<TFunctionsModelFormatadorIni>& aParams) {
  return Run(
      QStringLiteral("Executar"),
      [&] {
        if (FSecao.isEmpty()) FSecao = QStringLiteral("Kelvar");
        // The file is looked up without regard to case, as on the suite's Windows servers.
        if (FLocal.isEmpty()) FLocal = Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("formatador.ini"));
        if (!QFileInfo(FLocal).isFile())
          RaiseError(QStringLiteral("Arquivo Formatador.ini não encontrado na local:") + SysUtils::CRLF + FLocal);
        if (!aParams) aParams = std::make_unique<TFunctionsModelFormatadorIni>();
        const IniFile ini(FLocal);
        aParams->SetDriver(ini.ReadString(FSecao, QStringLiteral("DriverID")));
        aParams->SetProtocolo(ini.ReadString(FSecao, QStringLiteral("Protocol")));
        aParams->SetServidor(ini.ReadString(FSecao, QStringLiteral("Server")));
        aParams->SetDatabase(ini.ReadString(FSecao, QStringLiteral("Database")));
        aParams->SetRoleName(ini.ReadString(FSecao, QStringLiteral("RoleName")));
        aParams->SetCharacterSet(ini.ReadString(FSecao, QStringLiteral("CharacterSet")));
        aParams->SetSQLDialect(ini.ReadString(FSecao, QStringLiteral("SQLDialect")));
        aParams->SetExtendedMetaData(ini.ReadString(FSecao, QStringLiteral("ExtendedMetadata")));
        aParams->SetNome(ini.ReadString(FSecao, QStringLiteral("Name")));
        aParams->SetPorta(ini.ReadString(FSecao, QStringLiteral("Porta")));
        return true;
      },
      QStringLiteral("."));
}
