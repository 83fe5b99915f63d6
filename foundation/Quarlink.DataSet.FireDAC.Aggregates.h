#pragma once
// Builder of the aggregate fields of a memory table.
#include "platform/db/MemTable.h"

#include <QString>
#include <memory>

class iQuarFieldAggregates {
public:
  virtual ~iQuarFieldAggregates() = default;
  virtual iQuarFieldAggregates& Add(const QString& aFieldName) = 0;
  // Expression and DisplayFormat act on the aggregate field added last.
  virtual iQuarFieldAggregates& Expression(const QString& aExpression) = 0;
  virtual iQuarFieldAggregates& DisplayFormat(const QString& aDisplayFormat) = 0;
  // Empties the named aggregates; aggregate fields added by Add stay.
  virtual iQuarFieldAggregates& Clear() = 0;
};

class TFieldAggregatesFireDAC final : public iQuarFieldAggregates {
public:
  static std::shared_ptr<iQuarFieldAggregates> New(std::weak_ptr<db::MemTable> aDataSet);
  explicit TFieldAggregatesFireDAC(std::weak_ptr<db::MemTable> aDataSet) : FDataSet(std::move(aDataSet)) {}

  iQuarFieldAggregates& Add(const QString& aFieldName) override;
  iQuarFieldAggregates& Expression(const QString& aExpression) override;
  iQuarFieldAggregates& DisplayFormat(const QString& aDisplayFormat) override;
  iQuarFieldAggregates& Clear() override;

private:
  std::shared_ptr<db::MemTable> Lock() const;
  db::Field& Last(db::MemTable& aDataSet) const;
  std::weak_ptr<db::MemTable> FDataSet;
  QString Fagg;  // name of the aggregate field added last (found again at each use)
};
