#pragma once
// Locator of the scores returned for one item of an AI classification lot, raising style.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

class TLocTabelasIATeorScores final : public iLocTabelasIATeorScores, public TLocTabelasFrame {
public:
  static std::shared_ptr<iLocTabelasIATeorScores> New(const QString& aUser);
  explicit TLocTabelasIATeorScores(const QString& aUser);

  iLocTabelasIATeorScores& EvMsg(TEvMsg aValue) override;
  iLocTabelasIATeorScores& EvMsgServico(TEvMsgServico aValue) override;
  iLocTabelasIATeorScores& SetUser(const QString& aValue) override;
  iLocTabelasIATeorScores& SetCodIALotesItens(int aValue) override;
  void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) override;

private:
  int FCodIALotesItens = 0;
};
