/*
 * Gives callers one interface from which to reach the four groups of database routines without
 * naming the classes behind them. A caller starts at TFuncoesBDController::New, asks for a group
 * and then works through that group's own interface.
 */
#pragma once
// Factory of the database routines: every call gives a new object bound to the factory's user.
#include "foundation/FuncoesBD.DataSets.h"
#include "foundation/FuncoesBD.ExecutarSQLs.h"
#include "foundation/FuncoesBD.Funcoes.h"
#include "foundation/FuncoesBD.LoginQuarnel.h"

#include <QString>
#include <memory>

class iFuncoesBD {
public:
  virtual ~iFuncoesBD() = default;
  // Keep the returned pointer while configuring and running a routine. Calling ExecutarSQLs()
  // twice gives two objects, and statements added to the first are absent from the second.
  virtual std::shared_ptr<iFuncoesBDDataSets> DataSets() = 0;
  virtual std::shared_ptr<iFuncoesBDExecutarSQLs> ExecutarSQLs() = 0;
  virtual std::shared_ptr<iFuncoesBDFuncoes> Funcoes() = 0;
  virtual std::shared_ptr<iFuncoesBDLoginQuarnel> LoginQuarnel() = 0;
};

class TFuncoesBDController final : public iFuncoesBD {
public:
  static std::shared_ptr<iFuncoesBD> New(const QString& aUser);
  explicit TFuncoesBDController(const QString& aUser) : FUser(aUser) {}

  std::shared_ptr<iFuncoesBDDataSets> DataSets() override;
  std::shared_ptr<iFuncoesBDExecutarSQLs> ExecutarSQLs() override;
  std::shared_ptr<iFuncoesBDFuncoes> Funcoes() override;
  std::shared_ptr<iFuncoesBDLoginQuarnel> LoginQuarnel() override;

private:
  QString FUser;
  QString FMsg;
};
