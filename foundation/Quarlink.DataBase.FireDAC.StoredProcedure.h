#pragma once
// A stored procedure called by name on one connection of the library, in the connection's
// default transaction handling (each execution committed at once). It keeps its connection
// object alive.
#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"
#include "foundation/Quarlink.DataSet.FireDAC.Fields.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class iQuarStoredProcedure {
public:
  virtual ~iQuarStoredProcedure() = default;
  virtual QString GetStoredProcName() = 0;
  virtual iQuarStoredProcedure& SetStoredProcName(const QString& aValue) = 0;
  virtual std::shared_ptr<iQuarFields> ParamByName(const QString& aFieldName) = 0;
  virtual iQuarStoredProcedure& Close() = 0;
  virtual iQuarStoredProcedure& ExecProc() = 0;
};

class TQuarlinkFireDACStoredProcedure final : public iQuarStoredProcedure {
public:
  static std::shared_ptr<iQuarStoredProcedure> New(std::shared_ptr<iQuarlink> aValue);
  explicit TQuarlinkFireDACStoredProcedure(std::shared_ptr<iQuarlink> aValue);
  ~TQuarlinkFireDACStoredProcedure() override;

  QString GetStoredProcName() override;
  iQuarStoredProcedure& SetStoredProcName(const QString& aValue) override;
  std::shared_ptr<iQuarFields> ParamByName(const QString& aFieldName) override;
  iQuarStoredProcedure& Close() override;
  iQuarStoredProcedure& ExecProc() override;

private:
  db::Connection* FConn = nullptr;  // not owned
  std::shared_ptr<iQuarlink> FConnection;
  std::shared_ptr<db::StoredProc> FProc;
  std::shared_ptr<iQuarFields> FField;
};
