#pragma once
// Brings the Firebird server user of an application user in step, given only its database
// user name: name and password come from USUARIOS.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"
#include "platform/db/MemTable.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioFirebirdFireDacLogarDireto final : public TRoutine<iUsuarioFirebirdLogarDireto> {
public:
  static std::shared_ptr<iUsuarioFirebirdLogarDireto> New(const QString& aUser);
  explicit TFunctionsUsuarioFirebirdFireDacLogarDireto(const QString& aUser);

  iUsuarioFirebirdLogarDireto& SetUserName(const QString& aValue) override;
  TResultUsuarioFirebirdLogarDireto Executar() override;

private:
  QString FUserName;
  db::MemTable FDataSetUsuarios;
};
