#pragma once
// Factory of the foundation routines: connection by section, settings-file reader, lot
// splitter, movement log, Firebird server-user operations and the system-user lookup. Every
// call returns a new object bound to the factory's user (the movement log takes none).
#include "foundation/Functions.Interfaces.h"

#include <QString>
#include <memory>

class TFunctionsController final : public iFunctions {
public:
  static std::shared_ptr<iFunctions> New(const QString& aUser);
  explicit TFunctionsController(const QString& aUser) : FUser(aUser) {}

  std::shared_ptr<iFunctionsConexaoFireDac> ConexaoFireDac() override;
  std::shared_ptr<iDividirLotes> DividirLotes() override;
  std::shared_ptr<iFormatadorIniLer> FormatadorIniLer() override;
  std::shared_ptr<iMsgMovTxt> MsgMovTxt() override;
  std::shared_ptr<iUsuarioFirebirdAdicionar> UsuarioFirebirdAdicionar() override;
  std::shared_ptr<iUsuarioFirebirdConectar> UsuarioFirebirdConectar() override;
  std::shared_ptr<iUsuarioFirebirdExcluir> UsuarioFirebirdExcluir() override;
  std::shared_ptr<iUsuarioFirebirdListar> UsuarioFirebirdListar() override;
  std::shared_ptr<iUsuarioFirebirdLocalizar> UsuarioFirebirdLocalizar() override;
  std::shared_ptr<iUsuarioFirebirdLogar> UsuarioFirebirdLogar() override;
  std::shared_ptr<iUsuarioFirebirdLogarDireto> UsuarioFirebirdLogarDireto() override;
  std::shared_ptr<iUsuarioFirebirdModificar> UsuarioFirebirdModificar() override;
  std::shared_ptr<iUsuarioSistema> UsuarioSistema() override;

private:
  QString FUser;
};
