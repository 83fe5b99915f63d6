#pragma once
// The row store every result of the data layer lives in: fields, rows, a cursor with
// edit states, filter, sort order, Locate, bookmarks, aggregates and JSON storage.
// MemTable (in-memory table) and Query / StoredProc (results fetched whole) derive from it.
#include "platform/db/Types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace db {

class DataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // text values match when the field value starts with them
};

using Bookmark = quint64;  // 0: no row

// One field of a data set. A reference stays valid until the structure of its data set
// changes (createDataSet, copyDataSet, close, load). Reads and writes work on the current row
// (on the edit buffer in Edit and Insert states). Writes outside Edit/Insert fail.
class Field {
public:
  const FieldDef& def() const;
  const QString& name() const { return def().name; }
  FieldType type() const { return def().type; }
  int size() const { return def().size; }
  int index() const { return fIndex; }
  bool isAggregate() const { return fAggregate; }
  DataSet& dataSet() const { return *fDataSet; }

  bool isNull() const;
  QVariant value() const;  // stored value (see Types.h); aggregates: computed value or null
  void setValue(const QVariant& v);  // converted to the field's kind (db::Error when it cannot)
  void clear();                      // null

  QString asString() const;
  void setAsString(const QString& v);
  int asInteger() const;
  void setAsInteger(int v);
  qint64 asLargeInt() const;
  void setAsLargeInt(qint64 v);
  double asFloat() const;
  void setAsFloat(double v);
  Currency asCurrency() const;
  void setAsCurrency(Currency v);
  QDateTime asDateTime() const;
  void setAsDateTime(const QDateTime& v);
  QDate asDate() const;
  QTime asTime() const;
  bool asBoolean() const;
  void setAsBoolean(bool v);
  QByteArray asBytes() const;  // blob bytes; texts as UTF-8
  void setAsBytes(const QByteArray& v);

  // Display format of numeric fields (Delphi FormatFloat masks such as "#,##0.00");
  // setting it on another kind does nothing and reading it gives "".
  QString displayFormat() const;
  void setDisplayFormat(const QString& format);
  QString displayText() const;  // value formatted for a grid

private:
  friend class DataSet;
  Field(DataSet* ds, int index, bool aggregate) : fDataSet(ds), fIndex(index), fAggregate(aggregate) {}
  DataSet* fDataSet;
  int fIndex;
  bool fAggregate;
};

// Receives changes of a data set (grid models use it).
class DataSetObserver {
public:
  enum class Change { Structure, Rows, Cursor, CurrentRow, State };
  virtual ~DataSetObserver() = default;
  virtual void dataSetChanged(DataSet& ds, Change change) = 0;
};

class DataSet {
public:
  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  // --- structure
  // Definitions that createDataSet (MemTable) turns into fields.
  QList<FieldDef>& fieldDefs() { return fFieldDefs; }
  const QList<FieldDef>& fieldDefs() const { return fFieldDefs; }
  int fieldCount() const;                      // data fields (aggregate fields not counted)
  Field& field(int index);                     // data field by position
  const Field& field(int index) const;
  Field* findField(const QString& name);       // data or aggregate field, case-insensitive; null when none
  const Field* findField(const QString& name) const;
  Field& fieldByName(const QString& name);     // throws db::Error "Field 'X' not found"
  const Field& fieldByName(const QString& name) const;
  QStringList fieldNames() const;

  bool active() const { return fState != DataSetState::Inactive; }
  DataSetState state() const { return fState; }

  // --- navigation over the visible rows (after filter and sort); as in Delphi, first() sets
  // bof, last() sets eof, next() on the last row sets eof and stays; fails when inactive.
  void first();
  void last();
  void next();
  void prior();
  bool eof() const;
  bool bof() const;
  int recNo() const;           // 1-based position among visible rows; 0 when none
  void setRecNo(int recNo);
  int recordCount() const;     // visible rows
  bool isEmpty() const;        // no visible row

  // --- editing (fails on an inactive data set)
  void append();   // new row at the end
  void insert();   // new row before the current one
  void edit();     // edit the current row
  void post();     // store the pending row (db::Error when none is pending or a required field is null)
  void cancel();   // drop the pending changes
  void remove();   // delete the current row (Delphi's Delete)

