/*
 * Appends field definitions to a memory table that it references weakly, locking it for each call.
 */
#include "foundation/Quarlink.DataSet.FireDAC.FieldDefs.h"

std::shared_ptr<iQuarFieldDefs> TFieldDefsFireDAC::New(std::weak_ptr<db::MemTable> aDataSet) {
  return std::make_shared<TFieldDefsFireDAC>(std::move(aDataSet));
}

std::shared_ptr<db::MemTable> TFieldDefsFireDAC::Lock() const {
  auto ds = FDataSet.lock();
  if (!ds) throw platform::Error(QStringLiteral("The data set of these field definitions no longer exists"));
  return ds;
}

// A String given length 40 gets size 40, while a type other than String or Blob given 40 gets size
// 0. Neither negative lengths nor duplicate names are checked here.
iQuarFieldDefs& TFieldDefsFireDAC::Add(const QString& aFieldName, db::FieldType aFieldType, int aFieldLength) {
  auto ds = Lock();
  db::FieldDef def;
  def.name = aFieldName;
  def.type = aFieldType;
  // Only texts and blobs carry a size; any other kind ignores the length.
  def.size = (aFieldType == db::FieldType::String || aFieldType == db::FieldType::Blob) ? aFieldLength : 0;
  def.required = false;
  ds->fieldDefs().append(def);
  return *this;
}

iQuarFieldDefs& TFieldDefsFireDAC::Clear() {
  Lock()->fieldDefs().clear();
  return *this;
}
