/*
 * Hands out table locators through their interfaces, passing the stored user to the New of each
 * concrete class. The controller keeps no reference to what it creates, so filters, callbacks and
 * messages set on one locator do not reach another, and a locator can outlive the controller.
 * Callers configure the locator they receive and then run it.
 */
#include "foundation/Loc.Tabelas.Controller.h"

#include "foundation/Loc.Tabelas.Documentos.h"
#include "foundation/Loc.Tabelas.IALotes.h"
#include "foundation/Loc.Tabelas.IALotesItens.h"
#include "foundation/Loc.Tabelas.IAParametros.h"
#include "foundation/Loc.Tabelas.IATeorScores.h"
#include "foundation/Loc.Tabelas.Pelundras.h"
#include "foundation/Loc.Tabelas.PelundrasLogs.h"
#include "foundation/Loc.Tabelas.Usuario.h"
#include "foundation/Loc.Tabelas.Usuarios.h"

// The constructor is public because std::make_shared has to reach it; callers get the interface
// type only.
std::shared_ptr<iLocTabelas> TLocTabelasController::New(const QString& aUser) {
  return std::make_shared<TLocTabelasController>(aUser);
}

// FUser is read at the call. A later SetUser on a locator that has one changes that locator alone,
// not the controller or its other locators.
std::shared_ptr<iLocTabelasPelundras> TLocTabelasController::Pelundras() { return TLocTabelasPelundras::New(FUser); }
std::shared_ptr<iLocTabelasPelundrasLogs> TLocTabelasController::PelundrasLogs() {
  return TLocTabelasPelundrasLogs::New(FUser);
}
std::shared_ptr<iDocumentos> TLocTabelasController::Documentos() { return TLocTabelasDocumentos::New(FUser); }
std::shared_ptr<iLocTabelasIALotes> TLocTabelasController::IALotes() { return TLocTabelasIALotes::New(FUser); }
std::shared_ptr<iLocTabelasIALotesItens> TLocTabelasController::IALotesItens() {
  return TLocTabelasIALotesItens::New(FUser);
}
std::shared_ptr<iLocTabelasIATeorScores> TLocTabelasController::IATeorScores() {
  return TLocTabelasIATeorScores::New(FUser);
}
std::shared_ptr<iLocTabelasIAParametros> TLocTabelasController::IAParametros() {
  return TLocTabelasIAParametros::New(FUser);
}
std::shared_ptr<iLocTabelasUsuario> TLocTabelasController::Usuario() { return TLocTabelasUsuario::New(FUser); }
std::shared_ptr<iUsuarios> TLocTabelasController::Usuarios() { return TLocTabelasUsuarios::New(FUser); }
