/*
 * Reads and writes one value by name, either a field of a data set or a parameter of a query or
 * stored procedure. Each access first turns the weak reference into a shared one with Lock, then
 * branches on FFieldType: Field goes to fieldByName, anything else to ParamOf. The name must
 * therefore be set with _SetFieldName before the first access. File and stream transfers move the
 * value as raw bytes held in memory as a whole. The setters do not call edit or post themselves;
 * that is left to the caller.
 */
#include "foundation/Quarlink.DataSet.FireDAC.Fields.h"

#include "platform/db/Query.h"

#include <QFile>

namespace {

// Ignores the caller's position on a seekable device and leaves it at the end after reading. A
// sequential device cannot seek, so it is read from where it stands.
QByteArray readWhole(QIODevice& aStream) {
  if (!aStream.isOpen() || !aStream.isReadable()) throw platform::Error(QStringLiteral("Stream is not open for reading"));
  // The whole stream, from its start, as the platform's blob loading does.
  if (!aStream.isSequential()) aStream.seek(0);
  return aStream.readAll();
}

// Unlike readWhole, this does not seek: the bytes go in at the current position, so a caller can
// append to data already written.
void writeWhole(QIODevice& aStream, const QByteArray& aBytes) {
  if (!aStream.isOpen() || !aStream.isWritable()) throw platform::Error(QStringLiteral("Stream is not open for writing"));
  // QIODevice::write returns -1 on error and may accept fewer bytes than asked; both cases differ
  // from the size and throw.
  if (aStream.write(aBytes) != aBytes.size())
    throw platform::Error(QStringLiteral("Stream write error: %1").arg(aStream.errorString()));
}

}  // namespace

std::shared_ptr<iQuarFields> TFieldsFireDAC::New(TTypeFields aFieldType, std::weak_ptr<db::DataSet> aDataSet) {
  return std::make_shared<TFieldsFireDAC>(aFieldType, std::move(aDataSet));
}

TFieldsFireDAC::TFieldsFireDAC(TTypeFields aFieldType, std::weak_ptr<db::DataSet> aDataSet)
    : FFieldType(aFieldType), FDataSet(std::move(aDataSet)) {}

// Callers keep the returned pointer in a local variable, because the field or parameter references
// they obtain belong to the data set and must not outlive it. The message names the field, so a
// late access can be traced.
std::shared_ptr<db::DataSet> TFieldsFireDAC::Lock() const {
  auto ds = FDataSet.lock();
  if (!ds)
    throw platform::Error(QStringLiteral("The data set of '%1' no longer exists").arg(FFieldName));
  return ds;
}

// Parameters exist on queries and stored procedures, which are told apart by their run-time type.
// An accessor of kind Param over any other data set, such as a memory table, ends in the throw.
db::Param& TFieldsFireDAC::ParamOf(db::DataSet& aDataSet) const {
  if (auto* query = dynamic_cast<db::Query*>(&aDataSet)) return query->paramByName(FFieldName);
  if (auto* proc = dynamic_cast<db::StoredProc*>(&aDataSet)) return proc->paramByName(FFieldName);
  throw db::Error(QStringLiteral("Parameter '%1' not found").arg(FFieldName));
}

// The other typed setters follow this same pattern: lock, choose field or parameter, then call the
// matching setter. A new value type needs both branches.
void TFieldsFireDAC::_SetString(const QString& aValue) {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).setAsString(aValue);
  else ParamOf(*ds).setAsString(aValue);
}

void TFieldsFireDAC::_SetInteger(int aValue) {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).setAsInteger(aValue);
  else ParamOf(*ds).setAsInteger(aValue);
}

void TFieldsFireDAC::_SetCurrency(db::Currency aValue) {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).setAsCurrency(aValue);
  else ParamOf(*ds).setAsCurrency(aValue);
}

void TFieldsFireDAC::_SetFloat(double aValue) {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).setAsFloat(aValue);
  else ParamOf(*ds).setAsFloat(aValue);
}

void TFieldsFireDAC::_SetDateTime(const QDateTime& aValue) {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).setAsDateTime(aValue);
  else ParamOf(*ds).setAsDateTime(aValue);
}

void TFieldsFireDAC::_SetBoolean(bool aValue) {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).setAsBoolean(aValue);
  else ParamOf(*ds).setAsBoolean(aValue);
}

void TFieldsFireDAC::_SetVariant(const QVariant& aValue) {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).setValue(aValue);
  else ParamOf(*ds).setValue(aValue);
}

