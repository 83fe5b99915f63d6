/*
 * Declares the lookup routine: the setters store the administrator login and the name to look for,
 * and Executar uses them for one lookup per call.
 */
#pragma once
// Looks a Firebird server user up.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioFirebirdFireDacLocalizar final : public TRoutine<iUsuarioFirebirdLocalizar> {
public:
  static std::shared_ptr<iUsuarioFirebirdLocalizar> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacLocalizar(const QString& aUser);

  // Returns the interface, so further setters and Executar can be chained.
  iUsuarioFirebirdLocalizar& SetAdmUserName(const QString& aValue) override;
  iUsuarioFirebirdLocalizar& SetAdmPassword(const QString& aValue) override;
  iUsuarioFirebirdLocalizar& SetUserName(const QString& aValue) override;
  TResultUsuarioFirebirdLocalizar Executar() override;

private:
  QString FAdmUserName;
  QString FAdmPassword;  // never logged
  QString FUserName;
};
