#pragma once
// Lot splitter: divides a number of records into lots of a fixed size and lists them in an
// in-memory table, one row per lot (INICIO_LOTE, COD_LOTE left null, QTD).
#include "foundation/Quarlink.DataSet.FireDAC.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class iDividirLotes : public iRoutineEvents<iDividirLotes> {
public:
  // Fills aDataSet (made when null, emptied otherwise) with the lots; returns the empty text.
  virtual QString Executar(int aQtdRegistros, int aQtdPorLote, std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

class TFunctionsDividirLotes final : public TRoutine<iDividirLotes> {
public:
  static std::shared_ptr<iDividirLotes> New(const QString& aUser);
  explicit TFunctionsDividirLotes(const QString& aUser);

  QString Executar(int aQtdRegistros, int aQtdPorLote, std::shared_ptr<iQuarDataSet>& aDataSet) override;
};
