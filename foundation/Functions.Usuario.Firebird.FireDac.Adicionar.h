/*
 * Declares the adding routine as a public interface over a private run frame. Setters store the
 * values, and Executar turns them into engine parameters and a result record.
 */
#pragma once
// Adds a Firebird server user and grants it the role of the application users.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

// TRoutineFrame is inherited privately: Run, FMsg and FUser serve the implementation but cannot be
// reached by users of the class.
class TFunctionsUsuarioFirebirdFireDacAdicionar final : public iUsuarioFirebirdAdicionar, private TRoutineFrame {
public:
  static std::shared_ptr<iUsuarioFirebirdAdicionar> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacAdicionar(const QString& aUser);

  iUsuarioFirebirdAdicionar& SetAdmUserName(const QString& aValue) override;
  iUsuarioFirebirdAdicionar& SetAdmPassword(const QString& aValue) override;
  iUsuarioFirebirdAdicionar& SetUserName(const QString& aValue) override;
  iUsuarioFirebirdAdicionar& SetPassword(const QString& aValue) override;
  iUsuarioFirebirdAdicionar& SetNomeCompleto(const QString& aValue) override;
  iUsuarioFirebirdAdicionar& SetNameFirst(const QString& aValue) override;
  iUsuarioFirebirdAdicionar& SetNameMiddle(const QString& aValue) override;
  iUsuarioFirebirdAdicionar& SetNameLast(const QString& aValue) override;
  TResultUsuarioFirebirdAdicionar Executar() override;

private:
  // May be empty, like the administrator password: defaults then apply. FUserName and FPassword
  // must be filled before Executar.
  QString FAdmUserName;
  QString FAdmPassword;  // never logged
  QString FUserName;
  QString FPassword;  // never logged
  QString FNomeCompleto;
  QString FNameFirst;
  QString FNameMiddle;
  QString FNameLast;
};
