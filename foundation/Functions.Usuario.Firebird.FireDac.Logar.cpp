/*
 * Brings one Firebird server user in line with the given name, password and full name. Executar
 * checks its inputs, reads the settings and lets TFirebirdUserSync run the steps, supplying a
 * callback that opens the connection for the grant. The step results are reduced to four flags and
 * a combined Conectar. A failed step is raised with the text of the routine that stands for it.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Logar.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioFirebirdLogar> TFunctionsUsuarioFirebirdFireDacLogar::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacLogar>(aUser);
}

TFunctionsUsuarioFirebirdFireDacLogar::TFunctionsUsuarioFirebirdFireDacLogar(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioFirebirdFireDacLogar"), aUser) {}

iUsuarioFirebirdLogar& TFunctionsUsuarioFirebirdFireDacLogar::SetAdmUserName(const QString& aValue) {
  FAdmUserName = aValue;
  return *this;
}

iUsuarioFirebirdLogar& TFunctionsUsuarioFirebirdFireDacLogar::SetAdmPassword(const QString& aValue) {
  FAdmPassword = aValue;
  return *this;
}

iUsuarioFirebirdLogar& TFunctionsUsuarioFirebirdFireDacLogar::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

iUsuarioFirebirdLogar& TFunctionsUsuarioFirebirdFireDacLogar::SetPassword(const QString& aValue) {
  FPassword = aValue;
  return *this;
}

iUsuarioFirebirdLogar& TFunctionsUsuarioFirebirdFireDacLogar::SetNomeCompleto(const QString& aValue) {
  FNomeCompleto = aValue;
  return *this;
}

namespace {

// Text of a failed step as the single routine of that step would raise it.
QString TextoDoPasso(const TFirebirdUserSyncError& aError) {
  // The class names and the "." must match those the single routines pass to TRoutine and Run, or
  // the same failure would read differently depending on where it started.
  switch (aError.Step()) {
    case TFirebirdUserSyncError::TStep::Localizar:
      return ErrorText(QStringLiteral("TFunctionsUsuarioFirebirdFireDacLocalizar"), QStringLiteral("Executar"),
                       aError.message(), QStringLiteral("."));
    case TFirebirdUserSyncError::TStep::Modificar:
      return ErrorText(QStringLiteral("TFunctionsUsuarioFirebirdFireDacModificar"), QStringLiteral("Executar"),
                       aError.message());
    case TFirebirdUserSyncError::TStep::Adicionar:
      break;
  }
  // Adicionar breaks out of the switch to here, which also gives the function a return value for a
  // step outside the listed ones.
  return ErrorText(QStringLiteral("TFunctionsUsuarioFirebirdFireDacAdicionar"), QStringLiteral("Executar"),
                   aError.message());
}

}  // namespace

TResultUsuarioFirebirdLogar TFunctionsUsuarioFirebirdFireDacLogar::Executar() {
  using namespace UsuarioFirebird;
  TResultUsuarioFirebirdLogar result;
  FMsg.clear();
  Run(QStringLiteral("Executar"), [&] {
    Require(!FNomeCompleto.isEmpty(), kSetNomeCompleto);
    Require(!FUserName.isEmpty(), kSetUserName);
    Require(!FPassword.isEmpty(), kSetPassword);
    const std::unique_ptr<TFunctionsModelFormatadorIni> ini = LerKelvar(FUser);
    if (!ini) return;
    // The administrator setters are not passed on: the steps use the default passwords.
    TFirebirdUserSync sync(TFirebirdUserSyncParams::PresetUsuarioFirebirdLogar());
    // Owns the connection that the callback hands out as a bare pointer. It is declared outside
    // the callback so that the pointer stays valid while sync.Run uses it; nothing is opened
    // unless the callback is called.
    std::unique_ptr<db::Connection> conexao;
    TFirebirdUserSyncInput input = Input(*ini, FUserName, FPassword, FNomeCompleto);
    input.GrantConnectionOpener = [&] {
      conexao = ConectarPrivilegiado(*ini);
      return conexao.get();
    };
    TResultFirebirdUserSync r;
    try {
      r = sync.Run(input);
    } catch (const TFirebirdUserSyncError& e) {
      // Only TFirebirdUserSyncError carries a step to name; other errors pass this handler
      // unchanged.
      RaiseError(TextoDoPasso(e));
    }
    result.UsuarioExiste = r.UsuarioExiste;
    result.UsuarioConectou = r.UsuarioConectou;
    result.UsuarioModificou = r.UsuarioModificou;
    // An added user counts only if the grant also succeeded: with UsuarioAdicionou true, Concedeu
    // false and the other three flags false, Conectar ends up false.
    result.UsuarioAdicionou = r.UsuarioAdicionou && r.Concedeu;
    result.Conectar = result.UsuarioExiste || result.UsuarioConectou || result.UsuarioModificou ||
                      result.UsuarioAdicionou;
  });
  result.Msg = FMsg;
  return result;
}
