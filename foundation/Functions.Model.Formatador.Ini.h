#pragma once
// Values of one section of the connection settings file (formatador.ini). A plain object:
// its creator owns it.
#include <QString>

class IniFile;

class TFunctionsModelFormatadorIni {
public:
  const QString& Path() const { return FPath; }
  const QString& Servidor() const { return FServidor; }
  const QString& Porta() const { return FPorta; }
  const QString& Database() const { return FDatabase; }
  const QString& Senha() const { return FSenha; }
  const QString& Usuario() const { return FUsuario; }
  const QString& Driver() const { return FDriver; }
  const QString& Secao() const { return FSecao; }
  const QString& Protocolo() const { return FProtocolo; }
  const QString& CharacterSet() const { return FCharacterSet; }
  const QString& ExtendedMetaData() const { return FExtendedMetaData; }
  const QString& RoleName() const { return FRoleName; }
  const QString& Nome() const { return FNome; }
  const QString& SQLDialect() const { return FSQLDialect; }

  void SetPath(const QString& aValue);
  void SetServidor(const QString& aValue);
  void SetPorta(const QString& aValue);
  void SetDatabase(const QString& aValue);
  void SetSenha(const QString& aValue);
  void SetUsuario(const QString& aValue);
  void SetDriver(const QString& aValue);
  void SetSecao(const QString& aValue);
  void SetProtocolo(const QString& aValue);
  void SetCharacterSet(const QString& aValue);
  void SetExtendedMetaData(const QString& aValue);
  void SetRoleName(const QString& aValue);
  void SetNome(const QString& aValue);
  void SetSQLDialect(const QString& aValue);

private:
  QString FPath;
  QString FServidor;
  QString FPorta;
  QString FDatabase;
  QString FSenha;
  QString FUsuario;
  QString FDriver;
  QString FSecao;
  QString FProtocolo;
  QString FCharacterSet;
  QString FExtendedMetaData;
  QString FRoleName;
  QString FNome;
  QString FSQLDialect;
};

// Reads the ten keys of one section (DriverID, Protocol, Server, Database, RoleName,
// CharacterSet, SQLDialect, ExtendedMetadata, Name, Porta) into aParams; a missing key reads
// as empty. The one place that knows the file's key names.
void LerSecaoFormatadorIni(const IniFile& aIni, const QString& aSecao, TFunctionsModelFormatadorIni& aParams);
