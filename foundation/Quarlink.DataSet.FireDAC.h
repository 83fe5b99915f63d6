#pragma once
// In-memory table of Quarlink over db::MemTable. The table is held in a shared_ptr; the
// builders and accessors handed out hold weak references, so they fail cleanly (never
// dangle) once the last reference to this object is gone.
#include "foundation/Quarlink.DataSet.FireDAC.Aggregates.h"
#include "foundation/Quarlink.DataSet.FireDAC.FieldDefs.h"
#include "foundation/Quarlink.DataSet.FireDAC.Fields.h"
#include "platform/db/MemTable.h"

#include <QString>
#include <QVariant>
#include <memory>

class iQuarDataSet {
public:
  virtual ~iQuarDataSet() = default;

  virtual db::MemTable& DataSet() = 0;
  virtual iQuarDataSet& SetFiltered(bool aValue) = 0;
  virtual iQuarDataSet& SetFilter(const QString& aValue) = 0;
  virtual iQuarDataSet& SetIndexFieldNames(const QString& aValue) = 0;
  virtual iQuarDataSet& SetAggregatesActive(bool aValue) = 0;
  virtual bool GetFiltered() = 0;
  virtual QString GetFilter() = 0;
  virtual QString GetIndexFieldNames() = 0;
  virtual bool GetAggregatesActive() = 0;
  virtual bool IsEmpty() = 0;
  // Moves to the last row, counts, and leaves the cursor on the first row.
  virtual int RecordCount() = 0;
  virtual int RecNo() = 0;
  virtual bool Eof() = 0;
  virtual bool Locate(const QString& aFieldName, const QVariant& aFieldValue, db::LocateOptions aLocateOptions) = 0;
  virtual bool Active() = 0;
  virtual iQuarDataSet& CreateDataSet() = 0;
  virtual iQuarDataSet& EmptyDataSet() = 0;
  virtual std::shared_ptr<iQuarFieldDefs> FieldDefs() = 0;
  virtual std::shared_ptr<iQuarFieldAggregates> FieldAggregates() = 0;
  // A new accessor; the name is looked up only when it is read or written.
  virtual std::shared_ptr<iQuarFields> FieldByName(const QString& aFieldName) = 0;
  // Replaces structure and rows by the visible rows of aDataSet.
  virtual iQuarDataSet& CopyDataSet(db::DataSet& aDataSet) = 0;
  virtual iQuarDataSet& CopyRecord(const db::DataSet& aDataSet) = 0;
  virtual db::Field* FindField(const QString& aField) = 0;
  virtual iQuarDataSet& First() = 0;
  virtual iQuarDataSet& Last() = 0;
  virtual iQuarDataSet& Prior() = 0;
  virtual iQuarDataSet& Next() = 0;
  virtual iQuarDataSet& Delete() = 0;
  virtual iQuarDataSet& Append() = 0;
  virtual iQuarDataSet& Post() = 0;
  virtual iQuarDataSet& Insert() = 0;
  virtual iQuarDataSet& Edit() = 0;
  virtual iQuarDataSet& Cancel() = 0;
};

class TDataSetFireDAC final : public iQuarDataSet {
public:
  static std::shared_ptr<iQuarDataSet> New();
  TDataSetFireDAC();

  db::MemTable& DataSet() override;
  iQuarDataSet& SetFiltered(bool aValue) override;
  iQuarDataSet& SetFilter(const QString& aValue) override;
  iQuarDataSet& SetIndexFieldNames(const QString& aValue) override;
  iQuarDataSet& SetAggregatesActive(bool aValue) override;
  bool GetFiltered() override;
  QString GetFilter() override;
  QString GetIndexFieldNames() override;
  bool GetAggregatesActive() override;
  bool IsEmpty() override;
  int RecordCount() override;
  int RecNo() override;
  bool Eof() override;
  bool Locate(const QString& aFieldName, const QVariant& aFieldValue, db::LocateOptions aLocateOptions) override;
  bool Active() override;
  iQuarDataSet& CreateDataSet() override;
  iQuarDataSet& EmptyDataSet() override;
  std::shared_ptr<iQuarFieldDefs> FieldDefs() override;
  std::shared_ptr<iQuarFieldAggregates> FieldAggregates() override;
  std::shared_ptr<iQuarFields> FieldByName(const QString& aFieldName) override;
  iQuarDataSet& CopyDataSet(db::DataSet& aDataSet) override;
  iQuarDataSet& CopyRecord(const db::DataSet& aDataSet) override;
  db::Field* FindField(const QString& aField) override;
  iQuarDataSet& First() override;
  iQuarDataSet& Last() override;
  iQuarDataSet& Prior() override;
  iQuarDataSet& Next() override;
  iQuarDataSet& Delete() override;
  iQuarDataSet& Append() override;
  iQuarDataSet& Post() override;
  iQuarDataSet& Insert() override;
  iQuarDataSet& Edit() override;
  iQuarDataSet& Cancel() override;

private:
  std::shared_ptr<db::MemTable> FDataSet;
  std::shared_ptr<iQuarFields> FField;
  std::shared_ptr<iQuarFieldDefs> FFieldDefs;
  std::shared_ptr<iQuarFieldAggregates> FFieldAggregates;
};
