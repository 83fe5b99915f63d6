#pragma once
// Data access object: one connection of the library with one query and one transaction for
// its whole life; reads through Open / ExecSQL and writes entities (Insert, InsertReturning,
// Update, UpdateWhere, Delete) as statements with named parameters. The writing operations
// neither start nor commit a transaction.
#include "foundation/Quarlink.DataBase.DAO.Attributes.h"
#include "foundation/Quarlink.DataBase.DAO.Base.h"
#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"
#include "foundation/Quarlink.DataBase.FireDAC.Query.h"
#include "foundation/Quarlink.Types.h"

#include <QString>
#include <memory>

class iQuarDAO {
public:
  virtual ~iQuarDAO() = default;

  virtual iQuarDAO& CloseQuery() = 0;  // closes the query and empties its SQL text
  virtual std::shared_ptr<iQuarQuery> Query() = 0;
  virtual int Insert(const TTable& aTable) = 0;           // rows affected
  virtual int InsertReturning(const TTable& aTable) = 0;  // the auto-increment column of the new row
  virtual int Update(const TTable& aTable) = 0;
  virtual int UpdateWhere(const TTable& aTable, const QString& aCondition) = 0;
  virtual int Delete(const TTable& aTable) = 0;
  virtual std::shared_ptr<iQuarQuery> Open() = 0;
  virtual std::shared_ptr<iQuarQuery> Open(const QString& aSQL) = 0;
  virtual QString Open(const QString& aSQL, const QString& aField) = 0;
  virtual int ExecSQL() = 0;
  virtual int ExecSQL(const QString& aSQL) = 0;
  virtual bool InTransaction() = 0;
  virtual iQuarDAO& StartTransaction() = 0;
  virtual iQuarDAO& Commit() = 0;
  virtual iQuarDAO& RollBack() = 0;
};

class TQuarDAO final : public iQuarDAO {
public:
  static std::shared_ptr<iQuarDAO> New();                                // Kelvar, privileged account
  static std::shared_ptr<iQuarDAO> New(TTypeConnection aTpConnection);   // that connection kind
  static std::shared_ptr<iQuarDAO> New(const QString& aUser);            // Kelvar as that database user
  // Composition and test seam: a DAO on a connection object made by the caller.
  static std::shared_ptr<iQuarDAO> NewOn(std::shared_ptr<iQuarlink> aConnection);

  explicit TQuarDAO(std::shared_ptr<iQuarQuery> aQuery);

  iQuarDAO& CloseQuery() override;
  std::shared_ptr<iQuarQuery> Query() override;
  int Insert(const TTable& aTable) override;
  int InsertReturning(const TTable& aTable) override;
  int Update(const TTable& aTable) override;
  int UpdateWhere(const TTable& aTable, const QString& aCondition) override;
  int Delete(const TTable& aTable) override;
  std::shared_ptr<iQuarQuery> Open() override;
  std::shared_ptr<iQuarQuery> Open(const QString& aSQL) override;
  QString Open(const QString& aSQL, const QString& aField) override;
  int ExecSQL() override;
  int ExecSQL(const QString& aSQL) override;
  bool InTransaction() override;
  iQuarDAO& StartTransaction() override;
  iQuarDAO& Commit() override;
  iQuarDAO& RollBack() override;

private:
  // Builds the insert into the query; returns the names that went into the column list.
  QStringList BuildInsert(TFieldsAnoni& aMapping);
  void GetInsert(TFieldsAnoni& aMapping);
  void BindParam(const TProperty& aProperty, const QString& aParamName);
  void BindAssigned(const TFieldsAnoni& aMapping);  // null -> cleared, value -> BindParam

  std::shared_ptr<iQuarQuery> FQuery;
  QString AutoInc;  // the auto-increment column of the last insert built
};
