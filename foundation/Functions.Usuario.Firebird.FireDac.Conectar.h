/*
 * Declares the login test, which needs only two values and, through TRoutine, implements the
 * event-carrying interface. The user given to New is the one the settings are read as, not the one
 * tested.
 */
#pragma once
// Tests a Firebird server user's own login.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioFirebirdFireDacConectar final : public TRoutine<iUsuarioFirebirdConectar> {
public:
  static std::shared_ptr<iUsuarioFirebirdConectar> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacConectar(const QString& aUser);

  iUsuarioFirebirdConectar& SetUserName(const QString& aValue) override;
  iUsuarioFirebirdConectar& SetPassword(const QString& aValue) override;
  TResultUsuarioFirebirdConectar Executar() override;

private:
  // The server account being tested; must not be empty when Executar runs.
  QString FUserName;
  QString FPassword;  // never logged
};
