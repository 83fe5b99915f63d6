#pragma once
// One SELECT on the main or the document database, its rows handed back in a new in-memory
// table. Every call connects, reads and disconnects.
#include "foundation/Routine.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class iOstriloBancosDados {
public:
  virtual ~iOstriloBancosDados() = default;
  virtual iOstriloBancosDados& SetQuarnel() = 0;     // main database
  virtual iOstriloBancosDados& SetQuarnelGed() = 0;  // document database (privileged account)
  // aDataSet receives a new table with the rows of aSql (the table it held is released).
  virtual bool LocDataSet(std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql) = 0;
  // The same with value i bound to the i-th parameter of the text (first appearance order).
  // Parameters without a value stay null; more values than parameters is an error.
  virtual bool LocDataSet(std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql,
                          const std::vector<QVariant>& aParams) = 0;
};

class TOstriloBancosDados final : public iOstriloBancosDados {
public:
  static std::shared_ptr<iOstriloBancosDados> New(const QString& aUser);
  explicit TOstriloBancosDados(const QString& aUser);
  ~TOstriloBancosDados() override;

  iOstriloBancosDados& SetQuarnel() override;
  iOstriloBancosDados& SetQuarnelGed() override;
  bool LocDataSet(std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql) override;
  bool LocDataSet(std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql,
                  const std::vector<QVariant>& aParams) override;

private:
  bool Ler(const QString& aOperacao, std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql,
           const std::vector<QVariant>* aParams);
  void CriarDataSets();
  void Conectar();
  void LiberarDataSets();

  QString FUser;
  int FTipoConexao = 0;  // 0 not chosen, 1 main database, 2 document database
  std::unique_ptr<db::Connection> FConn;
  std::unique_ptr<db::Transaction> FTraPadrao;
  std::unique_ptr<db::Query> FQryPadrao;
  std::unique_ptr<db::MemTable> FMemTablePadrao;
  std::unique_ptr<db::Transaction> FTraPadraoProc;
  std::unique_ptr<db::StoredProc> FProPadrao;
  QString FMsg;
};
