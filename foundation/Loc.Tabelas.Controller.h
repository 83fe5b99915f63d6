/*
 * Gives callers one entry point to the locators, so that they need only the interfaces and not the
 * concrete classes.
 */
#pragma once
// Factory of the table locators: every call gives a new locator bound to the factory's user.
#include "foundation/Loc.Tabelas.Interfaces.h"

class TLocTabelasController final : public iLocTabelas {
public:
  static std::shared_ptr<iLocTabelas> New(const QString& aUser);
  explicit TLocTabelasController(const QString& aUser) : FUser(aUser) {}

  std::shared_ptr<iLocTabelasPelundras> Pelundras() override;
  std::shared_ptr<iLocTabelasPelundrasLogs> PelundrasLogs() override;
  std::shared_ptr<iDocumentos> Documentos() override;
  std::shared_ptr<iLocTabelasIALotes> IALotes() override;
  std::shared_ptr<iLocTabelasIALotesItens> IALotesItens() override;
  std::shared_ptr<iLocTabelasIATeorScores> IATeorScores() override;
  std::shared_ptr<iLocTabelasIAParametros> IAParametros() override;
  std::shared_ptr<iLocTabelasUsuario> Usuario() override;
  std::shared_ptr<iUsuarios> Usuarios() override;

private:
  // Set by the constructor and not changed afterwards. When it is empty, a locator's AbrirDAO
  // creates its data access object without a user, which means the privileged account.
  QString FUser;
};