void TFieldsFireDAC::_SetFromFile(const QString& aFileName) {
  auto ds = Lock();
  // Resolve the target before touching the file, so a wrong name fails first.
  db::Field* field = FFieldType == TTypeFields::Field ? &ds->fieldByName(FFieldName) : nullptr;
  // Exactly one of field and param is non-null from here on, so testing field alone is enough
  // below.
  db::Param* param = field ? nullptr : &ParamOf(*ds);
  QFile file(aFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::Error(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
  const QByteArray bytes = file.readAll();
  // A field takes raw bytes, while a parameter is set explicitly as a blob.
  if (field) field->setAsBytes(bytes);
  else param->setAsBlob(bytes);
}

void TFieldsFireDAC::_SetToFile(const QString& aFileName) {
  auto ds = Lock();
  // The value is fetched before the file is opened, because Truncate would wipe an existing file
  // even if the field lookup then failed.
  const QByteArray bytes = ds->fieldByName(FFieldName).asBytes();
  QFile file(aFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw platform::Error(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, file.errorString()));
  if (file.write(bytes) != bytes.size())
    throw platform::Error(QStringLiteral("Cannot write file \"%1\". %2").arg(aFileName, file.errorString()));
}

void TFieldsFireDAC::_SetFromStream(QIODevice& aStream) {
  auto ds = Lock();
  // The target is resolved before reading, so a failed lookup leaves the stream's position
  // untouched.
  db::Field* field = FFieldType == TTypeFields::Field ? &ds->fieldByName(FFieldName) : nullptr;
  db::Param* param = field ? nullptr : &ParamOf(*ds);
  const QByteArray bytes = readWhole(aStream);
  if (field) field->setAsBytes(bytes);
  else param->setAsBlob(bytes);
}

void TFieldsFireDAC::_SetToStream(QIODevice& aStream) {
  auto ds = Lock();
  writeWhole(aStream, ds->fieldByName(FFieldName).asBytes());
}

void TFieldsFireDAC::Clear() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) ds->fieldByName(FFieldName).clear();
  else ParamOf(*ds).clear();
}

bool TFieldsFireDAC::IsNull() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).isNull();
  return ParamOf(*ds).isNull();
}

// Only stores the name. It can be changed later, and the same accessor then addresses another
// field or parameter of the same data set.
iQuarFields& TFieldsFireDAC::_SetFieldName(const QString& aFieldName) {
  FFieldName = aFieldName;
  return *this;
}

iQuarFields& TFieldsFireDAC::_SetFieldIndex(int aFieldIndex) {
  FFieldIndex = aFieldIndex;
  return *this;
}

// Parameters and non-numeric fields are skipped silently. The kind is tested before Lock, so a
// parameter accessor does not throw here even when its data set is gone.
void TFieldsFireDAC::_SetDisplayFormat(const QString& aValue) {
  if (FFieldType != TTypeFields::Field) return;
  auto ds = Lock();
  db::Field& field = ds->fieldByName(FFieldName);
  if (db::isNumericType(field.type())) field.setDisplayFormat(aValue);
}

// The typed getters mirror the setters and return by value, so the result stays valid after the
// lock is released.
QString TFieldsFireDAC::_GetString() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).asString();
  return ParamOf(*ds).asString();
}

int TFieldsFireDAC::_GetInteger() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).asInteger();
  return ParamOf(*ds).asInteger();
}

db::Currency TFieldsFireDAC::_GetCurrency() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).asCurrency();
  return ParamOf(*ds).asCurrency();
}

double TFieldsFireDAC::_GetFloat() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).asFloat();
  return ParamOf(*ds).asFloat();
}

QDateTime TFieldsFireDAC::_GetDateTime() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).asDateTime();
  return ParamOf(*ds).asDateTime();
}

bool TFieldsFireDAC::_GetBoolean() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).asBoolean();
  return ParamOf(*ds).asBoolean();
}

QVariant TFieldsFireDAC::_GetVariant() {
  auto ds = Lock();
  if (FFieldType == TTypeFields::Field) return ds->fieldByName(FFieldName).value();
  return ParamOf(*ds).value();
}

// Returns an empty string in the cases that _SetDisplayFormat skips.
QString TFieldsFireDAC::_GetDisplayFormat() {
  if (FFieldType != TTypeFields::Field) return {};
  auto ds = Lock();
  const db::Field& field = ds->fieldByName(FFieldName);
  return db::isNumericType(field.type()) ? field.displayFormat() : QString();
}
