/*
 * Keeps the rows of a dataset in memory and offers a cursor, an edit buffer, filtering, sorting,
 * searching, aggregates and JSON copies over them. Rows lie in one vector in storage order; with a
 * filter or sort, a second vector of storage indices says what is visible and in which order, and
 * the cursor counts in that one. Filling runs through openWithStructure, appendFetchedRow for each
 * row, then finishFetch. Edits go into a buffer that post moves to storage and cancel drops, and
 * Field objects read and write through the dataset. A version counter tells aggregate fields when
 * their cached result is stale.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Expression.h"
#include "platform/db/FormatFloat.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace db {

namespace {

const QString kClosed = QStringLiteral("Cannot perform this operation on a closed dataset");
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");

// The id stays with the row while its storage index shifts through inserts and deletions, which is
// what lets a bookmark find it again. Ids start at 1, so 0 can mean "no bookmark".
struct Row {
  Bookmark id = 0;
  QVector<QVariant> values;
};

// The field stays -1 when the keys were parsed without checking the names; such keys must not be
// used for sorting.
struct SortKey {
  int field = -1;
  bool descending = false;
  bool noCase = false;
};

// The Field is held by pointer, so a reference handed out by addAggregateField stays good when the
// vector grows. The cache is mutable because the const Field::value fills it.
struct AggregateFieldData {
  FieldDef def;
  QString expression;
  QString displayFormat;
  std::unique_ptr<Field> field;
  mutable quint64 cacheVersion = 0;  // 0: no cache
  mutable QVariant cache;
};

// Unlike an aggregate field, this has no cache: aggregateValue computes it at each call.
struct NamedAggregate {
  QString name;
  QString expression;
};

// Runs f; a conversion error gets the field's name appended.
template <class F>
auto forField(const Field& field, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Error& e) {
    // The code of the error is carried over, so a caller that tests it sees no difference.
    throw Error(e.message() + QStringLiteral(" for field '%1'").arg(field.name()), e.code());
  }
}

}  // namespace

// Rows and view must change together: whoever inserts or erases a row also has to shift the
// storage indices held in the view, or rebuild it.
struct DataSet::Impl {
  std::vector<FieldDef> defs;
  std::vector<std::unique_ptr<Field>> fields;
  std::vector<QString> displayFormats;
  std::vector<AggregateFieldData> aggregateFields;
  std::vector<NamedAggregate> namedAggregates;
  std::vector<Row> rows;
  Bookmark nextId = 1;

  // View: storage indices of the visible rows; unused (storage order) without filter and sort.
  bool hasView = false;
  std::vector<int> view;
  int cur = -1;  // visible position of the current row
  // Both flags are stored, not derived from cur. After first() on three rows, two calls of next()
  // reach the third row with eof still false, and the third call sets it; last() sets it at once.
  bool bof = true;
  bool eof = true;

  // Pending row of Edit / Insert.
  QVector<QVariant> buffer;
  bool modified = false;
  // Storage index of the row being edited. The next two say where a new row will go and which
  // cursor position to return to if it is dropped or ends up invisible.
  int editStorage = -1;
  int insertStorage = -1;
  int savedCur = -1;

  expr::Expression filterExpr;  // compiled against the current fields, when applied
  // Says whether the filter is applied. The expression may stay compiled while this is off, so
  // that setFiltered can switch it back on without parsing.
  bool filterReady = false;
  std::vector<SortKey> sortKeys;
  bool sortReady = true;

  std::vector<DataSetObserver*> observers;
  // Starts at 1 so that a cacheVersion of 0 cannot match it.
  quint64 version = 1;  // changes with rows and view, for aggregate caches

  int count() const { return hasView ? int(view.size()) : int(rows.size()); }
  // Does no range check; pos has to lie between 0 and count() - 1.
  int storageAt(int pos) const { return hasView ? view[size_t(pos)] : pos; }
  int currentStorage() const { return cur >= 0 && cur < count() ? storageAt(cur) : -1; }

  // Knows stored fields but not aggregate fields. With duplicate names the first one wins.
  std::optional<expr::FieldRef> resolve(const QString& name) const {
    for (size_t i = 0; i < defs.size(); ++i)
      if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return expr::FieldRef{int(i), defs[i].type};
    return std::nullopt;
  }
  // The returned function holds this pointer, so it must not be used after the Impl is gone.
  expr::FieldResolver resolver() const {
    return [this](const QString& name) { return resolve(name); };
  }

  // Tests the stored values, so an edit still in the buffer has no influence until it is posted.
  bool passes(int storage) const { return !filterReady || filterExpr.matches(rows[size_t(storage)].values); }

  // The first key that differs decides; 0 means the rows are equal on all keys, or that there are
  // none.
  int compareRows(int a, int b) const {
    for (const SortKey& k : sortKeys) {
      int c = expr::compareValues(rows[size_t(a)].values[k.field], rows[size_t(b)].values[k.field], k.noCase);
      if (c != 0) return k.descending ? -c : c;
    }
    return 0;
  }
  // Strict order of the view: sort keys, then storage order (stable).
  bool rowLess(int a, int b) const {
    // Breaking ties by storage index gives the same order as the stable sort in rebuildView, so a
    // row placed singly lands where a full rebuild would put it.
    const int c = compareRows(a, b);
    return c != 0 ? c < 0 : a < b;
  }

  // Collects the passing rows in storage order, then sorts them. With neither filter nor sort the
  // view is dropped and its memory released. The cursor is not adjusted, so callers must set it
  // afterwards.
  void rebuildView() {
    ++version;
    if (!filterReady && sortKeys.empty()) {
      hasView = false;
      view.clear();
      view.shrink_to_fit();
      return;
    }
    hasView = true;
    view.clear();
    view.reserve(rows.size());
    for (int i = 0; i < int(rows.size()); ++i)
      if (passes(i)) view.push_back(i);
    // The indices are ascending at this point, so a stable sort leaves rows with equal keys in
    // storage order.
    if (!sortKeys.empty())
      std::stable_sort(view.begin(), view.end(), [this](int a, int b) { return compareRows(a, b) < 0; });
  }

  // Searches the view from the start; -1 means the row does not exist or the filter hides it.
  int positionOf(int storage) const {
    if (storage < 0) return -1;
    if (!hasView) return storage < int(rows.size()) ? storage : -1;
    for (size_t i = 0; i < view.size(); ++i)
      if (view[i] == storage) return int(i);
    return -1;
  }

  int storageOfBookmark(Bookmark b) const {
    if (b == 0) return -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].id == b) return int(i);
    return -1;
  }

  // Puts a stored row into the sorted/filtered view; returns its position or -1.
  int placeInView(int storage) {
    // Callers make sure that a view is in use and that its indices are already shifted and free of
    // this row, as the binary search needs a sorted view. Without sort keys the order is by index:
    // row 5 goes into 0, 3, 7 at position 2.
    if (!passes(storage)) return -1;
    auto it = std::lower_bound(view.begin(), view.end(), storage, [this](int a, int b) { return rowLess(a, b); });
    return int(view.insert(it, storage) - view.begin());
  }

  // With five visible rows, 9 becomes 4 and -3 becomes 0. The empty case is handled apart because
  // clamp needs an upper bound not below the lower one.
  void clampCursor(int wanted) {
    const int n = count();
    cur = n == 0 ? -1 : std::clamp(wanted, 0, n - 1);
  }

  // During Edit or Insert the fields read the buffer, so unposted changes show at once. Null means
  // there is no current row.
  const QVector<QVariant>* currentValues(DataSetState state) const {
    if (state == DataSetState::Edit || state == DataSetState::Insert) return &buffer;
    const int s = currentStorage();
    return s >= 0 ? &rows[size_t(s)].values : nullptr;
  }

  // Works on the visible rows with their stored values; a pending edit does not count. The
  // expression is parsed on each call, and a blank one gives an empty value.
  QVariant computeAggregate(const QString& expression) const {
    if (expression.trimmed().isEmpty()) return {};
    const expr::Expression e = expr::Expression::parse(expression, resolver(), expr::Mode::Aggregate);
    // Pointers to the row values avoid copying them; they hold only as long as the rows are not
    // changed.
    std::vector<const QVector<QVariant>*> visible;
    visible.reserve(size_t(count()));
    for (int i = 0; i < count(); ++i) visible.push_back(&rows[size_t(storageAt(i))].values);
    return e.aggregate(visible);
  }
};

namespace {

// Reads names separated by ";" with options after a colon. "Name:DN;City" sorts by Name descending
// without case, then by City ascending. Option letters may be lower case, and of A and D the last
// one counts.
std::vector<SortKey> parseSortKeys(const QString& names, const expr::FieldResolver& resolve, bool checkFields) {
  std::vector<SortKey> keys;
  for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    QString name = part.trimmed();
    if (name.isEmpty()) continue;
    SortKey key;
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      const QString options = name.mid(colon + 1).trimmed().toUpper();
      name = name.left(colon).trimmed();
      for (QChar c : options) {
        if (c == QLatin1Char('D')) key.descending = true;
        else if (c == QLatin1Char('A')) key.descending = false;
        else if (c == QLatin1Char('N')) key.noCase = true;
        else throw Error(QStringLiteral("Invalid sort option '%1' in '%2'").arg(c).arg(names));
      }
    }
    // While the dataset is closed there are no fields to look up, so only the option letters are
    // checked.
    if (checkFields) {
      const auto ref = resolve(name);
      if (!ref) throw Error(QStringLiteral("Field '%1' not found").arg(name));
      key.field = ref->index;
    }
    keys.push_back(key);
  }
  return keys;
}

// Together with valueFromJson this defines the file form of each type, so a change here needs its
// counterpart there.
nlohmann::ordered_json valueToJson(const QVariant& v, FieldType type) {
  if (!v.isValid() || v.isNull()) return nullptr;
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
      return v.toLongLong();
    case FieldType::Float:
      return v.toDouble();
    case FieldType::Currency:
    case FieldType::BCD:
      // Written as text, because a JSON number read as a double could lose decimal digits.
      return v.value<Currency>().toString().toStdString();
    case FieldType::Date:
      return v.toDate().toString(Qt::ISODate).toStdString();
    case FieldType::Time:
      return v.toTime().toString(Qt::ISODateWithMs).toStdString();
    case FieldType::DateTime:
      return v.toDateTime().toString(Qt::ISODateWithMs).toStdString();
    case FieldType::Boolean:
      return v.toBool();
    case FieldType::Blob:
      return v.toByteArray().toBase64().toStdString();
    default:
      return convert::toString(v).toStdString();
  }
}

// The JSON type has to match the field: a number is refused for a text field and the reverse. Null
// is accepted even for a required field, since that rule is checked in post.
QVariant valueFromJson(const nlohmann::ordered_json& j, const FieldDef& def) {
  if (j.is_null()) return {};
  // Builds the error but leaves the throwing to the caller.
  auto bad = [&]() {
    return Error(QStringLiteral("Invalid value %1 for field '%2' in JSON data")
                     .arg(QString::fromStdString(j.dump()), def.name));
  };
  auto text = [&]() {
    if (!j.is_string()) throw bad();
    return QString::fromStdString(j.get<std::string>());
  };
  switch (def.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
      if (!j.is_number_integer()) throw bad();
      return int(j.get<qint64>());
    case FieldType::LargeInt:
      if (!j.is_number_integer()) throw bad();
      return j.get<qint64>();
    case FieldType::Float:
      // A whole number such as 5 is accepted here as well.
      if (!j.is_number()) throw bad();
      return j.get<double>();
    case FieldType::Currency:
    case FieldType::BCD: {
      bool ok = false;
      // The text helper demands a string, so a bare 12.5 is refused while a quoted amount is
      // parsed.
      const Currency c = Currency::fromString(text(), &ok);
      if (!ok) throw bad();
      return QVariant::fromValue(c);
    }
    case FieldType::Date: {
      const QDate d = QDate::fromString(text(), Qt::ISODate);
      if (!d.isValid()) throw bad();
      return d;
    }
    case FieldType::Time: {
      const QTime t = QTime::fromString(text(), Qt::ISODateWithMs);
      if (!t.isValid()) throw bad();
      return t;
    }
    case FieldType::DateTime: {
      const QDateTime dt = QDateTime::fromString(text(), Qt::ISODateWithMs);
      if (!dt.isValid()) throw bad();
      return dt;
    }
    case FieldType::Boolean:
      if (!j.is_boolean()) throw bad();
      return j.get<bool>();
    case FieldType::Blob:
      return QByteArray::fromBase64(text().toLatin1());
    default:
      return text();
  }
}

}  // namespace

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const {
  // Aggregate and stored fields are numbered separately, both from 0, so fAggregate has to be
  // tested before fIndex is used.
  if (fAggregate) return fDataSet->d->aggregateFields[size_t(fIndex)].def;
  return fDataSet->d->defs[size_t(fIndex)];
}

QVariant Field::value() const {
  const auto& d = *fDataSet->d;
  if (fAggregate) {
    if (!fDataSet->fAggregatesActive) return {};
    const AggregateFieldData& a = d.aggregateFields[size_t(fIndex)];
    // Computed at the first read after a change of rows or view; further reads return the cached
    // result until the version moves on.
    if (a.cacheVersion != d.version) {
      a.cache = d.computeAggregate(a.expression);
      a.cacheVersion = d.version;
    }
    return a.cache;
  }
  const QVector<QVariant>* values = d.currentValues(fDataSet->fState);
  // Without a current row the value is an empty QVariant, the same as a null.
  return values ? values->at(fIndex) : QVariant();
}

bool Field::isNull() const {
  const QVariant v = value();
  return !v.isValid() || v.isNull();
}

// The typed setters and clear() all end here. Conversion comes before the buffer is touched, so a
// value that cannot be converted leaves the old one in place.
void Field::setValue(const QVariant& v) {
  auto& d = *fDataSet->d;
  if (fAggregate) throw Error(QStringLiteral("Field '%1' cannot be modified").arg(name()));
  if (fDataSet->fState != DataSetState::Edit && fDataSet->fState != DataSetState::Insert) throw Error(kNotEditing);
  QVariant stored = forField(*this, [&] { return convert::coerce(v, type()); });
  // Text longer than the field is cut without an error: with size 5, "Hamburg" is stored as
  // "Hambu". A size of 0 means no limit.
  if (type() == FieldType::String && size() > 0 && stored.isValid()) {
    const QString text = stored.toString();
    if (text.size() > size()) stored = text.left(size());
  }
  d.buffer[fIndex] = std::move(stored);
  // Makes checkBrowseMode post the row instead of dropping it. The version is not raised, because
  // aggregates read stored rows and the buffer is not one yet.
  d.modified = true;
  fDataSet->notify(DataSetObserver::Change::CurrentRow);
}

void Field::clear() { setValue(QVariant()); }

QString Field::asString() const { return convert::toString(value()); }
void Field::setAsString(const QString& v) { setValue(v); }

int Field::asInteger() const {
  return forField(*this, [&] {
    // The range check runs inside forField so that its message also names the field. A value of
    // 3000000000 fits a qint64 but is refused here.
    const qint64 n = convert::toLargeInt(value());
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
      throw Error(QStringLiteral("Value %1 is out of the integer range").arg(n));
    return int(n);
  });
}
void Field::setAsInteger(int v) { setValue(v); }
qint64 Field::asLargeInt() const {
  return forField(*this, [&] { return convert::toLargeInt(value()); });
}
void Field::setAsLargeInt(qint64 v) { setValue(v); }
double Field::asFloat() const {
  return forField(*this, [&] { return convert::toFloat(value()); });
}
void Field::setAsFloat(double v) { setValue(v); }
Currency Field::asCurrency() const {
  return forField(*this, [&] { return convert::toCurrency(value()); });
}
void Field::setAsCurrency(Currency v) { setValue(QVariant::fromValue(v)); }
QDateTime Field::asDateTime() const {
  return forField(*this, [&] { return convert::toDateTime(value()); });
}
// An invalid date is stored as null.
void Field::setAsDateTime(const QDateTime& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
// Going through asDateTime lets a failed conversion name the field.
QDate Field::asDate() const { return asDateTime().date(); }
QTime Field::asTime() const { return asDateTime().time(); }
bool Field::asBoolean() const {
  return forField(*this, [&] { return convert::toBoolean(value()); });
}
void Field::setAsBoolean(bool v) { setValue(v); }
QByteArray Field::asBytes() const { return convert::toBytes(value()); }
// Text fields take the bytes as UTF-8; for other types the conversion in setValue decides.
void Field::setAsBytes(const QByteArray& v) {
  if (isTextType(type())) setValue(QString::fromUtf8(v));
  else setValue(v);
}

QString Field::displayFormat() const {
  const auto& d = *fDataSet->d;
  if (fAggregate) return d.aggregateFields[size_t(fIndex)].displayFormat;
  return isNumericType(type()) ? d.displayFormats[size_t(fIndex)] : QString();
}

// Ignored without an error for stored fields that are not numeric. Aggregate fields accept any
// format, and displayText decides by the value whether it applies.
void Field::setDisplayFormat(const QString& format) {
  auto& d = *fDataSet->d;
  if (fAggregate) d.aggregateFields[size_t(fIndex)].displayFormat = format;
  else if (isNumericType(type())) d.displayFormats[size_t(fIndex)] = format;
  else return;
  fDataSet->notify(DataSetObserver::Change::Rows);
}

QString Field::displayText() const {
  const QVariant v = value();
  if (!v.isValid() || v.isNull()) return {};
  const QString format = displayFormat();
  if (!format.isEmpty()) {
    // Currency has its own path so that the amount is not turned into a double first.
    if (v.typeId() == qMetaTypeId<Currency>()) return formatFloat(format, v.value<Currency>());
    // Text, dates and times skip the format. This matters for aggregate fields, whose result may
    // be of such a type although a format is set.
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QDate && v.typeId() != QMetaType::QDateTime &&
        v.typeId() != QMetaType::QTime)
      return formatFloat(format, convert::toFloat(v));
  }
  if (type() == FieldType::Blob) return QStringLiteral("(BLOB)");
  return convert::toString(v);
}

// ---------------------------------------------------------------- DataSet: structure

DataSet::DataSet() : d(std::make_unique<Impl>()) {}
// Defaulted here because Impl must be a complete type where its unique_ptr is destroyed.
DataSet::~DataSet() = default;

int DataSet::fieldCount() const { return int(d->fields.size()); }

Field& DataSet::field(int index) {
  // Covers stored fields only; aggregate fields have an index range of their own in
  // aggregateField.
  if (index < 0 || index >= fieldCount()) throw Error(QStringLiteral("Field index %1 out of range").arg(index));
  return *d->fields[size_t(index)];
}

const Field& DataSet::field(int index) const { return const_cast<DataSet*>(this)->field(index); }

Field* DataSet::findField(const QString& name) {
  // Stored fields come first, so an aggregate field with the same name is hidden by them.
  if (auto ref = d->resolve(name)) return d->fields[size_t(ref->index)].get();
  for (auto& a : d->aggregateFields)
    if (a.def.name.compare(name, Qt::CaseInsensitive) == 0) return a.field.get();
  return nullptr;
}

const Field* DataSet::findField(const QString& name) const { return const_cast<DataSet*>(this)->findField(name); }

Field& DataSet::fieldByName(const QString& name) {
  if (Field* f = findField(name)) return *f;
  throw Error(QStringLiteral("Field '%1' not found").arg(name));
}

const Field& DataSet::fieldByName(const QString& name) const { return const_cast<DataSet*>(this)->fieldByName(name); }

QStringList DataSet::fieldNames() const {
  QStringList names;
  for (const auto& def : d->defs) names << def.name;
  return names;
}

// ---------------------------------------------------------------- DataSet: filling by subclasses

void DataSet::openWithStructure(const QList<FieldDef>& defs) {
  if (active()) closeData();
  d->defs.assign(defs.begin(), defs.end());
  // Field objects are made anew at each opening, so pointers and references from an earlier one no
  // longer hold.
  d->fields.clear();
  d->fields.reserve(d->defs.size());
  for (int i = 0; i < int(d->defs.size()); ++i) d->fields.push_back(std::unique_ptr<Field>(new Field(this, i, false)));
  // Display formats of stored fields start out empty at each opening, so they have to be set
  // afterwards. Those of aggregate fields are kept.
  d->displayFormats.assign(d->defs.size(), QString());
  d->rows.clear();
  // Numbering starts again, so a bookmark has meaning only within one opening.
  d->nextId = 1;
  d->cur = -1;
  d->bof = d->eof = true;
  d->buffer.clear();
  d->modified = false;
  d->filterReady = false;
  d->filterExpr = {};
  d->sortKeys.clear();
  // Filter and sort texts set while closed are compiled now that the fields are known. If one
  // names an unknown field, the dataset is closed again and the error goes on to the caller.
  try {
    if (fFiltered && !fFilter.trimmed().isEmpty()) {
      d->filterExpr = expr::Expression::parse(fFilter, d->resolver());
      d->filterReady = true;
    }
    d->sortKeys = parseSortKeys(fIndexFieldNames, d->resolver(), true);
  } catch (...) {
    closeData();
    throw;
  }
  fState = DataSetState::Browse;
  ++d->version;
  // Observers hear of the structure before any row has arrived; finishFetch reports the rows.
  notify(DataSetObserver::Change::Structure);
}

// Needs openWithStructure first. Cursor and view do not follow until finishFetch.
void DataSet::appendFetchedRow(QVector<QVariant>&& values) {
  // Each row must have one value per field, since later code indexes without checking. Missing
  // values become empty and surplus ones are dropped.
  if (values.size() != qsizetype(d->defs.size())) values.resize(qsizetype(d->defs.size()));
  d->rows.push_back(Row{d->nextId++, std::move(values)});
}

// Has to follow the last appended row, as it alone applies the filter and sort to what was fetched
// and puts the cursor on the first visible row.
void DataSet::finishFetch() {
  d->rebuildView();
  d->clampCursor(0);
  d->bof = true;
  d->eof = d->count() == 0;
  notify(DataSetObserver::Change::Rows);
}

void DataSet::closeData() {
  // Fields can exist before the state turns to Browse, when openWithStructure fails on the filter
  // or sort; observers are told in that case too.
  const bool wasActive = active() || !d->fields.empty();
  d->rows.clear();
  d->rows.shrink_to_fit();
  d->view.clear();
  d->hasView = false;
  // Aggregate fields, named aggregates and the texts of filter and sort are left alone, so they
  // carry over to the next opening.
  d->fields.clear();
  d->defs.clear();
  d->displayFormats.clear();
  d->buffer.clear();
  d->modified = false;
  d->cur = -1;
  d->bof = d->eof = true;
  d->filterReady = false;
  d->filterExpr = {};
  d->sortKeys.clear();
  ++d->version;
  fState = DataSetState::Inactive;
  if (wasActive) notify(DataSetObserver::Change::Structure);
}

void DataSet::emptyRows() {
  if (!active()) throw Error(kClosed);
  if (fState != DataSetState::Browse) cancel();
  // Fields, filter and sort stay in force, and ids keep counting, so an old bookmark does not
  // match a row added later.
  d->rows.clear();
  d->view.clear();
  d->cur = -1;
  d->bof = d->eof = true;
  ++d->version;
  notify(DataSetObserver::Change::Rows);
}

void DataSet::notify(DataSetObserver::Change change) {
  if (d->observers.empty()) return;
  // The loop runs over a copy, so a callback may add or remove observers without disturbing it;
  // such a change counts from the next notification.
  const auto observers = d->observers;
  for (DataSetObserver* o : observers) o->dataSetChanged(*this, change);
}

void DataSet::addObserver(DataSetObserver* o) {
  // Null and repeated registrations are ignored, so an observer is told once per change.
  if (o && std::find(d->observers.begin(), d->observers.end(), o) == d->observers.end()) d->observers.push_back(o);
}

void DataSet::removeObserver(DataSetObserver* o) {
  d->observers.erase(std::remove(d->observers.begin(), d->observers.end(), o), d->observers.end());
}

// ---------------------------------------------------------------- DataSet: navigation

void DataSet::checkBrowseMode() {
  // Run before the cursor moves or the view changes. A changed row is posted and an untouched one
  // dropped. If post throws, for example on a missing required value, the caller's own action does
  // not take place and editing goes on.
  if (fState == DataSetState::Edit || fState == DataSetState::Insert) {
    if (d->modified) post();
    else cancel();
  }
}

void DataSet::first() {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  d->clampCursor(0);
  d->bof = true;
  d->eof = d->count() == 0;
  notify(DataSetObserver::Change::Cursor);
}

void DataSet::last() {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  // On an empty dataset this passes -1, which clampCursor keeps as "no row".
  d->clampCursor(d->count() - 1);
  d->eof = true;
  d->bof = d->count() == 0;
  notify(DataSetObserver::Change::Cursor);
}

void DataSet::next() {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  // eof is raised by the attempt to pass the last row, not by reaching it, so a loop that runs
  // until eof handles the last row too. The cursor stays put and no notification is sent.
  if (d->cur < 0 || d->cur >= d->count() - 1) {
    d->eof = true;
    if (d->count() == 0) d->bof = true;
    return;
  }
  ++d->cur;
  d->bof = d->eof = false;
  notify(DataSetObserver::Change::Cursor);
}

void DataSet::prior() {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  // Mirror of next(): bof is raised by the attempt to go before the first row.
  if (d->cur <= 0) {
    d->bof = true;
    if (d->count() == 0) d->eof = true;
    return;
  }
  --d->cur;
  d->bof = d->eof = false;
  notify(DataSetObserver::Change::Cursor);
}

bool DataSet::eof() const { return !active() || d->eof; }
bool DataSet::bof() const { return !active() || d->bof; }
// Counts from 1; without a current row cur is -1, which gives 0.
int DataSet::recNo() const { return active() ? d->cur + 1 : 0; }
void DataSet::setRecNo(int recNo) { moveTo(recNo - 1); }
int DataSet::recordCount() const { return active() ? d->count() : 0; }
bool DataSet::isEmpty() const { return recordCount() == 0; }

void DataSet::moveTo(int row) {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  d->clampCursor(row);
  // Going to row 0 this way leaves bof false, unlike first(); both flags are set only when nothing
  // is visible.
  d->bof = d->eof = d->count() == 0;
  notify(DataSetObserver::Change::Cursor);
}

// Reads a visible row without moving the cursor or ending an edit. It gives the stored value, not
// the buffer, and an empty one for a position out of range.
QVariant DataSet::cell(int row, int fieldIndex) const {
  if (!active() || row < 0 || row >= d->count() || fieldIndex < 0 || fieldIndex >= fieldCount()) return {};
  return d->rows[size_t(d->storageAt(row))].values[fieldIndex];
}

// ---------------------------------------------------------------- DataSet: editing

void DataSet::append() {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  // Taken after checkBrowseMode, because a post there can move the cursor and add a row.
  d->savedCur = d->cur;
  // Only the target index is noted; storage and view stay as they are until post.
  d->insertStorage = int(d->rows.size());
  d->buffer = QVector<QVariant>(qsizetype(d->defs.size()));
  d->modified = false;
  fState = DataSetState::Insert;
  notify(DataSetObserver::Change::State);
}

void DataSet::insert() {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  d->savedCur = d->cur;
  const int s = d->currentStorage();
  // The new row goes before the current one in storage, or to the end when there is none. With a
  // sort, its visible place is decided by the keys at post.
  d->insertStorage = s >= 0 ? s : int(d->rows.size());
  d->buffer = QVector<QVariant>(qsizetype(d->defs.size()));
  d->modified = false;
  fState = DataSetState::Insert;
  notify(DataSetObserver::Change::State);
}

void DataSet::edit() {
  if (!active()) throw Error(kClosed);
  // A second call must not reload the buffer, or changes already made would be lost.
  if (fState == DataSetState::Edit || fState == DataSetState::Insert) return;
  // With nothing to edit, a new row is started instead.
  if (d->count() == 0) {
    insert();
    return;
  }
  d->editStorage = d->currentStorage();
  d->buffer = d->rows[size_t(d->editStorage)].values;
  d->modified = false;
  fState = DataSetState::Edit;
  notify(DataSetObserver::Change::State);
}

void DataSet::post() {
  if (fState != DataSetState::Edit && fState != DataSetState::Insert) throw Error(kNotEditing);
  // Checked before anything is moved, so a missing value leaves the buffer and the state as they
  // were and the user can fill it in.
  for (size_t i = 0; i < d->defs.size(); ++i) {
    const QVariant& v = d->buffer[qsizetype(i)];
    if (d->defs[i].required && (!v.isValid() || v.isNull()))
      throw Error(QStringLiteral("Field '%1' must have a value").arg(d->defs[i].name));
  }
  if (fState == DataSetState::Insert) {
    const int s = std::clamp(d->insertStorage, 0, int(d->rows.size()));
    d->rows.insert(d->rows.begin() + s, Row{d->nextId++, std::move(d->buffer)});
    if (!d->hasView) {
      // Without a view, position and storage index are the same.
      d->cur = s;
    } else {
      // A row inserted in the middle moves the later ones up by one. With view 0, 2, 3 and a new
      // row at 2, the view becomes 0, 3, 4 before index 2 is placed. A row added at the end needs
      // no shift.
      if (s < int(d->rows.size()) - 1)
        for (int& v : d->view)
          if (v >= s) ++v;
      const int pos = d->placeInView(s);
      // A row that fails the filter is stored but not visible, so the cursor goes back to where it
      // was before the insert.
      d->clampCursor(pos >= 0 ? pos : d->savedCur);
    }
  } else {
    const int s = d->editStorage;
    d->rows[size_t(s)].values = std::move(d->buffer);
    if (d->hasView) {
      int pos = d->positionOf(s);
      const int old = pos;
      // The new values may change the row's place or hide it. It is taken out first because the
      // binary search relies on the remaining rows being in order.
      if (pos >= 0) d->view.erase(d->view.begin() + pos);
      pos = d->placeInView(s);
      // If the edited row vanished from the view, the cursor keeps its position and so lands on
      // the row that followed, or on the last one.
      d->clampCursor(pos >= 0 ? pos : old);
    }
  }
  d->buffer.clear();
  d->modified = false;
  // Both flags can be set here even after an insert, when the filter hides the only row.
  d->bof = d->eof = d->count() == 0;
  ++d->version;
  fState = DataSetState::Browse;
  // Sent last, so observers find the Browse state, the new rows and the new version in place.
  notify(DataSetObserver::Change::State);
  notify(DataSetObserver::Change::Rows);
}

void DataSet::cancel() {
  if (fState != DataSetState::Edit && fState != DataSetState::Insert) return;
  if (fState == DataSetState::Insert) d->clampCursor(d->savedCur);
  // Rows and view were not touched by the edit, so neither the version nor the Rows notification
  // is needed.
  d->buffer.clear();
  d->modified = false;
  fState = DataSetState::Browse;
  notify(DataSetObserver::Change::State);
}

void DataSet::remove() {
  if (!active()) throw Error(kClosed);
  // An unposted new row has no storage yet; dropping the buffer is all there is to do.
  if (fState == DataSetState::Insert) {
    cancel();
    return;
  }
  if (fState == DataSetState::Edit) cancel();
  const int s = d->currentStorage();
  if (s < 0) throw Error(kEmpty);
  d->rows.erase(d->rows.begin() + s);
  if (d->hasView) {
    // The view entry goes and higher indices move down by one. With view 4, 1, 3 and the cursor on
    // index 1, it becomes 4, 3 and then 3, 2.
    d->view.erase(d->view.begin() + d->cur);
    for (int& v : d->view)
      if (v > s) --v;
  }
  // The same position now holds the following row; after deleting the last one the cursor steps
  // back.
  d->clampCursor(d->cur);
  d->bof = d->eof = d->count() == 0;
  ++d->version;
  notify(DataSetObserver::Change::Rows);
}

// ---------------------------------------------------------------- DataSet: view

void DataSet::setFilter(const QString& expression) {
  // Compiled into a local first, so a faulty expression throws while the old filter is still in
  // force.
  expr::Expression compiled;
  const bool apply = active() && fFiltered && !expression.trimmed().isEmpty();
  if (!expression.trimmed().isEmpty()) {
    if (active()) {
      compiled = expr::Expression::parse(expression, d->resolver());
    } else {
      // No fields yet: check the syntax only; the names are resolved at open.
      expr::Expression::parse(expression, [](const QString&) { return expr::FieldRef{0, FieldType::Unknown}; });
    }
  }
  // Comes before the new text is taken over, so a pending row is posted under the old filter, and
  // a failing post leaves that filter as it was.
  if (active()) checkBrowseMode();
  fFilter = expression;
  if (!active()) return;
  const bool wasApplied = d->filterReady;
  // Kept even when filtering is off, so that setFiltered can use it later.
  d->filterExpr = std::move(compiled);
  d->filterReady = apply;
  if (!wasApplied && !apply) return;  // the view does not change
  // filterReady has to be set by now, because the rebuild reads it through passes().
  d->rebuildView();
  first();
  notify(DataSetObserver::Change::Rows);
}

void DataSet::setFiltered(bool on) {
  if (!active()) {
    fFiltered = on;
    return;
  }
  checkBrowseMode();
  const bool apply = on && !fFilter.trimmed().isEmpty();
  // Parses only when no compiled expression is at hand, and before fFiltered changes, so an error
  // leaves the switch as it was.
  if (apply && d->filterExpr.isEmpty()) d->filterExpr = expr::Expression::parse(fFilter, d->resolver());
  fFiltered = on;
  d->filterReady = apply;
  d->rebuildView();
  first();
  notify(DataSetObserver::Change::Rows);
}

void DataSet::setIndexFieldNames(const QString& names) {
  if (!active()) {
    // The result is thrown away; the call reports invalid option letters early. Field names are
    // checked at the next opening.
    parseSortKeys(names, d->resolver(), false);
    fIndexFieldNames = names;
    return;
  }
  auto keys = parseSortKeys(names, d->resolver(), true);
  checkBrowseMode();
  // The storage index does not change with the order, so the cursor can stay on the same row. If
  // there was none, it goes to the first.
  const int s = d->currentStorage();
  fIndexFieldNames = names;
  d->sortKeys = std::move(keys);
  d->rebuildView();
  const int pos = d->positionOf(s);
  d->clampCursor(pos >= 0 ? pos : 0);
  d->bof = d->eof = d->count() == 0;
  notify(DataSetObserver::Change::Rows);
}

// Index of the first visible row matching; -1 when none.
int DataSet::findRow(const QString& fieldNames, const QVariant& values, LocateOptions options) const {
  if (!active()) throw Error(kClosed);
  const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  QVariantList keys;
  // A single field takes the plain value; several fields need a list with one value for each.
  if (names.size() == 1 && values.typeId() != QMetaType::QVariantList) keys << values;
  else keys = values.toList();
  if (keys.size() != names.size())
    throw Error(QStringLiteral("Locate needs %1 values for '%2', got %3").arg(names.size()).arg(fieldNames).arg(keys.size()));
  // Search values are converted once, before the scan, and then compared with each row.
  struct Key {
    int field;
    bool text;
    QVariant value;
  };
  std::vector<Key> wanted;
  for (int i = 0; i < names.size(); ++i) {
    const Field& f = fieldByName(names[i].trimmed());
    // The index of an aggregate field does not refer to a row value, so it cannot be searched.
    if (f.isAggregate()) throw Error(QStringLiteral("Field '%1' not found").arg(names[i].trimmed()));
    const bool text = isTextType(f.type());
    // For a text field the value is compared as text; otherwise it is converted to the field's
    // type, and a failure names the field.
    QVariant v = text && keys[i].isValid() && !keys[i].isNull()
                     ? QVariant(convert::toString(keys[i]))
                     : forField(f, [&] { return convert::coerce(keys[i], f.type()); });
    wanted.push_back({f.index(), text, std::move(v)});
  }
  const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int pos = 0; pos < d->count(); ++pos) {
    const QVector<QVariant>& row = d->rows[size_t(d->storageAt(pos))].values;
    bool all = true;
    for (const Key& k : wanted) {
      const QVariant& v = row[k.field];
      const bool vNull = !v.isValid() || v.isNull();
      const bool kNull = !k.value.isValid() || k.value.isNull();
      // Null matches null and nothing else, whatever the options are.
      if (vNull || kNull) {
        all = vNull && kNull;
      } else if (k.text) {
        const QString s = v.toString();
        const QString key = k.value.toString();
        // Both options act on text fields alone: with partialKey, "Ham" finds "Hamburg".
        all = options.partialKey ? s.startsWith(key, cs) : s.compare(key, cs) == 0;
      } else {
        all = expr::compareValues(v, k.value) == 0;
      }
      if (!all) break;
    }
    if (all) return pos;
  }
  return -1;
}

bool DataSet::locate(const QString& fieldNames, const QVariant& values, LocateOptions options) {
  if (!active()) throw Error(kClosed);
  // A pending change is posted first, so the search sees it. When nothing matches, the cursor is
  // not moved any further.
  checkBrowseMode();
  const int pos = findRow(fieldNames, values, options);
  if (pos < 0) return false;
  d->cur = pos;
  d->bof = d->eof = false;
  notify(DataSetObserver::Change::Cursor);
  return true;
}

QVariant DataSet::lookup(const QString& fieldNames, const QVariant& values, const QString& resultFields) {
  // Neither moves the cursor nor ends an edit, so values not yet posted are not found. The
  // comparison is exact, with case.
  const int pos = findRow(fieldNames, values, {});
  if (pos < 0) return {};
  const QVector<QVariant>& row = d->rows[size_t(d->storageAt(pos))].values;
  const QStringList names = resultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // One result field gives its value directly; several give a list in the order of the names.
  if (names.size() == 1) return row[fieldByName(names[0].trimmed()).index()];
  QVariantList result;
  for (const QString& n : names) result << row[fieldByName(n.trimmed()).index()];
  return result;
}

Bookmark DataSet::bookmark() const {
  const int s = active() ? d->currentStorage() : -1;
  return s >= 0 ? d->rows[size_t(s)].id : 0;
}

bool DataSet::bookmarkValid(Bookmark b) const {
  if (!active()) return false;
  // A row that exists but is hidden by the filter counts as not valid, and gotoBookmark refuses it
  // for the same reason.
  return d->positionOf(d->storageOfBookmark(b)) >= 0;
}

void DataSet::gotoBookmark(Bookmark b) {
  if (!active()) throw Error(kClosed);
  checkBrowseMode();
  const int pos = d->positionOf(d->storageOfBookmark(b));
  if (pos < 0) throw Error(QStringLiteral("Record not found"));
  d->cur = pos;
  d->bof = d->eof = false;
  notify(DataSetObserver::Change::Cursor);
}

// ---------------------------------------------------------------- DataSet: aggregates

QVariant DataSet::aggregate(const QString& expression) const {
  // Computes regardless of setAggregatesActive, which governs aggregate fields and aggregateValue.
  if (!active()) throw Error(kClosed);
  return d->computeAggregate(expression);
}

Field& DataSet::addAggregateField(const QString& name, const QString& expression) {
  AggregateFieldData a;
  a.def.name = name;
  a.expression = expression;
  // The index is the place the entry is about to take, so it must be read before push_back.
  a.field.reset(new Field(this, int(d->aggregateFields.size()), true));
  d->aggregateFields.push_back(std::move(a));
  notify(DataSetObserver::Change::Structure);
  return *d->aggregateFields.back().field;
}

void DataSet::setAggregateExpression(const QString& name, const QString& expression) {
  for (auto& a : d->aggregateFields) {
    if (a.def.name.compare(name, Qt::CaseInsensitive) == 0) {
      a.expression = expression;
      // The dataset's version does not change with the expression, so the old result has to be
      // discarded by hand.
      a.cacheVersion = 0;
      return;
    }
  }
  throw Error(QStringLiteral("Aggregate field '%1' not found").arg(name));
}

int DataSet::aggregateFieldCount() const { return int(d->aggregateFields.size()); }

Field& DataSet::aggregateField(int index) {
  if (index < 0 || index >= aggregateFieldCount())
    throw Error(QStringLiteral("Aggregate field index %1 out of range").arg(index));
  return *d->aggregateFields[size_t(index)].field;
}

// The expression is not parsed here; an error in it shows when aggregateValue computes it.
void DataSet::addAggregate(const QString& name, const QString& expression) {
  d->namedAggregates.push_back({name, expression});
}

QVariant DataSet::aggregateValue(const QString& name) const {
  for (const auto& a : d->namedAggregates) {
    if (a.name.compare(name, Qt::CaseInsensitive) == 0) {
      // A known name gives an empty value while aggregates are off or the dataset is closed; an
      // unknown name throws in either case.
      if (!fAggregatesActive || !active()) return {};
      return d->computeAggregate(a.expression);
    }
  }
  throw Error(QStringLiteral("Aggregate '%1' not found").arg(name));
}

int DataSet::aggregateCount() const { return int(d->namedAggregates.size()); }
void DataSet::clearAggregates() { d->namedAggregates.clear(); }

void DataSet::setAggregatesActive(bool on) {
  fAggregatesActive = on;
  // Caches stay valid by version; the notification makes observers read the aggregate fields
  // again.
  notify(DataSetObserver::Change::Rows);
}

// ---------------------------------------------------------------- DataSet: copies

void DataSet::copyDataSet(DataSet& src) {
  // Copying onto itself would clear the rows before they could be read.
  if (&src == this) return;
  if (!src.active()) throw Error(kClosed);
  // Posts a pending row of the source so that the copy includes it.
  src.checkBrowseMode();
  const QList<FieldDef> defs(src.d->defs.begin(), src.d->defs.end());
  fFieldDefs = defs;
  openWithStructure(defs);
  const int n = src.d->count();
  d->rows.reserve(size_t(n));
  // Takes the visible rows in view order, which becomes the storage order of the copy. This
  // dataset's own filter and sort then apply on top in finishFetch.
  for (int pos = 0; pos < n; ++pos) {
    QVector<QVariant> values = src.d->rows[size_t(src.d->storageAt(pos))].values;  // shared, not copied
    appendFetchedRow(std::move(values));
  }
  finishFetch();
  // Leaves the source at its end with eof set, as if it had been read row by row.
  src.d->clampCursor(n - 1);
  src.d->eof = true;
  src.d->bof = n == 0;
  src.notify(DataSetObserver::Change::Cursor);
}

void DataSet::copyRecord(const DataSet& src) {
  if (fState != DataSetState::Edit && fState != DataSetState::Insert) throw Error(kNotEditing);
  for (int i = 0; i < src.fieldCount(); ++i) {
    const Field& from = src.field(i);
    // Fields are matched by name, and those without a counterpart are skipped. setValue converts
    // and cuts each value, and an error leaves the earlier fields already set.
    if (auto ref = d->resolve(from.name())) d->fields[size_t(ref->index)]->setValue(from.value());
  }
}

// ---------------------------------------------------------------- DataSet: JSON

nlohmann::ordered_json DataSet::toJson() const {
  nlohmann::ordered_json json;
  // A closed dataset still writes its structure from fFieldDefs, with no rows.
  std::vector<FieldDef> defs = active() ? d->defs : std::vector<FieldDef>(fFieldDefs.begin(), fFieldDefs.end());
  auto fields = nlohmann::ordered_json::array();
  for (const FieldDef& f : defs) {
    nlohmann::ordered_json j;
    j["name"] = f.name.toStdString();
    j["type"] = fieldTypeName(f.type).toStdString();
    j["size"] = f.size;
    j["precision"] = f.precision;
    j["scale"] = f.scale;
    j["required"] = f.required;
    fields.push_back(std::move(j));
  }
  json["fields"] = std::move(fields);
  auto rows = nlohmann::ordered_json::array();
  if (active()) {
    // Goes through storage, so rows hidden by the filter are written too and the sort has no
    // effect on their order.
    for (const Row& r : d->rows) {
      auto row = nlohmann::ordered_json::array();
      for (size_t i = 0; i < defs.size(); ++i) row.push_back(valueToJson(r.values[qsizetype(i)], defs[i].type));
      rows.push_back(std::move(row));
    }
  }
  json["rows"] = std::move(rows);
  return json;
}

void DataSet::fromJson(const nlohmann::ordered_json& json) {
  const QString prefix = QStringLiteral("Invalid JSON data set: ");
  if (!json.is_object() || !json.contains("fields") || !json["fields"].is_array())
    throw Error(prefix + QStringLiteral("no \"fields\" array"));
  // Fields and rows are read into locals first, so malformed data throws before the present
  // content is touched.
  QList<FieldDef> defs;
  try {
    for (const auto& j : json["fields"]) {
      FieldDef f;
      if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        throw Error(prefix + QStringLiteral("a field has no name"));
      f.name = QString::fromStdString(j["name"].get<std::string>());
      f.type = fieldTypeFromName(QString::fromStdString(j.value("type", std::string())));
      if (f.type == FieldType::Unknown) throw Error(prefix + QStringLiteral("field '%1' has an unknown type").arg(f.name));
      // Missing attributes become 0 or false; one of the wrong type makes the library throw, which
      // is turned into a db error below.
      f.size = j.value("size", 0);
      f.precision = j.value("precision", 0);
      f.scale = j.value("scale", 0);
      f.required = j.value("required", false);
      defs << f;
    }
  } catch (const nlohmann::json::exception& e) {
    throw Error(prefix + QString::fromUtf8(e.what()));
  }
  const nlohmann::ordered_json empty = nlohmann::ordered_json::array();
  // The rows are optional; without them the result is an open, empty dataset.
  const nlohmann::ordered_json& rows = json.contains("rows") ? json["rows"] : empty;
  if (!rows.is_array()) throw Error(prefix + QStringLiteral("\"rows\" is not an array"));
  std::vector<QVector<QVariant>> values;
  values.reserve(rows.size());
  for (const auto& r : rows) {
    // Values are matched to fields by position, so the counts must agree. The message counts rows
    // from 1.
    if (!r.is_array() || r.size() != size_t(defs.size()))
      throw Error(prefix + QStringLiteral("row %1 does not have %2 values").arg(values.size() + 1).arg(defs.size()));
    QVector<QVariant> row(defs.size());
    for (int i = 0; i < defs.size(); ++i) row[i] = valueFromJson(r[size_t(i)], defs[i]);
    values.push_back(std::move(row));
  }
  // Kept apart from the open structure, so toJson can still describe the fields after closing.
  fFieldDefs = defs;
  openWithStructure(defs);
  d->rows.reserve(values.size());
  for (auto& row : values) appendFetchedRow(std::move(row));
  finishFetch();
}

void DataSet::saveToFile(const QString& path) const {
  // Done before the file is opened, as opening it truncates what is there. Invalid UTF-8 is
  // replaced instead of making the dump throw.
  const std::string text = toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Error(QStringLiteral("Cannot write file '%1': %2").arg(path, file.errorString()));
  if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
    throw Error(QStringLiteral("Cannot write file '%1': %2").arg(path, file.errorString()));
}

void DataSet::loadFromFile(const QString& path) {
  QFile file(path);
  // Tested separately to give a missing file its own message.
  if (!QFileInfo::exists(path)) throw Error(QStringLiteral("File '%1' not found").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot read file '%1': %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  nlohmann::ordered_json json;
  try {
    json = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
  } catch (const nlohmann::json::exception& e) {
    throw Error(QStringLiteral("File '%1' is not a valid JSON data set: %2").arg(path, QString::fromUtf8(e.what())));
  }
  // Adds the path to errors about the content, which fromJson cannot know.
  try {
    fromJson(json);
  } catch (const Error& e) {
    throw Error(QStringLiteral("File '%1': %2").arg(path, e.message()));
  }
}

}  // namespace db
