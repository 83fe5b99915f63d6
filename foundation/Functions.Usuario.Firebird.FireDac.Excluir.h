/*
 * Declares a routine object whose setters store their value and return the object itself for
 * chaining, so they must be called before Executar, which uses the stored values.
 */
#pragma once
// Deletes a Firebird server user.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioFirebirdFireDacExcluir final : public TRoutine<iUsuarioFirebirdExcluir> {
public:
  static std::shared_ptr<iUsuarioFirebirdExcluir> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacExcluir(const QString& aUser);

  iUsuarioFirebirdExcluir& SetAdmUserName(const QString& aValue) override;
  iUsuarioFirebirdExcluir& SetAdmPassword(const QString& aValue) override;
  iUsuarioFirebirdExcluir& SetUserName(const QString& aValue) override;
  TResultUsuarioFirebirdExcluir Executar() override;

private:
  // Administrator login, handed to Params when Executar runs.
  QString FAdmUserName;
  QString FAdmPassword;  // never logged
  QString FUserName;
};
