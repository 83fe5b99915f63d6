/*
 * Removes one user from the Firebird server through TFirebirdUserSync. The setters collect the
 * administrator login and the user name; Executar then checks the name, reads the settings with
 * LerKelvar and calls Remove. A platform::Error from Remove is reported in Msg rather than thrown.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Excluir.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioFirebirdExcluir> TFunctionsUsuarioFirebirdFireDacExcluir::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacExcluir>(aUser);
}

TFunctionsUsuarioFirebirdFireDacExcluir::TFunctionsUsuarioFirebirdFireDacExcluir(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioFirebirdFireDacExcluir"), aUser) {}

iUsuarioFirebirdExcluir& TFunctionsUsuarioFirebirdFireDacExcluir::SetAdmUserName(const QString& aValue) {
  FAdmUserName = aValue;
  return *this;
}

iUsuarioFirebirdExcluir& TFunctionsUsuarioFirebirdFireDacExcluir::SetAdmPassword(const QString& aValue) {
  FAdmPassword = aValue;
  return *this;
}

iUsuarioFirebirdExcluir& TFunctionsUsuarioFirebirdFireDacExcluir::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

TResultUsuarioFirebirdExcluir TFunctionsUsuarioFirebirdFireDacExcluir::Executar() {
  using namespace UsuarioFirebird;
  TResultUsuarioFirebirdExcluir result;
  FMsg.clear();
  Run(QStringLiteral("Executar"), [&] {
    Require(!FUserName.isEmpty(), kSetUserName);
    const std::unique_ptr<TFunctionsModelFormatadorIni> ini = LerKelvar(FUser);
    // Without settings no deletion is tried: the lambda ends early and Excluiu is not set.
    if (!ini) return;
    TFirebirdUserSync sync(Params(FAdmUserName, FAdmPassword));
    try {
      sync.Remove(Input(*ini, FUserName, QString()));
      // Reached only when Remove did not throw, so a failed deletion is not reported as done.
      result.Excluiu = true;
    } catch (const platform::Error& e) {
      FMsg = e.message();  // a failed delete is a result
    }
  });
  result.Msg = FMsg;
  return result;
}
