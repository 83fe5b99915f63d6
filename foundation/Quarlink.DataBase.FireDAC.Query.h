#pragma once
// A Quarlink query: one statement object with its own transaction (never committing by
// itself) on one connection of the library. The query keeps its connection object alive.
#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"
#include "foundation/Quarlink.DataBase.FireDAC.Query.SQL.h"
#include "foundation/Quarlink.DataSet.FireDAC.Fields.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class iQuarQuery {
public:
  virtual ~iQuarQuery() = default;

  virtual db::Query& Query() = 0;  // for grids and CopyDataSet; owned by this object
  virtual int RowsAffected() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Eof() = 0;
  virtual iQuarQuery& Close() = 0;  // result gone; text, parameters and transaction stay
  virtual std::shared_ptr<iQuarQuerySQL> SQL() = 0;
  virtual iQuarQuery& Open() = 0;                      // closes, opens with the bound parameters
  virtual iQuarQuery& Open(const QString& aSQL) = 0;   // closes, replaces the text, opens
  virtual QString Open(const QString& aSQL, const QString& aReturn) = 0;  // field of the first row as text
  virtual iQuarQuery& ExecSQL() = 0;                   // keeps the bound parameters
  virtual iQuarQuery& ExecSQL(const QString& aSQL) = 0;  // closes, replaces the text, executes
  virtual iQuarQuery& StartTransaction() = 0;  // when none is active
  virtual iQuarQuery& Commit() = 0;            // when active
  virtual iQuarQuery& RollBack() = 0;          // when active
  virtual std::shared_ptr<iQuarFields> ParamByName(const QString& aFieldName) = 0;
  virtual std::shared_ptr<iQuarFields> FieldByName(const QString& aFieldName) = 0;
  virtual db::Field* FindField(const QString& aField) = 0;
  virtual bool Active() = 0;  // whether the transaction is open
};

class TQuarlinkFireDACQuery final : public iQuarQuery {
public:
  static std::shared_ptr<iQuarQuery> New(std::shared_ptr<iQuarlink> aValue);
  explicit TQuarlinkFireDACQuery(std::shared_ptr<iQuarlink> aValue);
  ~TQuarlinkFireDACQuery() override;

  db::Query& Query() override;
  int RowsAffected() override;
  bool IsEmpty() override;
  bool Eof() override;
  iQuarQuery& Close() override;
  std::shared_ptr<iQuarQuerySQL> SQL() override;
  iQuarQuery& Open() override;
  iQuarQuery& Open(const QString& aSQL) override;
  QString Open(const QString& aSQL, const QString& aReturn) override;
  iQuarQuery& ExecSQL() override;
  iQuarQuery& ExecSQL(const QString& aSQL) override;
  iQuarQuery& StartTransaction() override;
  iQuarQuery& Commit() override;
  iQuarQuery& RollBack() override;
  std::shared_ptr<iQuarFields> ParamByName(const QString& aFieldName) override;
  std::shared_ptr<iQuarFields> FieldByName(const QString& aFieldName) override;
  db::Field* FindField(const QString& aField) override;
  bool Active() override;

private:
  db::Connection* FConn = nullptr;  // the connection object's platform connection; not owned
  std::shared_ptr<db::Query> FQuery;
  std::unique_ptr<db::Transaction> FTransaction;
  std::shared_ptr<iQuarlink> FConnection;
  std::shared_ptr<iQuarFields> FField;
  std::shared_ptr<iQuarQuerySQL> FQuerySQL;
};
