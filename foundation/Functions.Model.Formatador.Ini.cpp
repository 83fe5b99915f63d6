/*
 * Fills the settings object from one section of an opened ini file and stores the values as
 * unchecked text. The reader function goes through the public setters, so it needs no access to
 * the private fields. Conversion is left to the users of the object, for example the port, which
 * becomes a number only when the engine input is built.
 */
#include "foundation/Functions.Model.Formatador.Ini.h"

#include "foundation/IniFile.h"

void TFunctionsModelFormatadorIni::SetPath(const QString& aValue) { FPath = aValue; }
void TFunctionsModelFormatadorIni::SetServidor(const QString& aValue) { FServidor = aValue; }
void TFunctionsModelFormatadorIni::SetPorta(const QString& aValue) { FPorta = aValue; }
void TFunctionsModelFormatadorIni::SetDatabase(const QString& aValue) { FDatabase = aValue; }
void TFunctionsModelFormatadorIni::SetSenha(const QString& aValue) { FSenha = aValue; }
void TFunctionsModelFormatadorIni::SetUsuario(const QString& aValue) { FUsuario = aValue; }
void TFunctionsModelFormatadorIni::SetDriver(const QString& aValue) { FDriver = aValue; }
void TFunctionsModelFormatadorIni::SetSecao(const QString& aValue) { FSecao = aValue; }
void TFunctionsModelFormatadorIni::SetProtocolo(const QString& aValue) { FProtocolo = aValue; }
void TFunctionsModelFormatadorIni::SetCharacterSet(const QString& aValue) { FCharacterSet = aValue; }
void TFunctionsModelFormatadorIni::SetExtendedMetaData(const QString& aValue) { FExtendedMetaData = aValue; }
void TFunctionsModelFormatadorIni::SetRoleName(const QString& aValue) { FRoleName = aValue; }
void TFunctionsModelFormatadorIni::SetNome(const QString& aValue) { FNome = aValue; }
void TFunctionsModelFormatadorIni::SetSQLDialect(const QString& aValue) { FSQLDialect = aValue; }

// Sets ten of the fourteen fields. Path, Secao, Senha and Usuario keep what they held before, so
// the caller sets them itself if it needs them. Reusing an object is possible for the other ten,
// since a missing key overwrites the old value with an empty one.
void LerSecaoFormatadorIni(const IniFile& aIni, const QString& aSecao, TFunctionsModelFormatadorIni& aParams) {
  aParams.SetDriver(aIni.ReadString(aSecao, QStringLiteral("DriverID")));
  aParams.SetProtocolo(aIni.ReadString(aSecao, QStringLiteral("Protocol")));
  aParams.SetServidor(aIni.ReadString(aSecao, QStringLiteral("Server")));
  aParams.SetDatabase(aIni.ReadString(aSecao, QStringLiteral("Database")));
  aParams.SetRoleName(aIni.ReadString(aSecao, QStringLiteral("RoleName")));
  aParams.SetCharacterSet(aIni.ReadString(aSecao, QStringLiteral("CharacterSet")));
  aParams.SetSQLDialect(aIni.ReadString(aSecao, QStringLiteral("SQLDialect")));
  aParams.SetExtendedMetaData(aIni.ReadString(aSecao, QStringLiteral("ExtendedMetadata")));
  aParams.SetNome(aIni.ReadString(aSecao, QStringLiteral("Name")));
  // The key is spelled "Porta" in the file, while the connection parameter built from it is called
  // "Port".
  aParams.SetPorta(aIni.ReadString(aSecao, QStringLiteral("Porta")));
}
