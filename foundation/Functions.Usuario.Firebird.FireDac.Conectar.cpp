/*
 * Checks whether a name and password are accepted by the server of the Kelvar section. Executar
 * validates both values, reads the section and passes them to the engine's login call, whose
 * answer becomes Conectou. It grants nothing and opens no privileged connection.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Conectar.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioFirebirdConectar> TFunctionsUsuarioFirebirdFireDacConectar::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacConectar>(aUser);
}

TFunctionsUsuarioFirebirdFireDacConectar::TFunctionsUsuarioFirebirdFireDacConectar(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioFirebirdFireDacConectar"), aUser) {}

iUsuarioFirebirdConectar& TFunctionsUsuarioFirebirdFireDacConectar::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

iUsuarioFirebirdConectar& TFunctionsUsuarioFirebirdFireDacConectar::SetPassword(const QString& aValue) {
  FPassword = aValue;
  return *this;
}

TResultUsuarioFirebirdConectar TFunctionsUsuarioFirebirdFireDacConectar::Executar() {
  using namespace UsuarioFirebird;
  TResultUsuarioFirebirdConectar result;
  FMsg.clear();
  Run(
      QStringLiteral("Executar"),
      [&] {
        Require(!FUserName.isEmpty(), kSetUserName);
        Require(!FPassword.isEmpty(), kSetPassword);
        const std::unique_ptr<TFunctionsModelFormatadorIni> ini = LerKelvar(FUser);
        // An unreadable section leaves Conectou false, the same value as a refused login.
        if (!ini) return;
        // The user's own login; a refused one is a result, not an error.
        TFirebirdUserSync sync(Params(QString(), QString()));
        // Empty arguments to Params keep the preset's administrator; the login itself uses the
        // name and password placed in the input.
        result.Conectou = sync.UserLogin(Input(*ini, FUserName, FPassword));
      },
      QStringLiteral("."));
  result.Msg = FMsg;
  return result;
}
