#pragma once
// Locator of the AI classification lots (IA_LOTES with the executing user), raising style.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

#include <QList>

class TLocTabelasIALotes final : public iLocTabelasIALotes, public TLocTabelasFrame {
public:
  static std::shared_ptr<iLocTabelasIALotes> New(const QString& aUser);
  explicit TLocTabelasIALotes(const QString& aUser);

  iLocTabelasIALotes& EvMsg(TEvMsg aValue) override;
  iLocTabelasIALotes& EvMsgServico(TEvMsgServico aValue) override;
  iLocTabelasIALotes& SetAddCampoAtivo(bool aValue) override;
  iLocTabelasIALotes& SetSequenciaExec(int aValue) override;
  iLocTabelasIALotes& SetUser(const QString& aValue) override;
  // Comma-separated lot codes; pieces that are no number above 0 are ignored.
  iLocTabelasIALotes& SetCodigosLote(const QString& aValue) override;
  QString Executar(std::shared_ptr<iQuarDataSet>& aDataSet) override;

private:
  bool FAddCampoAtivo = false;
  int FSequenciaExec = -1;  // -1: no filter
  QList<int> FListaCodigosLote;
  QStringList FSqlWhere;
};
