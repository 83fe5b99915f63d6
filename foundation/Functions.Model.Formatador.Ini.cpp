#include "foundation/Functions.Model.Formatador.Ini.h"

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
