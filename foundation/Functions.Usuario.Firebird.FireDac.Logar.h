#pragma once
// Brings a Firebird server user in step with an application user: looks it up, tests its
// login, corrects its password or adds it.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioFirebirdFireDacLogar final : public TRoutine<iUsuarioFirebirdLogar> {
public:
  static std::shared_ptr<iUsuarioFirebirdLogar> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacLogar(const QString& aUser);

  iUsuarioFirebirdLogar& SetAdmUserName(const QString& aValue) override;
  iUsuarioFirebirdLogar& SetAdmPassword(const QString& aValue) override;
  iUsuarioFirebirdLogar& SetUserName(const QString& aValue) override;
  iUsuarioFirebirdLogar& SetPassword(const QString& aValue) override;
  iUsuarioFirebirdLogar& SetNomeCompleto(const QString& aValue) override;
  TResultUsuarioFirebirdLogar Executar() override;

private:
  QString FAdmUserName;
  QString FAdmPassword;  // never logged
  QString FUserName;
  QString FPassword;  // never logged
  QString FNomeCompleto;
};
