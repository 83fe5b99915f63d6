/*
 * Splits a record count into numbered ranges and writes one row per lot to a table that the caller
 * can supply or have created. Executar first gets an empty table, then checks the lot size, and
 * last appends the rows. For 10 records in lots of 4 the rows start at 1, 5 and 9 and hold 4, 4
 * and 2 records.
 */
#include "foundation/Functions.Dividir.Lotes.h"

#include "foundation/Quarlink.DataSet.Factory.h"

std::shared_ptr<iDividirLotes> TFunctionsDividirLotes::New(const QString& aUser) {
  return std::make_shared<TFunctionsDividirLotes>(aUser);
}

TFunctionsDividirLotes::TFunctionsDividirLotes(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsDividirLotes"), aUser) {}

QString TFunctionsDividirLotes::Executar(int aQtdRegistros, int aQtdPorLote, std::shared_ptr<iQuarDataSet>& aDataSet) {
  return Run(
      QStringLiteral("Executar"),
      [&] {
        if (!aDataSet) {
          auto table = TQuarDataset::New(TTypeComponent::tpFireDAC)->DataSet();
          table->FieldDefs()
              ->Clear()
              .Add(QStringLiteral("INICIO_LOTE"), db::FieldType::Integer, 0)
              .Add(QStringLiteral("COD_LOTE"), db::FieldType::Integer, 0)
              .Add(QStringLiteral("QTD"), db::FieldType::Integer, 0);
          table->CreateDataSet();
          aDataSet = table;
        } else {
          aDataSet->EmptyDataSet();
        }

        // Checked before the division, which is undefined for zero in C++. The table is already
        // empty by then.
        if (aQtdPorLote == 0) RaiseError(QStringLiteral("Division by zero"));
        const int rest = aQtdRegistros % aQtdPorLote;
        const int lots = aQtdRegistros / aQtdPorLote + (rest > 0 ? 1 : 0);

        auto inicio = aDataSet->FieldByName(QStringLiteral("INICIO_LOTE"));
        auto qtd = aDataSet->FieldByName(QStringLiteral("QTD"));
        for (int i = 0; i < lots; ++i) {
          aDataSet->Append();
          inicio->_SetInteger(aQtdPorLote * i + 1);
          // Just the last lot can be short; when the division is exact, as with 8 by 4, it is full
          // too.
          qtd->_SetInteger(i == lots - 1 && rest >= 1 ? rest : aQtdPorLote);
          aDataSet->Post();
        }
        return QString();
      },
      QStringLiteral("."));
}
