/*
 * Collects the columns of a memory table through chainable Add and Clear calls.
 */
#pragma once
// Builder of the field definitions of a memory table; they take effect at CreateDataSet.
#include "platform/db/MemTable.h"

#include <QString>
#include <memory>

class iQuarFieldDefs {
public:
  virtual ~iQuarFieldDefs() = default;
  // aFieldLength matters for String and Blob only.
  virtual iQuarFieldDefs& Add(const QString& aFieldName, db::FieldType aFieldType, int aFieldLength) = 0;
  virtual iQuarFieldDefs& Clear() = 0;
};

class TFieldDefsFireDAC final : public iQuarFieldDefs {
public:
  static std::shared_ptr<iQuarFieldDefs> New(std::weak_ptr<db::MemTable> aDataSet);
  explicit TFieldDefsFireDAC(std::weak_ptr<db::MemTable> aDataSet) : FDataSet(std::move(aDataSet)) {}

  iQuarFieldDefs& Add(const QString& aFieldName, db::FieldType aFieldType, int aFieldLength) override;
  iQuarFieldDefs& Clear() override;

private:
  // Throws once the table is gone; otherwise the returned pointer keeps it alive for the call.
  std::shared_ptr<db::MemTable> Lock() const;
  // Weak, so holding the builder does not prolong the table's life.
  std::weak_ptr<db::MemTable> FDataSet;
};
