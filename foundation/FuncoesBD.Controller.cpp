/*
 * Each accessor builds its routine object through that class's own New and passes FUser on, so the
 * controller keeps no reference to what it hands out.
 */
#include "foundation/FuncoesBD.Controller.h"

std::shared_ptr<iFuncoesBD> TFuncoesBDController::New(const QString& aUser) {
  return std::make_shared<TFuncoesBDController>(aUser);
}

std::shared_ptr<iFuncoesBDDataSets> TFuncoesBDController::DataSets() { return TFuncoesBDDataSets::New(FUser); }
std::shared_ptr<iFuncoesBDExecutarSQLs> TFuncoesBDController::ExecutarSQLs() {
  return TFuncoesBDExecutarSQLs::New(FUser);
}
std::shared_ptr<iFuncoesBDFuncoes> TFuncoesBDController::Funcoes() { return TFuncoesBDFuncoes::New(FUser); }
std::shared_ptr<iFuncoesBDLoginQuarnel> TFuncoesBDController::LoginQuarnel() {
  return TFuncoesBDLoginQuarnel::New(FUser);
}