  // --- view
  // Filter expression: comparisons (= <> < > <= >=), AND/OR/NOT, parentheses, LIKE with % and _,
  // IS [NOT] NULL, IN (...), UPPER/LOWER/TRIM, + - * /, text 'x', numbers, dates as
  // 'dd/mm/yyyy' or 'yyyy-mm-dd' texts compared with date fields, true/false, Boolean fields.
  // A text that does not parse throws db::Error and leaves the filter as it was.
  void setFilter(const QString& expression);
  const QString& filter() const { return fFilter; }
  void setFiltered(bool on);
  bool filtered() const { return fFiltered; }
  // Sort order: "F1;F2", each name may end with ":D" (descending), ":A", ":N" (no case),
  // combinable ("F1:DN"). Empty: storage order.
  void setIndexFieldNames(const QString& names);
  const QString& indexFieldNames() const { return fIndexFieldNames; }

  // Moves to the first visible row whose fields (names separated by ";") equal the values
  // (one value, or a QVariantList with one per field). Returns false and stays put when none.
  bool locate(const QString& fieldNames, const QVariant& values, LocateOptions options = {});
  // Like locate, but only reads the value of resultFields of that row without moving.
  QVariant lookup(const QString& fieldNames, const QVariant& values, const QString& resultFields);

  Bookmark bookmark() const;                 // of the current row; 0 when none
  bool bookmarkValid(Bookmark b) const;      // the row still exists and is visible
  void gotoBookmark(Bookmark b);             // throws when not valid

  // --- aggregates
  // Evaluates an aggregate expression over the visible rows: SUM, COUNT, MIN, MAX, AVG of a
  // field expression (COUNT(*) too), combinable with arithmetic ("SUM(A) + SUM(B)").
  QVariant aggregate(const QString& expression) const;
  // Aggregate fields (FireDAC's TAggregateField): found by findField, valued only while
  // aggregatesActive() is true.
  Field& addAggregateField(const QString& name, const QString& expression = {});
  void setAggregateExpression(const QString& name, const QString& expression);
  int aggregateFieldCount() const;
  Field& aggregateField(int index);
  // Named aggregates collection (FireDAC's Aggregates).
  void addAggregate(const QString& name, const QString& expression);
  QVariant aggregateValue(const QString& name) const;
  int aggregateCount() const;
  void clearAggregates();  // the collection only; aggregate fields stay
  void setAggregatesActive(bool on);
  bool aggregatesActive() const { return fAggregatesActive; }

  // --- copies
  // Replaces structure and rows by the visible rows of src; src is moved to its first row
  // and ends past its last row (eof). Opens this data set.
  void copyDataSet(DataSet& src);
  // Copies values of src's current row into this data set's pending row, field by field
  // by name (fields missing on either side are skipped). Requires Edit or Insert state.
  void copyRecord(const DataSet& src);

  // --- JSON storage: self-describing, restores the same fields and values.
  // {"fields":[{"name":..,"type":"String","size":..,"precision":..,"scale":..,"required":..}],
  //  "rows":[[v1,v2,...],...]}; blobs as base64 text, dates ISO 8601, Currency as text.
  nlohmann::ordered_json toJson() const;   // all stored rows, ignoring filter
  void fromJson(const nlohmann::ordered_json& json);  // replaces structure and rows, opens
  void saveToFile(const QString& path) const;  // throws db::Error when the file cannot be written
  void loadFromFile(const QString& path);      // throws db::Error on a missing or malformed file

  // --- random access for grids (visible row index 0..recordCount()-1), cursor untouched
  QVariant cell(int row, int fieldIndex) const;
  void moveTo(int row);  // cursor to visible row index

  void addObserver(DataSetObserver* o);
  void removeObserver(DataSetObserver* o);

protected:
  // For subclasses that fill the store themselves (query results).
  void openWithStructure(const QList<FieldDef>& defs);   // fields from defs, no rows, Browse
  void appendFetchedRow(QVector<QVariant>&& values);     // bulk load; values already coerced
  void finishFetch();                                    // rebuild view, cursor on first row
  void closeData();                                      // rows and fields gone, Inactive
  void emptyRows();                                      // every row gone, fields stay
  void notify(DataSetObserver::Change change);

private:
  friend class Field;
  void checkBrowseMode();  // posts a modified pending row, cancels an unmodified one
  int findRow(const QString& fieldNames, const QVariant& values, LocateOptions options) const;
  struct Impl;
  std::unique_ptr<Impl> d;
  QList<FieldDef> fFieldDefs;
  DataSetState fState = DataSetState::Inactive;
  QString fFilter;
  bool fFiltered = false;
  QString fIndexFieldNames;
  bool fAggregatesActive = false;
};

}  // namespace db
