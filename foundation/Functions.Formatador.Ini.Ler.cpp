/*
 * Reads one section of the connection settings file into a parameter object. The setters store the
 * section and path, and Executar fills in defaults for whatever is empty, checks the file and then
 * loads the values.
 */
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
        // The defaults are stored in the fields, so later runs of this object keep the same
        // section and path.
        if (FSecao.isEmpty()) FSecao = QStringLiteral("Kelvar");
        // The file is looked up without regard to case, as on the suite's Windows servers.
        if (FLocal.isEmpty()) FLocal = Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("formatador.ini"));
        if (!QFileInfo(FLocal).isFile())
          RaiseError(QStringLiteral("Arquivo Formatador.ini não encontrado na local:") + SysUtils::CRLF + FLocal);
        // Created after the file check, so a missing file leaves the caller's empty pointer empty.
        if (!aParams) aParams = std::make_unique<TFunctionsModelFormatadorIni>();
        const IniFile ini(FLocal);
        LerSecaoFormatadorIni(ini, FSecao, *aParams);
        return true;
      },
      QStringLiteral("."));
}
