/*
 * Adds aggregate fields to a memory table and then configures the newest one. Add remembers the
 * name in Fagg, and Expression and DisplayFormat find the field again by that name through Last.
 * The table is locked for each call.
 */
#include "foundation/Quarlink.DataSet.FireDAC.Aggregates.h"

std::shared_ptr<iQuarFieldAggregates> TFieldAggregatesFireDAC::New(std::weak_ptr<db::MemTable> aDataSet) {
  return std::make_shared<TFieldAggregatesFireDAC>(std::move(aDataSet));
}

std::shared_ptr<db::MemTable> TFieldAggregatesFireDAC::Lock() const {
  auto ds = FDataSet.lock();
  if (!ds) throw platform::Error(QStringLiteral("The data set of these aggregates no longer exists"));
  return ds;
}

// Throws while Fagg is still empty, that is, before the first Add. Case is ignored, and the match
// with the highest index wins.
db::Field& TFieldAggregatesFireDAC::Last(db::MemTable& aDataSet) const {
  for (int i = aDataSet.aggregateFieldCount() - 1; i >= 0; --i) {
    db::Field& field = aDataSet.aggregateField(i);
    if (!Fagg.isEmpty() && field.name().compare(Fagg, Qt::CaseInsensitive) == 0) return field;
  }
  throw db::Error(QStringLiteral("No aggregate field was added"));
}

iQuarFieldAggregates& TFieldAggregatesFireDAC::Add(const QString& aFieldName) {
  Lock()->addAggregateField(aFieldName);
  // Stored after the add succeeds, so a throw there keeps the earlier name.
  Fagg = aFieldName;
  return *this;
}

iQuarFieldAggregates& TFieldAggregatesFireDAC::Expression(const QString& aExpression) {
  auto ds = Lock();
  ds->setAggregateExpression(Last(*ds).name(), aExpression);
  return *this;
}

iQuarFieldAggregates& TFieldAggregatesFireDAC::DisplayFormat(const QString& aDisplayFormat) {
  auto ds = Lock();
  Last(*ds).setDisplayFormat(aDisplayFormat);
  return *this;
}

iQuarFieldAggregates& TFieldAggregatesFireDAC::Clear() {
  Lock()->clearAggregates();
  return *this;
}
