/*
 * Declares the listing routine: chained setters for the administrator login, and an Executar that
 * answers through both its result and a table passed by reference.
 */
#pragma once
// Lists the Firebird server's users into a memory table.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioFirebirdFireDacListar final : public TRoutine<iUsuarioFirebirdListar> {
public:
  static std::shared_ptr<iUsuarioFirebirdListar> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacListar(const QString& aUser);

  iUsuarioFirebirdListar& SetAdmUserName(const QString& aValue) override;
  iUsuarioFirebirdListar& SetAdmPassword(const QString& aValue) override;
  // aMemTable is left untouched when the listing fails before PreencherUsuarios.
  TResultUsuarioFirebirdListar Executar(std::shared_ptr<db::MemTable>& aMemTable) override;

private:
  QString FAdmUserName;
  QString FAdmPassword;  // never logged
};
