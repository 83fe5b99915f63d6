/*
 * Puts a chainable interface over one db::MemTable that this object owns. Field definitions are
 * gathered through FieldDefs and must be in place before CreateDataSet builds the table; rows are
 * then edited, moved through and filtered by calls passed on to the table. The definition and
 * aggregate builders are made once and share that table, while field accessors are made per
 * request.
 */
#include "foundation/Quarlink.DataSet.FireDAC.h"

std::shared_ptr<iQuarDataSet> TDataSetFireDAC::New() { return std::make_shared<TDataSetFireDAC>(); }

// Members are initialised in the order of their declaration, not of this list. FDataSet is
// declared before both builders and must stay so, since each of them takes a weak reference to it.
TDataSetFireDAC::TDataSetFireDAC()
    : FDataSet(std::make_shared<db::MemTable>()),
      FFieldDefs(TFieldDefsFireDAC::New(FDataSet)),
      FFieldAggregates(TFieldAggregatesFireDAC::New(FDataSet)) {}

// The reference is valid only as long as this object keeps the table alive.
db::MemTable& TDataSetFireDAC::DataSet() { return *FDataSet; }

iQuarDataSet& TDataSetFireDAC::SetFiltered(bool aValue) {
  FDataSet->setFiltered(aValue);
  return *this;
}

iQuarDataSet& TDataSetFireDAC::SetFilter(const QString& aValue) {
  FDataSet->setFilter(aValue);
  return *this;
}

iQuarDataSet& TDataSetFireDAC::SetIndexFieldNames(const QString& aValue) {
  FDataSet->setIndexFieldNames(aValue);
  return *this;
}

iQuarDataSet& TDataSetFireDAC::SetAggregatesActive(bool aValue) {
  FDataSet->setAggregatesActive(aValue);
  return *this;
}

bool TDataSetFireDAC::GetFiltered() { return FDataSet->filtered(); }
QString TDataSetFireDAC::GetFilter() { return FDataSet->filter(); }
QString TDataSetFireDAC::GetIndexFieldNames() { return FDataSet->indexFieldNames(); }
bool TDataSetFireDAC::GetAggregatesActive() { return FDataSet->aggregatesActive(); }
bool TDataSetFireDAC::IsEmpty() { return FDataSet->isEmpty(); }

// The caller's place is lost: called on row 3 of 5, it returns 5 and leaves the cursor on row 1.
// Inside a loop over Next and Eof it would restart the loop on every pass, so take the count
// beforehand.
int TDataSetFireDAC::RecordCount() {
  FDataSet->last();
  const int count = FDataSet->recordCount();
  FDataSet->first();
  return count;
}

int TDataSetFireDAC::RecNo() { return FDataSet->recNo(); }
bool TDataSetFireDAC::Eof() { return FDataSet->eof(); }

bool TDataSetFireDAC::Locate(const QString& aFieldName, const QVariant& aFieldValue, db::LocateOptions aLocateOptions) {
  return FDataSet->locate(aFieldName, aFieldValue, aLocateOptions);
}

bool TDataSetFireDAC::Active() { return FDataSet->active(); }

iQuarDataSet& TDataSetFireDAC::CreateDataSet() {
  FDataSet->createDataSet();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::EmptyDataSet() {
  FDataSet->emptyDataSet();
  return *this;
}

std::shared_ptr<iQuarFieldDefs> TDataSetFireDAC::FieldDefs() { return FFieldDefs; }
// The same builder comes back each time, so the aggregate field it added last is still remembered
// in a later call.
std::shared_ptr<iQuarFieldAggregates> TDataSetFireDAC::FieldAggregates() { return FFieldAggregates; }

// FField is replaced on each call, but accessors handed out earlier keep working for callers that
// hold them.
std::shared_ptr<iQuarFields> TDataSetFireDAC::FieldByName(const QString& aFieldName) {
  FField = TFieldsFireDAC::New(TTypeFields::Field, FDataSet);
  FField->_SetFieldName(aFieldName);
  return FField;
}

iQuarDataSet& TDataSetFireDAC::CopyDataSet(db::DataSet& aDataSet) {
  FDataSet->copyDataSet(aDataSet);
  return *this;
}

iQuarDataSet& TDataSetFireDAC::CopyRecord(const db::DataSet& aDataSet) {
  FDataSet->copyRecord(aDataSet);
  return *this;
}

// Looks the field up at once, unlike FieldByName, and gives direct access to the table's field
// instead of an accessor.
db::Field* TDataSetFireDAC::FindField(const QString& aField) { return FDataSet->findField(aField); }

iQuarDataSet& TDataSetFireDAC::First() {
  FDataSet->first();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Last() {
  FDataSet->last();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Prior() {
  FDataSet->prior();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Next() {
  FDataSet->next();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Delete() {
  FDataSet->remove();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Append() {
  FDataSet->append();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Post() {
  FDataSet->post();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Insert() {
  FDataSet->insert();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Edit() {
  FDataSet->edit();
  return *this;
}

iQuarDataSet& TDataSetFireDAC::Cancel() {
  FDataSet->cancel();
  return *this;
}
