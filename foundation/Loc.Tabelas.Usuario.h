/*
 * Ties the interface for USUARIO to the shared locator frame. It adds just two fields of its own,
 * the chosen columns and the last statement; the callbacks and the user are stored in the frame.
 */
#pragma once
// Locator of the client organisation row (USUARIO), raising style.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

class TLocTabelasUsuario final : public iLocTabelasUsuario, public TLocTabelasFrame {
public:
  static std::shared_ptr<iLocTabelasUsuario> New(const QString& aUser);
  explicit TLocTabelasUsuario(const QString& aUser);

  iLocTabelasUsuario& EvInterromper(TEvInterromper aValue) override;
  iLocTabelasUsuario& EvMovimentacao(TEvMemo aValue) override;
  iLocTabelasUsuario& EvMsg(TEvMsg aValue) override;
  iLocTabelasUsuario& EvMsgServico(TEvMsgServico aValue) override;
  iLocTabelasUsuario& EvProgressStatus(TEvProgressStatus aValue) override;
  iLocTabelasUsuario& SetFields(const QString& aValue) override;
  iLocTabelasUsuario& SetUser(const QString& aValue) override;
  TResLocTabelas Executar(std::shared_ptr<iQuarDataSet>& aDataSet) override;

private:
  // Empty means the default column list in Executar.
  QString FFields;
  // Kept as a member, so the text of the last statement outlives the run.
  QString FSql;
};
