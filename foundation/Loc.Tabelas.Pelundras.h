/*
 * Joins the interface that callers see with the frame that supplies the steps for running, binding
 * and opening. New returns the interface pointer, so the frame's members are not reachable through
 * it.
 */
#pragma once
// Locator of the notices service's requests (PELUNDRAS), raising style.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

#include <QList>

class TLocTabelasPelundras final : public iLocTabelasPelundras, public TLocTabelasFrame {
public:
  static std::shared_ptr<iLocTabelasPelundras> New(const QString& aUser);
  // Public because make_shared, called by New, needs access to it.
  explicit TLocTabelasPelundras(const QString& aUser);

  iLocTabelasPelundras& EvMsg(TEvMsg aValue) override;
  iLocTabelasPelundras& EvMsgServico(TEvMsgServico aValue) override;
  iLocTabelasPelundras& SetAddCampoAtivo(bool aValue) override;
  iLocTabelasPelundras& SetAddCampoIdSeq(bool aValue) override;
  iLocTabelasPelundras& SetAddFields(const QString& aValue) override;
  iLocTabelasPelundras& SetListaStatus(int aValue) override;
  void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) override;

private:
  bool FAddCampoAtivo = false;
  bool FAddCampoIdSeq = false;
  // Empty selects the default column list.
  QString FAddFields;
  // Holds no duplicates; empty means no status filter.
  QList<int> FListaStatus;
  QString FWhereStatus;  // the status markers of the last run
  QStringList FSqlWhere;
  QString FSql;
};
