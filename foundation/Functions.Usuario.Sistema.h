#pragma once
// An application user's database login (from USUARIOS), with its Firebird server user brought
// in step.
#include "foundation/Functions.Interfaces.h"
#include "foundation/Routine.h"
#include "platform/db/MemTable.h"

#include <QString>
#include <memory>

class TFunctionsUsuarioSistema final : public TRoutine<iUsuarioSistema> {
public:
  static std::shared_ptr<iUsuarioSistema> New(const QString& aUser);
  explicit TFunctionsUsuarioSistema(const QString& aUser);

  iUsuarioSistema& SetUserBanco(const QString& aValue) override;
  TResultUsuarioSistema Executar() override;

private:
  void LocUsuario();

  QString FUserBanco;
  db::MemTable FDataSetUsuarios;
};
