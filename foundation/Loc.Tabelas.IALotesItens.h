#pragma once
// Locator of the items of an AI classification lot with their notice texts, raising style.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

class TLocTabelasIALotesItens final : public iLocTabelasIALotesItens, public TLocTabelasFrame {
public:
  static std::shared_ptr<iLocTabelasIALotesItens> New(const QString& aUser);
  explicit TLocTabelasIALotesItens(const QString& aUser);

  iLocTabelasIALotesItens& EvMsg(TEvMsg aValue) override;
  iLocTabelasIALotesItens& EvMsgServico(TEvMsgServico aValue) override;
  iLocTabelasIALotesItens& SetUser(const QString& aValue) override;
  iLocTabelasIALotesItens& SetCodLote(int aValue) override;
  iLocTabelasIALotesItens& SetTabela(const QString& aValue) override;  // stored; no run reads it
  void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) override;

private:
  int FCodLote = 0;
  QString FTabela;
};
