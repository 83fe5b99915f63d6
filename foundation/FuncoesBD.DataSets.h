#pragma once
// A caller's SELECT into a new in-memory table, and the selection column ATIVO of every row of
// a table set, cleared or inverted.
#include "foundation/Routine.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class iFuncoesBDDataSets {
public:
  virtual ~iFuncoesBDDataSets() = default;
  // The caller's variable receives a new table with the rows of aSqlText.
  virtual bool Localizar1(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable) = 0;
  // The same through the caller's query (its connection and transaction); the query stays open.
  virtual bool Localizar2(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable, db::Query* aFDQuery) = 0;
  // The same on the caller's connection when it is connected, else on a connection of its own.
  virtual bool Localizar3(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable,
                          db::Connection* aFDConnection) = 0;
  virtual bool SelecionarInverter(std::shared_ptr<db::MemTable>& aFDMemTable) = 0;
  virtual bool SelecionarNenhum(std::shared_ptr<db::MemTable>& aFDMemTable) = 0;
  virtual bool SelecionarTodos(std::shared_ptr<db::MemTable>& aFDMemTable) = 0;
};

class TFuncoesBDDataSets final : public iFuncoesBDDataSets, private TRoutineFrame {
public:
  static std::shared_ptr<iFuncoesBDDataSets> New(const QString& aUser);
  explicit TFuncoesBDDataSets(const QString& aUser);
  ~TFuncoesBDDataSets() override;

  bool Localizar1(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable) override;
  bool Localizar2(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable, db::Query* aFDQuery) override;
  bool Localizar3(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable,
                  db::Connection* aFDConnection) override;
  bool SelecionarInverter(std::shared_ptr<db::MemTable>& aFDMemTable) override;
  bool SelecionarNenhum(std::shared_ptr<db::MemTable>& aFDMemTable) override;
  bool SelecionarTodos(std::shared_ptr<db::MemTable>& aFDMemTable) override;

  // Callback setters, outside the interface.
  TFuncoesBDDataSets& EvInterromper(TEvInterromper aValue);
  TFuncoesBDDataSets& EvMovimentacao(TEvMemo aValue);
  TFuncoesBDDataSets& EvMsg(TEvMsg aValue);
  TFuncoesBDDataSets& EvMsgServico(TEvMsgServico aValue);
  TFuncoesBDDataSets& EvProgressStatus(TEvProgressStatus aValue);

private:
  enum class TModoAtivo { Marcar, Desmarcar, Inverter };
  void CriarDataSets();
  void FinalizarComponentes();
  bool LocalizarInterno(const QString& aOperacao, const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable,
                        db::Connection* aFDConnection);
  void DatasetAtivo(db::MemTable* aFDMemTable, TModoAtivo aModo);

  std::unique_ptr<db::Connection> FConnQuarnel;
  std::unique_ptr<db::Transaction> FTraPadrao;
  std::unique_ptr<db::Query> FQryPadrao;
  std::unique_ptr<db::MemTable> FMemTablePadrao;
  std::unique_ptr<db::Transaction> FTraPadraoProc;
  std::unique_ptr<db::StoredProc> FProPadrao;
  bool FConexaoPropria = true;  // false while a caller's connection is used
  int FProgress = 0;
  int FProgressTotal = 0;
};
