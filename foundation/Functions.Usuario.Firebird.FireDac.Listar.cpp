/*
 * Reads the user list of the Firebird server and copies it into the caller's memory table.
 * Executar builds the connection parameters from the administrator setters, calls List and passes
 * the rows to PreencherUsuarios.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Listar.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioFirebirdListar> TFunctionsUsuarioFirebirdFireDacListar::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacListar>(aUser);
}

TFunctionsUsuarioFirebirdFireDacListar::TFunctionsUsuarioFirebirdFireDacListar(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioFirebirdFireDacListar"), aUser) {}

iUsuarioFirebirdListar& TFunctionsUsuarioFirebirdFireDacListar::SetAdmUserName(const QString& aValue) {
  FAdmUserName = aValue;
  return *this;
}

iUsuarioFirebirdListar& TFunctionsUsuarioFirebirdFireDacListar::SetAdmPassword(const QString& aValue) {
  FAdmPassword = aValue;
  return *this;
}

TResultUsuarioFirebirdListar TFunctionsUsuarioFirebirdFireDacListar::Executar(std::shared_ptr<db::MemTable>& aMemTable) {
  using namespace UsuarioFirebird;
  TResultUsuarioFirebirdListar result;
  FMsg.clear();
  Run(QStringLiteral("Executar"), [&] {
    const std::unique_ptr<TFunctionsModelFormatadorIni> ini = LerKelvar(FUser);
    if (!ini) return;
    const TFirebirdUserSyncParams params = Params(FAdmUserName, FAdmPassword);
    TFirebirdUserSync sync(params);
    // Declared outside the try so that the table is filled after it; an error while filling is not
    // caught by the handler below.
    QList<db::FbServerUser> users;
    try {
      users = sync.List(Input(*ini, QString(), QString()));
    } catch (const platform::Error& e) {
      // The error is rethrown when TemSegundaTentativa holds for these parameters; otherwise its
      // text becomes Msg and the table is not filled.
      if (TemSegundaTentativa(params)) throw;
      FMsg = e.message();
      return;
    }
    PreencherUsuarios(users, aMemTable);
    result.Listou = aMemTable->active();
  });
  result.Msg = FMsg;
  return result;
}
