/*
 * Combines the log interface with the shared locator frame. The filter setters fill the private
 * lists, and Executar reads them to form the WHERE clause, so a filter set after Executar has no
 * part in that run.
 */
#pragma once
// Locator of the notices service's request logs (PELUNDRAS_LOGS), raising style; a failure is
// also reported to EvMsg / EvMsgServico before it is raised.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

#include <QList>

class TLocTabelasPelundrasLogs final : public iLocTabelasPelundrasLogs, public TLocTabelasFrame {
public:
  // Returns the interface type, so callers depend on the interface and not on this class or its
  // frame.
  static std::shared_ptr<iLocTabelasPelundrasLogs> New(const QString& aUser);
  explicit TLocTabelasPelundrasLogs(const QString& aUser);

  iLocTabelasPelundrasLogs& EvInterromper(TEvInterromper aValue) override;
  iLocTabelasPelundrasLogs& EvMovimentacao(TEvMemo aValue) override;
  iLocTabelasPelundrasLogs& EvMsg(TEvMsg aValue) override;
  iLocTabelasPelundrasLogs& EvMsgServico(TEvMsgServico aValue) override;
  iLocTabelasPelundrasLogs& EvProgressStatus(TEvProgressStatus aValue) override;
  iLocTabelasPelundrasLogs& SetAddCampoAtivo(bool aValue) override;
  iLocTabelasPelundrasLogs& SetAddCampoIdSeq(bool aValue) override;
  iLocTabelasPelundrasLogs& SetAddFields(const QString& aValue) override;
  iLocTabelasPelundrasLogs& SetListaWhereCodigo(int aValue) override;
  iLocTabelasPelundrasLogs& SetListaWhereCodPelundras(int aValue) override;
  iLocTabelasPelundrasLogs& SetListaWhereId(const QString& aValue) override;
  // Only ever sets the flag to true.
  iLocTabelasPelundrasLogs& SetWhereTextoErroIsNotNull() override;
  void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) override;

private:
  bool FAddCampoAtivo = false;
  bool FAddCampoIdSeq = false;
  // When not empty, replaces the default columns; the two flags above still add theirs in front.
  QString FAddFields;
  // For this list and the two after it, empty means no condition, and the setters keep out
  // duplicates.
  QList<int> FListaWhereCodigo;
  QList<int> FListaWhereCodPelundras;
  QStringList FListaWhereId;
  bool FWhereTextoErroIsNotNull = false;
  // Conditions as separate lines; those after the first carry their own AND.
  QStringList FSqlWhere;
  QString FSql;
};
