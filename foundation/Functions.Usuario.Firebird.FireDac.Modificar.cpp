/*
 * Sets a new password for an existing Firebird server user through TFirebirdUserSync. The setters
 * collect the administrator login, the user name and the new password, and Executar passes them to
 * Modify after reading the settings. Msg and Modificou together tell the caller how it went.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Modificar.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioFirebirdModificar> TFunctionsUsuarioFirebirdFireDacModificar::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacModificar>(aUser);
}

TFunctionsUsuarioFirebirdFireDacModificar::TFunctionsUsuarioFirebirdFireDacModificar(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioFirebirdFireDacModificar"), aUser) {}

iUsuarioFirebirdModificar& TFunctionsUsuarioFirebirdFireDacModificar::SetAdmUserName(const QString& aValue) {
  FAdmUserName = aValue;
  return *this;
}

iUsuarioFirebirdModificar& TFunctionsUsuarioFirebirdFireDacModificar::SetAdmPassword(const QString& aValue) {
  FAdmPassword = aValue;
  return *this;
}

iUsuarioFirebirdModificar& TFunctionsUsuarioFirebirdFireDacModificar::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

iUsuarioFirebirdModificar& TFunctionsUsuarioFirebirdFireDacModificar::SetPassword(const QString& aValue) {
  FPassword = aValue;
  return *this;
}

TResultUsuarioFirebirdModificar TFunctionsUsuarioFirebirdFireDacModificar::Executar() {
  using namespace UsuarioFirebird;
  TResultUsuarioFirebirdModificar result;
  FMsg.clear();
  Run(QStringLiteral("Executar"), [&] {
    // These checks stand outside the try below, so a missing name or password is not turned into
    // Msg by its handler.
    Require(!FUserName.isEmpty(), kSetUserName);
    Require(!FPassword.isEmpty(), kSetPassword);
    const std::unique_ptr<TFunctionsModelFormatadorIni> ini = LerKelvar(FUser);
    if (!ini) return;
    const TFirebirdUserSyncParams params = Params(FAdmUserName, FAdmPassword);
    TFirebirdUserSync sync(params);
    try {
      sync.Modify(Input(*ini, FUserName, FPassword));
      result.Modificou = true;
    } catch (const platform::Error& e) {
      // When TemSegundaTentativa holds for these parameters the error goes on to Run; otherwise
      // the failure is an ordinary result with its text in Msg.
      if (TemSegundaTentativa(params)) throw;
      FMsg = e.message();
    }
  });
  result.Msg = FMsg;
  return result;
}
