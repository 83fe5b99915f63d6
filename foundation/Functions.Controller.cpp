/*
 * Builds the foundation's routines and hands them out as interfaces, so a caller that holds
 * iFunctions needs no concrete class. The user name is given once to New, kept in FUser and passed
 * on to the routines that take one. No routine is cached: two calls to the same method give two
 * independent objects, so settings made on one don't reach the other. Ownership goes to the caller
 * through the shared pointer, and the routines don't refer back to this factory.
 */
#include "foundation/Functions.Controller.h"

#include "foundation/Functions.Usuario.Firebird.FireDac.Adicionar.h"
#include "foundation/Functions.Usuario.Firebird.FireDac.Conectar.h"
#include "foundation/Functions.Usuario.Firebird.FireDac.Excluir.h"
#include "foundation/Functions.Usuario.Firebird.FireDac.Listar.h"
#include "foundation/Functions.Usuario.Firebird.FireDac.Localizar.h"
#include "foundation/Functions.Usuario.Firebird.FireDac.Logar.Direto.h"
#include "foundation/Functions.Usuario.Firebird.FireDac.Logar.h"
#include "foundation/Functions.Usuario.Firebird.FireDac.Modificar.h"
#include "foundation/Functions.Usuario.Sistema.h"

std::shared_ptr<iFunctions> TFunctionsController::New(const QString& aUser) {
  return std::make_shared<TFunctionsController>(aUser);
}

// The user passed here has no effect on the login: the builder starts with the privileged account
// until setUserName and setPassword replace it.
std::shared_ptr<iFunctionsConexaoFireDac> TFunctionsController::ConexaoFireDac() {
  return TFunctionsConexaoFireDac::New(FUser);
}

std::shared_ptr<iDividirLotes> TFunctionsController::DividirLotes() { return TFunctionsDividirLotes::New(FUser); }

// A section or file set on one reader is lost with it, so keep the returned pointer while
// configuring and running it.
std::shared_ptr<iFormatadorIniLer> TFunctionsController::FormatadorIniLer() {
  return TFunctionsFormatadorIniLer::New(FUser);
}

std::shared_ptr<iMsgMovTxt> TFunctionsController::MsgMovTxt() { return TFunctionsMsgMovTxt::New(); }

std::shared_ptr<iUsuarioFirebirdAdicionar> TFunctionsController::UsuarioFirebirdAdicionar() {
  return TFunctionsUsuarioFirebirdFireDacAdicionar::New(FUser);
}

std::shared_ptr<iUsuarioFirebirdConectar> TFunctionsController::UsuarioFirebirdConectar() {
  return TFunctionsUsuarioFirebirdFireDacConectar::New(FUser);
}

std::shared_ptr<iUsuarioFirebirdExcluir> TFunctionsController::UsuarioFirebirdExcluir() {
  return TFunctionsUsuarioFirebirdFireDacExcluir::New(FUser);
}

std::shared_ptr<iUsuarioFirebirdListar> TFunctionsController::UsuarioFirebirdListar() {
  return TFunctionsUsuarioFirebirdFireDacListar::New(FUser);
}

std::shared_ptr<iUsuarioFirebirdLocalizar> TFunctionsController::UsuarioFirebirdLocalizar() {
  return TFunctionsUsuarioFirebirdFireDacLocalizar::New(FUser);
}

std::shared_ptr<iUsuarioFirebirdLogar> TFunctionsController::UsuarioFirebirdLogar() {
  return TFunctionsUsuarioFirebirdFireDacLogar::New(FUser);
}

std::shared_ptr<iUsuarioFirebirdLogarDireto> TFunctionsController::UsuarioFirebirdLogarDireto() {
  return TFunctionsUsuarioFirebirdFireDacLogarDireto::New(FUser);
}

std::shared_ptr<iUsuarioFirebirdModificar> TFunctionsController::UsuarioFirebirdModificar() {
  return TFunctionsUsuarioFirebirdFireDacModificar::New(FUser);
}

std::shared_ptr<iUsuarioSistema> TFunctionsController::UsuarioSistema() { return TFunctionsUsuarioSistema::New(FUser); }
