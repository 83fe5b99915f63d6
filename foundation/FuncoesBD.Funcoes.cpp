/*
 * Passes action and text unchanged to Scrambler::Crypt in kExact mode; the user plays no part in
 * the result.
 */
#include "foundation/FuncoesBD.Funcoes.h"

#include "foundation/Scrambler.h"

std::shared_ptr<iFuncoesBDFuncoes> TFuncoesBDFuncoes::New(const QString& aUser) {
  return std::make_shared<TFuncoesBDFuncoes>(aUser);
}

QString TFuncoesBDFuncoes::Crypt(const QString& Action, const QString& Src) {
  return Scrambler::Crypt(Action, Src, Scrambler::kExact);
}
