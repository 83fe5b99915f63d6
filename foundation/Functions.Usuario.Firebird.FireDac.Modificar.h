/*
 * Declares the password routine: the setters store the administrator login, the user name and the
 * new password, and return the object for chaining until Executar is called.
 */
#pragma once
// Sets a Firebird server user's password.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioFirebirdFireDacModificar final : public TRoutine<iUsuarioFirebirdModificar> {
public:
  static std::shared_ptr<iUsuarioFirebirdModificar> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacModificar(const QString& aUser);

  iUsuarioFirebirdModificar& SetAdmUserName(const QString& aValue) override;
  iUsuarioFirebirdModificar& SetAdmPassword(const QString& aValue) override;
  iUsuarioFirebirdModificar& SetUserName(const QString& aValue) override;
  iUsuarioFirebirdModificar& SetPassword(const QString& aValue) override;
  TResultUsuarioFirebirdModificar Executar() override;

private:
  QString FAdmUserName;
  QString FAdmPassword;  // never logged
  // Must be non-empty when Executar runs, as must FPassword.
  QString FUserName;
  // The new password for FUserName, not the one used to log in as administrator.
  QString FPassword;  // never logged
};
