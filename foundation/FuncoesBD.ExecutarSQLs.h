#pragma once
// Runs a list of SQL statements in order, in one transaction, on a section of formatador.ini:
// either all take effect or none.
#include "foundation/Routine.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <memory>

class iFuncoesBDExecutarSQLs {
public:
  virtual ~iFuncoesBDExecutarSQLs() = default;
  virtual iFuncoesBDExecutarSQLs& EvMovimentacao(TEvMemo aValue) = 0;
  virtual iFuncoesBDExecutarSQLs& SetSecaoKelvar() = 0;
  virtual iFuncoesBDExecutarSQLs& SetSecaoGED() = 0;
  virtual iFuncoesBDExecutarSQLs& SetSecao(const QString& aValue) = 0;
  virtual iFuncoesBDExecutarSQLs& SetAddSqlString(const QString& aValue) = 0;
  virtual iFuncoesBDExecutarSQLs& SetAddSqlList(const QStringList* aValue) = 0;
  // Own connection and transaction; commits when every statement ran.
  virtual bool Executar1() = 0;
  // In the caller's query (its connection and transaction); commits and rolls back nothing.
  virtual bool Executar2(db::Query* aQry) = 0;
};

class TFuncoesBDExecutarSQLs final : public iFuncoesBDExecutarSQLs, private TRoutineFrame {
public:
  static std::shared_ptr<iFuncoesBDExecutarSQLs> New(const QString& aUser);
  explicit TFuncoesBDExecutarSQLs(const QString& aUser);
  ~TFuncoesBDExecutarSQLs() override;

  iFuncoesBDExecutarSQLs& EvMovimentacao(TEvMemo aValue) override;
  iFuncoesBDExecutarSQLs& SetSecaoKelvar() override;
  iFuncoesBDExecutarSQLs& SetSecaoGED() override;
  iFuncoesBDExecutarSQLs& SetSecao(const QString& aValue) override;
  iFuncoesBDExecutarSQLs& SetAddSqlString(const QString& aValue) override;
  iFuncoesBDExecutarSQLs& SetAddSqlList(const QStringList* aValue) override;
  bool Executar1() override;
  bool Executar2(db::Query* aQry) override;

  // Callback setters, outside the interface.
  TFuncoesBDExecutarSQLs& EvInterromper(TEvInterromper aValue);
  TFuncoesBDExecutarSQLs& EvMsg(TEvMsg aValue);
  TFuncoesBDExecutarSQLs& EvMsgServico(TEvMsgServico aValue);
  TFuncoesBDExecutarSQLs& EvProgressStatus(TEvProgressStatus aValue);

  // The statement text as the movement step shows it: values written after a secret column
  // (SENHA..., API_PASSWORD, API_TOKEN) are masked.
  static QString TextoMovimentacao(const QString& aSql);

private:
  void CriarDataSets();
  void ExecutarInterno(db::Query& aQry);
  void FinalizarComponentes();

  QString FSecao;
  QStringList FListaSQLs;
  std::unique_ptr<db::Connection> FConnQuarnel;
  std::unique_ptr<db::Transaction> FTraPadrao;
  std::unique_ptr<db::Query> FQryPadrao;
  std::unique_ptr<db::MemTable> FMemTablePadrao;
  int FProgress = 0;
  int FProgressTotal = 0;
};
