/*
 * Asks the Firebird server whether a user exists. Executar requires the user name, reads the
 * settings, and runs AdminLookup with the administrator login from the setters. The answer is only
 * the Localizou flag; the record found is not passed on.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Localizar.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioFirebirdLocalizar> TFunctionsUsuarioFirebirdFireDacLocalizar::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacLocalizar>(aUser);
}

TFunctionsUsuarioFirebirdFireDacLocalizar::TFunctionsUsuarioFirebirdFireDacLocalizar(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioFirebirdFireDacLocalizar"), aUser) {}

iUsuarioFirebirdLocalizar& TFunctionsUsuarioFirebirdFireDacLocalizar::SetAdmUserName(const QString& aValue) {
  FAdmUserName = aValue;
  return *this;
}

iUsuarioFirebirdLocalizar& TFunctionsUsuarioFirebirdFireDacLocalizar::SetAdmPassword(const QString& aValue) {
  FAdmPassword = aValue;
  return *this;
}

iUsuarioFirebirdLocalizar& TFunctionsUsuarioFirebirdFireDacLocalizar::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

TResultUsuarioFirebirdLocalizar TFunctionsUsuarioFirebirdFireDacLocalizar::Executar() {
  using namespace UsuarioFirebird;
  TResultUsuarioFirebirdLocalizar result;
  FMsg.clear();
  // The "." given as last argument also appears in TextoDoPasso of the Logar routine, which words
  // its lookup errors like this one, so change both together.
  Run(
      QStringLiteral("Executar"),
      [&] {
        Require(!FUserName.isEmpty(), kSetUserName);
        const std::unique_ptr<TFunctionsModelFormatadorIni> ini = LerKelvar(FUser);
        if (!ini) return;
        const TFirebirdUserSyncParams params = Params(FAdmUserName, FAdmPassword);
        TFirebirdUserSync sync(params);
        try {
          const std::optional<db::FbServerUser> user = sync.AdminLookup(Input(*ini, FUserName, QString()));
          // A record with an empty userName counts as not found.
          result.Localizou = user.has_value() && !user->userName.isEmpty();
        } catch (const platform::Error& e) {
          // Rethrown when TemSegundaTentativa holds; otherwise the lookup error becomes Msg and
          // Localizou is not set.
          if (TemSegundaTentativa(params)) throw;
          FMsg = e.message();
        }
      },
      QStringLiteral("."));
  result.Msg = FMsg;
  return result;
}
