/*
 * Creates a server user and grants the role in one run. Executar checks the required values, reads
 * the Kelvar section, prepares the engine's parameters and input with the shared helpers, and lets
 * the engine do both steps. The engine gets the privileged connection through a callback, so the
 * settings stay on this side. Success means that both steps worked; otherwise the engine's
 * collected failure text becomes the message.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Adicionar.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Comum.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioFirebirdAdicionar> TFunctionsUsuarioFirebirdFireDacAdicionar::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacAdicionar>(aUser);
}

TFunctionsUsuarioFirebirdFireDacAdicionar::TFunctionsUsuarioFirebirdFireDacAdicionar(const QString& aUser)
    : TRoutineFrame(QStringLiteral("TFunctionsUsuarioFirebirdFireDacAdicionar"), aUser) {}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetAdmUserName(const QString& aValue) {
  FAdmUserName = aValue;
  return *this;
}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetAdmPassword(const QString& aValue) {
  FAdmPassword = aValue;
  return *this;
}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetPassword(const QString& aValue) {
  FPassword = aValue;
  return *this;
}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetNomeCompleto(const QString& aValue) {
  FNomeCompleto = aValue;
  return *this;
}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetNameFirst(const QString& aValue) {
  FNameFirst = aValue;
  return *this;
}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetNameMiddle(const QString& aValue) {
  FNameMiddle = aValue;
  return *this;
}

iUsuarioFirebirdAdicionar& TFunctionsUsuarioFirebirdFireDacAdicionar::SetNameLast(const QString& aValue) {
  FNameLast = aValue;
  return *this;
}

TResultUsuarioFirebirdAdicionar TFunctionsUsuarioFirebirdFireDacAdicionar::Executar() {
  using namespace UsuarioFirebird;
  TResultUsuarioFirebirdAdicionar result;
  // The object can run again, so text from an earlier run must not reach the new result.
  FMsg.clear();
  Run(QStringLiteral("Executar"), [&] {
    Require(!FUserName.isEmpty(), kSetUserName);
    Require(!FPassword.isEmpty(), kSetPassword);
    const std::unique_ptr<TFunctionsModelFormatadorIni> ini = LerKelvar(FUser);
    // Without the section there is no server to address; Adicionou stays false.
    if (!ini) return;

    TFirebirdUserSyncParams params = Params(FAdmUserName, FAdmPassword);
    // Without a second attempt a failed add is a result (its text in Msg), not an error.
    params.AddFailure = TemSegundaTentativa(params) ? TFirebirdUserSyncParams::TFailure::Raise
                                                    : TFirebirdUserSyncParams::TFailure::Ignore;
    // Pairs with Ignore above: after an ignored failure the engine would otherwise still be free
    // to go on to the grant.
    params.GrantWhenAddFailed = false;  // no role for a user the server does not hold
    TFirebirdUserSync sync(params);

    // Declared outside the callback because the engine receives only a raw pointer; the owner must
    // live until AddAndGrant has returned.
    std::unique_ptr<db::Connection> conexao;  // privileged connection of the grant
    TFirebirdUserSyncInput input = Input(*ini, FUserName, FPassword, FNomeCompleto);
    // The connection is opened when the engine calls this, not while the input is being prepared.
    input.GrantConnectionOpener = [&] {
      conexao = ConectarPrivilegiado(*ini);
      return conexao.get();
    };
    TResultFirebirdUserSync r;
    sync.AddAndGrant(input, r);
    // A user added without the role counts as not added: UsuarioAdicionou true and Concedeu false
    // give Adicionou false, with Falhas as the message.
    result.Adicionou = r.UsuarioAdicionou && r.Concedeu;
    if (!result.Adicionou) FMsg = r.Falhas;
  });
  // Copied after Run, so that text stored during the body is included.
  result.Msg = FMsg;
  return result;
}
