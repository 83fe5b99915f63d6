#pragma once
// Fixed-login builder: connects a connection to a section of formatador.ini as the given
// login, without user lookup or server-user step.
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

class iFunctionsConexaoFireDac {
public:
  virtual ~iFunctionsConexaoFireDac() = default;
  virtual iFunctionsConexaoFireDac& setUserName(const QString& aValue) = 0;
  virtual iFunctionsConexaoFireDac& setPassword(const QString& aValue) = 0;
  virtual iFunctionsConexaoFireDac& setSecao(const QString& aValue) = 0;
  virtual iFunctionsConexaoFireDac& setSecaoKelvar() = 0;
  virtual iFunctionsConexaoFireDac& setSecaoGED() = 0;
  // Connects aConnection (created when empty); returns an empty text.
  virtual QString Executar(std::shared_ptr<db::Connection>& aConnection) = 0;
  virtual QString Executar(std::unique_ptr<db::Connection>& aConnection) = 0;
};

class TFunctionsConexaoFireDac final : public iFunctionsConexaoFireDac {
public:
  // The user argument is ignored: the object starts with the privileged account.
  static std::shared_ptr<iFunctionsConexaoFireDac> New(const QString& aUser);
  TFunctionsConexaoFireDac();

  iFunctionsConexaoFireDac& setUserName(const QString& aValue) override;
  iFunctionsConexaoFireDac& setPassword(const QString& aValue) override;
  iFunctionsConexaoFireDac& setSecao(const QString& aValue) override;
  iFunctionsConexaoFireDac& setSecaoKelvar() override;
  iFunctionsConexaoFireDac& setSecaoGED() override;
  QString Executar(std::shared_ptr<db::Connection>& aConnection) override;
  QString Executar(std::unique_ptr<db::Connection>& aConnection) override;
  // Not part of the interface.
  TFunctionsConexaoFireDac& setLocalFormatadorIni(const QString& aValue);

private:
  void Run(db::Connection& aConnection);

  QString FUserName;
  QString FPassword;  // never logged
  QString FSecao = QStringLiteral("Kelvar");
  QString FLocalFormatadorIni;
};
