/*
 * Exercises an in-memory table through its data set interface: filtering, sorting, cursor moves,
 * editing, field conversion, searching, aggregates, copying, JSON storage and observers. Helpers
 * build a table, and each test then works on its own instance, often running a list of inputs with
 * expected keys or texts. Field definitions have to be set before createDataSet, and field values
 * can be written only between append, insert or edit and the matching post or cancel. Results are
 * read both by row position and by walking the cursor, so the two views of the data are checked
 * against each other.
 */
#include "platform/db/MemTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

// KEY NOME TIPO STATUS ATIVO QTD_DIAS VALOR DATA OBS
void fillSample(MemTable& t) {
  // Column order matters: the rows below are filled by index, and visibleKeys reads KEY from
  // column 0.
  t.fieldDefs() = {
      {QStringLiteral("KEY"), FieldType::Integer},    {QStringLiteral("NOME"), FieldType::String, 30},
      {QStringLiteral("TIPO"), FieldType::String, 5}, {QStringLiteral("STATUS"), FieldType::Integer},
      {QStringLiteral("ATIVO"), FieldType::Boolean},  {QStringLiteral("QTD_DIAS"), FieldType::Integer},
      {QStringLiteral("VALOR"), FieldType::Currency}, {QStringLiteral("DATA"), FieldType::Date},
      {QStringLiteral("OBS"), FieldType::Memo},
  };
  t.createDataSet();
  const QVariant null;
  // Builds currency from text, so 100.0001 keeps its four decimals without passing through a
  // double.
  auto cur = [](const char* s) { return QVariant::fromValue(Currency::fromString(QString::fromLatin1(s))); };
  // The nulls and the empty text are deliberate inputs. Row 5 has an empty OBS while rows 1 and 4
  // have a null one, which lets the filter cases tell OBS = '' from OBS IS NULL.
  const QVariantList rows[] = {
      {1, QStringLiteral("João Silva"), "A", 1, true, 5, cur("10.5"), QDate(2024, 1, 10), null},
      {2, "maria souza", "B", 0, false, 0, cur("20"), QDate(2024, 2, 15), "x"},
      {3, "Joana", "A", 1, true, 0, null, QDate(2024, 3, 1), "obs"},
      {4, "Pedro_X", "A", 0, true, 3, cur("5.25"), null, null},
      {5, null, "B", 1, false, 10, cur("100.0001"), QDate(2023, 12, 31), ""},
  };
  for (const auto& r : rows) {
    // Values can be set only in insert or edit state, so each row gets its own append and post.
    t.append();
    for (int i = 0; i < r.size(); ++i) t.field(i).setValue(r[i]);
    t.post();
  }
  // Posting leaves the cursor on the last added row; tests start from KEY 1 instead.
  t.first();
}

// Reads by zero-based position in the current filtered and sorted view. It leaves the cursor
// alone, so tests can call it between steps that depend on the current row. KEY must be column 0.
QList<int> visibleKeys(DataSet& t) {
  QList<int> keys;
  for (int i = 0; i < t.recordCount(); ++i) keys << t.cell(i, 0).toInt();
  return keys;
}

// Visits the same view through the cursor. It moves the cursor and leaves it on the last visible
// row with eof set, so position the table again before relying on the current row.
QList<int> walkKeys(DataSet& t) {
  QList<int> keys;
  for (t.first(); !t.eof(); t.next()) keys << t.fieldByName(QStringLiteral("KEY")).asInteger();
  return keys;
}

// Fills the table with keys 1 to n, so after the call a record number equals its key. It replaces
// the definitions and rows of a table that is already open, and returns the same object it was
// given.
MemTable& keysTable(MemTable& t, int n) {
  t.fieldDefs() = {{QStringLiteral("KEY"), FieldType::Integer}};
  t.createDataSet();
  for (int i = 1; i <= n; ++i) {
    t.append();
    t.field(0).setAsInteger(i);
    t.post();
  }
  t.first();
  return t;
}

// Turns a thrown db::Error into its text so a test can compare it directly. When nothing is thrown
// the marker text makes that comparison fail; other exception types pass through to the test
// framework.
QString errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.message();
  }
  return QStringLiteral("<no error>");
}

}  // namespace

// A row is kept only when the expression is true, so a null result drops it: NOME NOT LIKE '%a%'
// gives only KEY 4, although KEY 5 has no name at all. Date text is read day first: '01/02/2024'
// is 1 February, which keeps KEY 1, dated 10 January, out of the result.
TEST(DataSetFilter, ExpressionsSelectTheExpectedRows) {
  const struct {
    const char* filter;
    // Expected keys in storage order, since no sort is set. For QTD_DIAS + STATUS > 5 the sums are
    // 6, 0, 1, 3 and 11, which leaves keys 1 and 5.
    QList<int> keys;
  } cases[] = {
      {"ATIVO = 1", {1, 3, 4}},
      {"ATIVO = true", {1, 3, 4}},
      {"ATIVO", {1, 3, 4}},
      {"STATUS = true", {1, 3, 5}},
      {"NOT ATIVO AND STATUS = 1", {5}},
      {"TIPO = 'A' AND STATUS = 1 AND QTD_DIAS > 0", {1}},
      {"NOT (TIPO = 'A')", {2, 5}},
      {"TIPO = 'A' OR QTD_DIAS >= 10", {1, 3, 4, 5}},
      {"(TIPO = 'B' OR STATUS = 1) AND NOT QTD_DIAS = 0", {1, 5}},
      {"NOME LIKE '%o%'", {1, 2, 3, 4}},
      {"NOME LIKE 'Jo_o%'", {1}},
      {"NOME LIKE '%_X'", {4}},
      {"NOME LIKE 'jo%'", {}},
      {"NOME NOT LIKE '%a%'", {4}},
      {"UPPER(NOME) LIKE 'JO%'", {1, 3}},
      {"NOME = 'joana'", {}},
      {"LOWER(NOME) = 'joana'", {3}},
      {"NOME IS NULL", {5}},
      {"NOME IS NOT NULL AND OBS IS NULL", {1, 4}},
      {"OBS = ''", {5}},
      {"KEY IN (1, 3, 5)", {1, 3, 5}},
      {"TIPO NOT IN ('A')", {2, 5}},
      {"DATA > '01/02/2024'", {2, 3}},
      {"DATA = '2024-03-01'", {3}},
      {"DATA < '01/01/2024'", {5}},
      {"VALOR > 10", {1, 2, 5}},
      {"VALOR * 2 = 21", {1}},
      {"QTD_DIAS + STATUS > 5", {1, 5}},
      {"KEY <> 2 AND KEY != 3 AND KEY <= 4", {1, 4}},
      {"TIPO || '-' || KEY = 'B-2'", {2}},
  };
  MemTable t;
  fillSample(t);
  // Filtering is switched on first, so every setFilter in the loop has to rebuild the view by
  // itself.
  t.setFiltered(true);
  for (const auto& c : cases) {
    // Names the failing expression in the report, as the checks share the same lines for every
    // case.
    SCOPED_TRACE(c.filter);
    t.setFilter(QString::fromUtf8(c.filter));
    EXPECT_EQ(visibleKeys(t), c.keys);
    EXPECT_EQ(walkKeys(t), c.keys);
    EXPECT_EQ(t.isEmpty(), c.keys.isEmpty());
  }
}

TEST(DataSetFilter, AppliesOnlyWhileFilteredAndNotEmpty) {
  MemTable t;
  fillSample(t);
  // The text is stored but has no effect until filtering is switched on, so five rows remain
  // visible.
  t.setFilter(QStringLiteral("KEY > 10"));
  EXPECT_EQ(t.recordCount(), 5);
  t.setFiltered(true);
  EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(t.recordCount(), 0);
  // With no visible row the cursor is at the end, so a loop on eof does not run.
  EXPECT_TRUE(t.eof());
  t.setFiltered(false);
  EXPECT_EQ(t.recordCount(), 5);
  t.setFiltered(true);
  // An empty filter hides nothing even while filtering stays on.
  t.setFilter(QString());
  EXPECT_EQ(t.recordCount(), 5);
}

// Positions in the messages count from 1. In "KEY = 1 KEY" the second KEY starts at position 9,
// and in "(KEY = 1", eight characters long, the end of the expression is also reported as position
// 9.
TEST(DataSetFilter, BadExpressionThrowsAndKeepsTheFilter) {
  const struct {
    const char* filter;
    const char* message;
  } cases[] = {
      {"ATIVO = ", "Invalid expression \"ATIVO = \": unexpected end of expression"},
      {"FOO = 1", "Invalid expression \"FOO = 1\": field 'FOO' not found"},
      {"(KEY = 1", "Invalid expression \"(KEY = 1\": ')' expected at position 9, found 'end of expression'"},
      {"NOME = 'abc", "Invalid expression \"NOME = 'abc\": unterminated text starting at position 8"},
      {"DATA = 'abc'", "Invalid expression \"DATA = 'abc'\": 'abc' is not a valid date and time"},
      {"KEY = 'x'", "Invalid expression \"KEY = 'x'\": 'x' is not a valid integer value"},
      {"KEY = 1 KEY", "Invalid expression \"KEY = 1 KEY\": unexpected 'KEY' at position 9"},
      {"SUM(KEY) > 1", "Invalid expression \"SUM(KEY) > 1\": aggregate function SUM is not allowed here"},
      {"FOO(KEY)", "Invalid expression \"FOO(KEY)\": unknown function 'FOO'"},
  };
  MemTable t;
  fillSample(t);
  t.setFiltered(true);
  // A valid filter has to be in force first, otherwise there would be nothing to show that a
  // failed change was rolled back.
  t.setFilter(QStringLiteral("TIPO = 'A'"));
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf([&] { t.setFilter(QString::fromUtf8(c.filter)); }), QString::fromUtf8(c.message));
    // Both the stored text and the visible rows must survive; checking only one would miss a
    // half-applied change.
    EXPECT_EQ(t.filter(), QStringLiteral("TIPO = 'A'"));
    EXPECT_EQ(visibleKeys(t), (QList<int>{1, 3, 4}));
  }
}

// Fields are separated by semicolons, with options after a colon: D sorts descending and N ignores
// case. Options belong to their own field, so TIPO;KEY:D gives 4, 3, 1 for 'A' and then 5, 2 for
// 'B'. Nulls come first in ascending order and last in descending order. Rows with equal values
// keep their storage order, as TIPO alone shows with 1, 3, 4 and 2, 5.
TEST(DataSetSort, IndexFieldNamesOrderRowsStably) {
  const struct {
    const char* names;
    // NOME puts "Pedro_X" before "maria souza" because capitals sort before small letters; with N
    // the two change places. The empty index returns to storage order.
    QList<int> keys;
  } cases[] = {
      {"KEY:D", {5, 4, 3, 2, 1}},
      {"TIPO", {1, 3, 4, 2, 5}},
      {"TIPO;KEY:D", {4, 3, 1, 5, 2}},
      {"NOME", {5, 3, 1, 4, 2}},
      {"NOME:N", {5, 3, 1, 2, 4}},
      {"NOME:DN", {4, 2, 1, 3, 5}},
      {"VALOR", {3, 4, 1, 2, 5}},
      {"ATIVO;KEY", {2, 5, 1, 3, 4}},
      {"DATA:D", {3, 2, 1, 5, 4}},
      {"", {1, 2, 3, 4, 5}},
  };
  MemTable t;
  fillSample(t);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    t.setIndexFieldNames(QString::fromLatin1(c.names));
    EXPECT_EQ(walkKeys(t), c.keys);
  }
  // An unknown sort field is reported by the setter itself, not later when rows are read.
  EXPECT_EQ(errorOf([&] { t.setIndexFieldNames(QStringLiteral("FOO")); }), QStringLiteral("Field 'FOO' not found"));
}

// Checks that post puts a row where sort and filter want it and that the cursor follows the row
// rather than the position.
TEST(DataSetSort, SortWithFilterAndPostKeepsCursorOnPostedRow) {
  MemTable t;
  fillSample(t);
  t.setIndexFieldNames(QStringLiteral("QTD_DIAS:D;KEY"));
  t.setFilter(QStringLiteral("TIPO = 'A'"));
  t.setFiltered(true);
  // The rows with TIPO 'A' have QTD_DIAS 5, 3 and 0 for keys 1, 4 and 3, hence this descending
  // order.
  EXPECT_EQ(walkKeys(t), (QList<int>{1, 4, 3}));
  t.append();
  t.fieldByName(QStringLiteral("KEY")).setAsInteger(6);
  t.fieldByName(QStringLiteral("TIPO")).setAsString(QStringLiteral("A"));
  // The value 4 lies between 5 and 3, so the new row must land second, not at the end where it was
  // appended.
  t.fieldByName(QStringLiteral("QTD_DIAS")).setAsInteger(4);
  t.post();
  EXPECT_EQ(t.fieldByName(QStringLiteral("KEY")).asInteger(), 6);
  EXPECT_EQ(t.recNo(), 2);
  EXPECT_EQ(visibleKeys(t), (QList<int>{1, 6, 4, 3}));
  // Editing moves the row to its new sorted place.
  t.locate(QStringLiteral("KEY"), 3);
  // KEY 3 is last in the view before the edit; raising its days to 99 makes it first.
  t.edit();
  t.fieldByName(QStringLiteral("QTD_DIAS")).setAsInteger(99);
  t.post();
  EXPECT_EQ(t.recNo(), 1);
  EXPECT_EQ(visibleKeys(t), (QList<int>{3, 1, 6, 4}));
  // An insert in the middle of the storage keeps the view consistent.
  t.setFiltered(false);
  // Without an index the view falls back to storage order, where KEY 6 is last because it was
  // appended.
  t.setIndexFieldNames(QString());
  // Record 2 is KEY 2 here, and insert puts the new row in front of it.
  t.setRecNo(2);
  t.insert();
  t.fieldByName(QStringLiteral("KEY")).setAsInteger(7);
  t.post();
  EXPECT_EQ(visibleKeys(t), (QList<int>{1, 7, 2, 3, 4, 5, 6}));
  // Changing the index keeps the current row current: the cursor is still on KEY 7, now in the
  // last place. The removal below depends on that.
  t.setIndexFieldNames(QStringLiteral("KEY"));
  EXPECT_EQ(visibleKeys(t), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
  t.remove();  // KEY 7 is current: the cursor stays on its sorted place
  EXPECT_EQ(visibleKeys(t), (QList<int>{1, 2, 3, 4, 5, 6}));
  // No row follows KEY 7, so the cursor falls back to the new last row.
  EXPECT_EQ(t.fieldByName(QStringLiteral("KEY")).asInteger(), 6);
}

// Covers the limits of the cursor. Record numbers start at 1, and 0 means there is no current row.
TEST(DataSetCursor, NavigationAndRecordCount) {
  MemTable t;
  t.fieldDefs() = {{QStringLiteral("KEY"), FieldType::Integer}};
  t.createDataSet();
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(t.eof());
  // An empty table is at its beginning and its end at once.
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.recNo(), 0);
  // Moving in an empty table does nothing and raises no error, and reading a field gives null.
  // Removing is an error, since there is no row to act on.
  t.next();
  t.prior();
  EXPECT_TRUE(t.fieldByName(QStringLiteral("KEY")).isNull());
  EXPECT_EQ(errorOf([&] { t.remove(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));

  // The table is already open here, so this also checks that it can be created again with new
  // rows.
  keysTable(t, 10);
  EXPECT_EQ(t.recordCount(), 10);
  EXPECT_TRUE(t.bof());
  EXPECT_FALSE(t.eof());
  t.setRecNo(5);
  EXPECT_EQ(t.field(0).asInteger(), 5);
  EXPECT_EQ(t.recordCount(), 10);
  EXPECT_EQ(t.recNo(), 5);  // counting does not move
  int steps = 0;
  // The step past row 10 sets eof but leaves the cursor on row 10. That is why the record number
  // afterwards is 10 and not 11.
  for (t.first(); !t.eof(); t.next()) ++steps;
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(t.recNo(), 10);
  EXPECT_EQ(t.field(0).asInteger(), 10);
  // Moving back from the end clears eof and goes to the row before, from 10 to 9.
  t.prior();
  EXPECT_FALSE(t.eof());
  EXPECT_EQ(t.recNo(), 9);
  t.first();
  // A step before the first row stays on it and sets bof.
  t.prior();
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.recNo(), 1);
  t.last();
  // Going to the last row sets eof at once, without another next, so a forward loop started here
  // would not run.
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.recNo(), 10);
}

// Follows one table through a chain of changes, so each step depends on the rows and cursor left
// by the one before.
TEST(DataSetCursor, InsertAppendCancelRemove) {
  MemTable t;
  keysTable(t, 3);
  t.setRecNo(2);
  // Insert places the row before the current one: 99 goes in front of KEY 2 and takes its record
  // number.
  t.insert();
  EXPECT_EQ(t.state(), DataSetState::Insert);
  t.field(0).setAsInteger(99);
  t.post();
  EXPECT_EQ(t.state(), DataSetState::Browse);
  EXPECT_EQ(t.recNo(), 2);
  EXPECT_EQ(visibleKeys(t), (QList<int>{1, 99, 2, 3}));

  // Append ignores the cursor position, so the row becomes record 5 although the cursor was on
  // record 2.
  t.append();
  t.field(0).setAsInteger(50);
  t.post();
  EXPECT_EQ(t.recNo(), 5);
  EXPECT_EQ(t.field(0).asInteger(), 50);

  t.setRecNo(3);
  t.append();
  t.field(0).setAsInteger(77);
  // Cancelling a new row discards it and returns to the row that was current before the append.
  t.cancel();
  EXPECT_EQ(t.recNo(), 3);
  EXPECT_EQ(t.field(0).asInteger(), 2);
  EXPECT_EQ(t.recordCount(), 5);

  t.edit();
  t.field(0).setAsInteger(20);
  // Reads during an edit see the pending value, and cancel brings the stored one back.
  EXPECT_EQ(t.field(0).asInteger(), 20);
  t.cancel();
  EXPECT_EQ(t.field(0).asInteger(), 2);

  t.remove();  // moves to the next row
  EXPECT_EQ(t.field(0).asInteger(), 3);
  t.last();
  t.remove();  // the last row: to the new last
  EXPECT_EQ(t.field(0).asInteger(), 3);
  // KEY 2 and KEY 50 are gone: the first removal moved on to KEY 3, the second fell back to it.
  EXPECT_EQ(visibleKeys(t), (QList<int>{1, 99, 3}));

  // Moving away from a modified row posts it.
  t.first();
  t.edit();
  t.field(0).setAsInteger(11);
  // The edit must be stored in row 1 before the cursor moves to row 2, so cell(0, 0) then reads
  // 11.
  t.next();
  EXPECT_EQ(t.state(), DataSetState::Browse);
  EXPECT_EQ(t.cell(0, 0).toInt(), 11);
}

// Runs a table through closed, open, emptied and closed again, checking which calls each state
// refuses. The checks are in order: closed first, then browsing, then inserting.
TEST(DataSetCursor, StateErrors) {
  MemTable t;
  const QString closed = QStringLiteral("Cannot perform this operation on a closed dataset");
  EXPECT_EQ(errorOf([&] { t.edit(); }), closed);
  EXPECT_EQ(errorOf([&] { t.append(); }), closed);
  EXPECT_EQ(errorOf([&] { t.next(); }), closed);
  EXPECT_EQ(errorOf([&] { t.locate(QStringLiteral("KEY"), 1); }), closed);
  EXPECT_EQ(errorOf([&] { t.createDataSet(); }), QStringLiteral("Cannot create a dataset without field definitions"));
  EXPECT_EQ(errorOf([&] { t.emptyDataSet(); }), closed);

  // The last value of the KEY definition marks it as required; NOME holds at most three
  // characters.
  t.fieldDefs() = {{QStringLiteral("KEY"), FieldType::Integer, 0, 0, 0, true}, {QStringLiteral("NOME"), FieldType::String, 3}};
  t.createDataSet();
  const QString notEditing = QStringLiteral("Dataset not in edit or insert mode");
  EXPECT_EQ(errorOf([&] { t.post(); }), notEditing);
  EXPECT_EQ(errorOf([&] { t.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x")); }), notEditing);
  t.append();
  t.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("abcdef"));
  EXPECT_EQ(errorOf([&] { t.post(); }), QStringLiteral("Field 'KEY' must have a value"));
  // A refused post keeps the row in insert state, so the missing value can be supplied and the
  // same row posted again.
  EXPECT_EQ(t.state(), DataSetState::Insert);
  t.fieldByName(QStringLiteral("KEY")).setAsInteger(1);
  t.post();
  EXPECT_EQ(t.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("abc"));  // cut to size
  EXPECT_EQ(errorOf([&] { t.fieldByName(QStringLiteral("X")); }), QStringLiteral("Field 'X' not found"));
  // findField returns null for an unknown name where fieldByName throws. Both ignore case for
  // names that exist.
  EXPECT_EQ(t.findField(QStringLiteral("x")), nullptr);
  EXPECT_NE(t.findField(QStringLiteral("nome")), nullptr);

  // Emptying removes the rows but keeps the table open with its two fields.
  t.emptyDataSet();
  EXPECT_TRUE(t.active());
  EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(t.fieldCount(), 2);
  t.edit();  // on an empty table: insert
  EXPECT_EQ(t.state(), DataSetState::Insert);
  t.cancel();
  t.close();
  EXPECT_FALSE(t.active());
  EXPECT_EQ(t.fieldCount(), 0);
  // Closing drops the fields but not the definitions they were built from.
  EXPECT_EQ(t.fieldDefs().size(), 2);
}

TEST(DataSetFields, ConversionsOfFieldAccessors) {
  MemTable t;
  fillSample(t);
  // The references are taken once and follow the cursor: after last() the same nome object reads
  // row 5.
  Field& key = t.fieldByName(QStringLiteral("KEY"));
  Field& nome = t.fieldByName(QStringLiteral("NOME"));
  Field& ativo = t.fieldByName(QStringLiteral("ATIVO"));
  Field& valor = t.fieldByName(QStringLiteral("VALOR"));
  Field& data = t.fieldByName(QStringLiteral("DATA"));
  EXPECT_EQ(key.asString(), QStringLiteral("1"));
  EXPECT_EQ(ativo.asString(), QStringLiteral("True"));
  // Text uses a decimal comma and day-first dates, and asFloat gives the plain number.
  EXPECT_EQ(valor.asString(), QStringLiteral("10,5"));
  EXPECT_EQ(valor.asFloat(), 10.5);
  EXPECT_EQ(data.asString(), QStringLiteral("10/01/2024"));
  EXPECT_EQ(nome.asString(), QStringLiteral("João Silva"));
  t.last();
  EXPECT_TRUE(nome.isNull());
  // Null reads as empty text or zero through the accessors, so only isNull tells it from a real
  // value. An empty memo is not null.
  EXPECT_EQ(nome.asString(), QString());
  EXPECT_EQ(nome.asInteger(), 0);
  EXPECT_FALSE(t.fieldByName(QStringLiteral("OBS")).isNull());
  t.setRecNo(3);
  EXPECT_EQ(valor.asCurrency(), Currency{});

  // Row 3 has to be in edit state before the values below can be set.
  t.edit();
  EXPECT_EQ(errorOf([&] { key.setAsString(QStringLiteral("abc")); }),
            QStringLiteral("'abc' is not a valid integer value for field 'KEY'"));
  // Reading can fail as well as writing: text that is not a number is an error, not zero.
  EXPECT_EQ(errorOf([&] { nome.asInteger(); }), QStringLiteral("'Joana' is not a valid integer value for field 'NOME'"));
  valor.setAsString(QStringLiteral("1,25"));
  // The raw value counts ten-thousandths, so 1.25 is 12500.
  EXPECT_EQ(valor.asCurrency(), Currency::fromRaw(12500));
  data.setAsString(QStringLiteral("05/03/2024"));
  EXPECT_EQ(data.asDate(), QDate(2024, 3, 5));
  // Empty text sets an integer field to null instead of being refused as a bad number.
  key.setAsString(QString());
  EXPECT_TRUE(key.isNull());
  key.setAsInteger(3);
  t.post();

  // Display formats apply to numeric fields only.
  valor.setDisplayFormat(QStringLiteral("#,##0.00"));
  // On a text field the format is dropped: it reads back empty and the text is shown unchanged.
  nome.setDisplayFormat(QStringLiteral("#,##0.00"));
  EXPECT_EQ(valor.displayText(), QStringLiteral("1,25"));
  EXPECT_EQ(nome.displayFormat(), QString());
  EXPECT_EQ(nome.displayText(), QStringLiteral("Joana"));
}

// A single field takes a plain value and several fields take a list in the same order. Field names
// ignore case, and a null value finds the row whose field is null.
TEST(DataSetLocate, FindsRowsAndStaysPutOtherwise) {
  const struct {
    const char* fields;
    QVariant values;
    // The first flag ignores case, the second accepts the beginning of a text. With only the
    // second set, "Jo" finds "João Silva" but "jo" finds nothing.
    LocateOptions options;
    int key;  // 0: not found
  } cases[] = {
      {"KEY", 3, {}, 3},
      {"KEY", QStringLiteral("4"), {}, 4},
      {"NOME", QStringLiteral("joana"), {true, false}, 3},
      {"NOME", QStringLiteral("joana"), {}, 0},
      {"NOME", QStringLiteral("Jo"), {false, true}, 1},
      {"NOME", QStringLiteral("jo"), {false, true}, 0},
      {"NOME", QStringLiteral("MARIA"), {true, true}, 2},
      {"TIPO;STATUS", QVariantList{QStringLiteral("A"), 0}, {}, 4},
      {"tipo;status", QVariantList{QStringLiteral("B"), 1}, {}, 5},
      {"TIPO;STATUS", QVariantList{QStringLiteral("C"), 1}, {}, 0},
      {"DATA", QStringLiteral("01/03/2024"), {}, 3},
      {"NOME", QVariant(), {}, 5},
      {"VALOR", 20, {}, 2},
  };
  MemTable t;
  fillSample(t);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    // Starts each case on KEY 2. A miss must leave the cursor there, and a hit on KEY 1 shows that
    // the search covers rows before the current one.
    t.setRecNo(2);
    EXPECT_EQ(t.locate(QString::fromLatin1(c.fields), c.values, c.options), c.key != 0);
    EXPECT_EQ(t.fieldByName(QStringLiteral("KEY")).asInteger(), c.key != 0 ? c.key : 2);
  }
  // A single value counts as a list of one, which does not fit two fields.
  EXPECT_EQ(errorOf([&] { t.locate(QStringLiteral("TIPO;STATUS"), QStringLiteral("A")); }),
            QStringLiteral("Locate needs 2 values for 'TIPO;STATUS', got 1"));
  t.first();
  // One result field gives its plain value, several give a list, and a missing row gives an
  // invalid value. The cursor stays on record 1 throughout.
  EXPECT_EQ(t.lookup(QStringLiteral("KEY"), 2, QStringLiteral("NOME")), QVariant(QStringLiteral("maria souza")));
  EXPECT_EQ(t.lookup(QStringLiteral("KEY"), 2, QStringLiteral("TIPO;STATUS")), QVariant(QVariantList{QStringLiteral("B"), 0}));
  EXPECT_FALSE(t.lookup(QStringLiteral("KEY"), 9, QStringLiteral("NOME")).isValid());
  EXPECT_EQ(t.recNo(), 1);

  ASSERT_TRUE(t.locate(QStringLiteral("KEY"), 4));
  // The bookmark belongs to the row, not to its position: after the descending sort KEY 4 moves
  // from record 4 to record 2 and is still found.
  const Bookmark b = t.bookmark();
  t.setIndexFieldNames(QStringLiteral("KEY:D"));
  t.first();
  t.gotoBookmark(b);
  EXPECT_EQ(t.fieldByName(QStringLiteral("KEY")).asInteger(), 4);
  t.remove();
  // Removing the row ends the bookmark, so test it before going back to it.
  EXPECT_FALSE(t.bookmarkValid(b));
}

// Nulls are skipped: COUNT(VALOR) is 4 while COUNT(*) is 5. AVG(QTD_DIAS) is 18 / 5 = 3,6, and
// SUM(VALOR) - MAX(VALOR) is 135,7501 - 100,0001 = 35,75.
TEST(DataSetAggregates, ExpressionsOverVisibleRows) {
  const struct {
    const char* expression;
    const char* text;
  } cases[] = {
      {"SUM(VALOR)", "135,7501"},
      {"COUNT(*)", "5"},
      {"COUNT(VALOR)", "4"},
      {"COUNT(NOME)", "4"},
      {"MIN(QTD_DIAS)", "0"},
      {"MAX(DATA)", "01/03/2024"},
      {"MIN(NOME)", "Joana"},
      {"AVG(QTD_DIAS)", "3,6"},
      {"SUM(QTD_DIAS) + SUM(STATUS)", "21"},
      {"SUM(QTD_DIAS * 2) - 1", "35"},
      {"SUM(VALOR) - MAX(VALOR)", "35,75"},
      {"SUM(CASE_LESS)", "<error>"},
  };
  MemTable t;
  fillSample(t);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    QString text;
    // Catching the error here lets a failing expression sit in the same list as those that give a
    // value.
    try {
      text = convert::toString(t.aggregate(QString::fromLatin1(c.expression)));
    } catch (const Error&) {
      text = QStringLiteral("<error>");
    }
    EXPECT_EQ(text, QString::fromUtf8(c.text));
  }
  EXPECT_EQ(errorOf([&] { t.aggregate(QStringLiteral("KEY + 1")); }),
            QStringLiteral("Invalid expression \"KEY + 1\": field 'KEY' must be inside an aggregate function"));
  t.setFilter(QStringLiteral("TIPO = 'A'"));
  t.setFiltered(true);
  // Only visible rows count: keys 1, 3 and 4 give 5 + 0 + 3 = 8.
  EXPECT_EQ(t.aggregate(QStringLiteral("SUM(QTD_DIAS)")).toLongLong(), 8);
  t.setFilter(QStringLiteral("KEY > 10"));
  // Over no rows a sum has no value, while a count is 0.
  EXPECT_FALSE(t.aggregate(QStringLiteral("SUM(QTD_DIAS)")).isValid());
  EXPECT_EQ(t.aggregate(QStringLiteral("COUNT(*)")).toLongLong(), 0);
}

// Aggregates come in two kinds: fields, found by fieldByName, and named entries, read by
// aggregateValue. Both have no value until aggregates are made active.
TEST(DataSetAggregates, FieldsAndCollection) {
  MemTable t;
  fillSample(t);
  Field& total = t.addAggregateField(QStringLiteral("TOTAL"), QStringLiteral("SUM(VALOR)"));
  total.setDisplayFormat(QStringLiteral("#,##0.00"));
  t.addAggregateField(QStringLiteral("QTD"));
  // The expression may be given after the field was added, and the name is matched without case.
  t.setAggregateExpression(QStringLiteral("qtd"), QStringLiteral("COUNT(*)"));
  t.addAggregate(QStringLiteral("DIAS"), QStringLiteral("SUM(QTD_DIAS)"));
  EXPECT_TRUE(total.isNull());
  EXPECT_FALSE(t.aggregateValue(QStringLiteral("DIAS")).isValid());
  t.setAggregatesActive(true);
  EXPECT_EQ(total.displayText(), QStringLiteral("135,75"));
  EXPECT_EQ(t.fieldByName(QStringLiteral("QTD")).asInteger(), 5);
  EXPECT_EQ(t.aggregateValue(QStringLiteral("DIAS")).toLongLong(), 18);
  t.append();
  // Adding 1000 to 135.7501 gives 1135.7501. The total follows the post without another call, and
  // its format rounds it to two decimals.
  t.fieldByName(QStringLiteral("VALOR")).setAsCurrency(Currency::fromInt(1000));
  t.post();
  EXPECT_EQ(total.displayText(), QStringLiteral("1.135,75"));
  // The two aggregate fields are not included in fieldCount.
  EXPECT_EQ(t.fieldCount(), 9);
  EXPECT_EQ(errorOf([&] {
              // The edit succeeds and only the assignment throws, so the table stays in edit state
              // until the cancel below.
              t.edit();
              total.setAsInteger(1);
            }),
            QStringLiteral("Field 'TOTAL' cannot be modified"));
  t.cancel();

  t.clearAggregates();
  EXPECT_EQ(t.aggregateCount(), 0);
  // Clearing removes the named entries but leaves the aggregate fields in place.
  EXPECT_EQ(t.aggregateFieldCount(), 2);
  EXPECT_NE(t.findField(QStringLiteral("TOTAL")), nullptr);
  EXPECT_EQ(errorOf([&] { t.aggregateValue(QStringLiteral("DIAS")); }), QStringLiteral("Aggregate 'DIAS' not found"));
}

TEST(DataSetCopy, CopyDataSetAndCopyRecord) {
  MemTable src;
  fillSample(src);
  src.setFilter(QStringLiteral("TIPO = 'A'"));
  src.setFiltered(true);
  // Under the filter record 2 is KEY 3. The copy must still start at the first visible row.
  src.setRecNo(2);

  MemTable dst;
  keysTable(dst, 7);
  // Replaces both the structure and the rows of the target. Only the visible source rows are
  // copied, and the source cursor is moved to its end on the way.
  dst.copyDataSet(src);
  EXPECT_TRUE(dst.active());
  EXPECT_EQ(dst.fieldNames(), src.fieldNames());
  EXPECT_EQ(dst.fieldByName(QStringLiteral("NOME")).size(), 30);
  EXPECT_EQ(visibleKeys(dst), (QList<int>{1, 3, 4}));
  EXPECT_EQ(dst.recNo(), 1);
  EXPECT_TRUE(src.eof());
  EXPECT_EQ(dst.fieldDefs().size(), 9);

  // Rows are independent after the copy.
  dst.edit();
  dst.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("changed"));
  dst.post();
  src.first();
  EXPECT_EQ(src.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("João Silva"));

  MemTable other;
  other.fieldDefs() = {{QStringLiteral("nome"), FieldType::String, 20}, {QStringLiteral("EXTRA"), FieldType::Integer}};
  other.createDataSet();
  other.append();
  // Fields are matched by name without case. EXTRA has no counterpart in the source and stays
  // null, and source fields missing from the target are left out.
  other.copyRecord(src);
  other.post();
  EXPECT_EQ(other.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("João Silva"));
  EXPECT_TRUE(other.fieldByName(QStringLiteral("EXTRA")).isNull());
  // The post above ended the insert, and copying a record does not start one by itself.
  EXPECT_EQ(errorOf([&] { other.copyRecord(src); }), QStringLiteral("Dataset not in edit or insert mode"));

  MemTable empty;
  empty.fieldDefs() = {{QStringLiteral("A"), FieldType::Integer}};
  empty.createDataSet();
  // A source without rows still replaces the structure and clears the old rows.
  dst.copyDataSet(empty);
  EXPECT_EQ(dst.fieldNames(), QStringList{QStringLiteral("A")});
  EXPECT_TRUE(dst.isEmpty());
}

// Saves one row with a value in each field and one row with nulls, loads the file into a second
// table and compares definitions, values and value types.
TEST(DataSetJson, RoundTripOfEveryKind) {
  MemTable t;
  t.fieldDefs() = {
      {QStringLiteral("S"), FieldType::String, 40, 0, 0, true}, {QStringLiteral("SI"), FieldType::SmallInt},
      {QStringLiteral("I"), FieldType::Integer},                 {QStringLiteral("L"), FieldType::LargeInt},
      {QStringLiteral("F"), FieldType::Float},                   {QStringLiteral("C"), FieldType::Currency},
      {QStringLiteral("B"), FieldType::BCD, 0, 18, 4},           {QStringLiteral("D"), FieldType::Date},
      {QStringLiteral("T"), FieldType::Time},                    {QStringLiteral("DT"), FieldType::DateTime},
      {QStringLiteral("BO"), FieldType::Boolean},                {QStringLiteral("BL"), FieldType::Blob},
      {QStringLiteral("M"), FieldType::Memo},
  };
  t.createDataSet();
  QByteArray bytes;
  // Covers every byte value, including zero and those that are not valid text.
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  // The order must match the definitions above. The values sit at limits: 9007199254740993 is one
  // above 2 to the power of 53 and would change if it passed through a double, and the second
  // currency is the largest that 64 bits with four decimals can hold.
  const QVariantList values = {
      QStringLiteral("Ação São Paulo \"ç\""),
      -32768,
      2147483647,
      qint64(9007199254740993LL),
      0.1 + 0.2,
      QVariant::fromValue(Currency::fromString(QStringLiteral("-12.3456"))),
      QVariant::fromValue(Currency::fromString(QStringLiteral("922337203685477.5807"))),
      QDate(1899, 12, 30),
      QTime(23, 59, 59, 999),
      QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15, 16)),
      true,
      bytes,
      QStringLiteral("linha 1\nlinha 2 ção"),
  };
  t.append();
  for (int i = 0; i < values.size(); ++i) t.field(i).setValue(values[i]);
  t.post();
  t.append();
  t.field(0).setAsString(QStringLiteral("nulls"));
  t.post();
  // This filter hides the first row, so a save that respected it would give one row instead of
  // two.
  t.setFilter(QStringLiteral("S = 'nulls'"));
  t.setFiltered(true);  // saving ignores the filter

  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("t.json"));
  t.saveToFile(path);
  MemTable back;
  back.loadFromFile(path);
  // Stops the test here on a mismatch, since the loops below index the fields directly.
  ASSERT_EQ(back.fieldCount(), 13);
  for (int i = 0; i < 13; ++i) {
    const FieldDef& a = t.field(i).def();
    const FieldDef& b = back.field(i).def();
    EXPECT_EQ(std::tie(a.name, a.type, a.size, a.precision, a.scale, a.required),
              std::tie(b.name, b.type, b.size, b.precision, b.scale, b.required));
  }
  ASSERT_EQ(back.recordCount(), 2);
  for (int i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.cell(0, i), values[i]);
    // QVariant can treat numbers of different types as equal, so the type needs its own check.
    EXPECT_EQ(back.cell(0, i).typeId(), values[i].typeId());
    // Column 0 holds the text "nulls" in the second row, because S is required.
    if (i > 0) {
      EXPECT_FALSE(back.cell(1, i).isValid());
    }
  }
  const auto json = t.toJson();
  // Currency is written as text, which keeps its decimals exact, and date-times keep their
  // milliseconds.
  EXPECT_EQ(json["rows"][0][5], "-12.3456");
  EXPECT_EQ(json["rows"][0][9], "2024-02-29T13:14:15.016");
  EXPECT_EQ(json["fields"][0]["type"], "String");

  EXPECT_EQ(errorOf([&] { back.loadFromFile(QDir(dir.path()).filePath(QStringLiteral("none.json"))); }),
            QStringLiteral("File '%1' not found").arg(QDir(dir.path()).filePath(QStringLiteral("none.json"))));
  QFile bad(QDir(dir.path()).filePath(QStringLiteral("bad.json")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // Cut off in the middle of a list, so parsing fails. Only the start of the message is compared,
  // because the parser's own text follows it.
  bad.write("{\"fields\": [");
  bad.close();
  EXPECT_TRUE(errorOf([&] { back.loadFromFile(bad.fileName()); })
                  .startsWith(QStringLiteral("File '%1' is not a valid JSON data set: ").arg(bad.fileName())));
  // The JSON itself is well formed here; the value does not fit the integer field.
  EXPECT_EQ(errorOf([&] { back.fromJson(nlohmann::ordered_json::parse(R"({"fields":[{"name":"A","type":"Integer"}],"rows":[["x"]]})")); }),
            QStringLiteral("Invalid value \"x\" for field 'A' in JSON data"));
  EXPECT_EQ(back.recordCount(), 2);  // a failed load leaves the table as it was
}

// The recorder is declared before the table, so it outlives the table that holds a pointer to it.
TEST(DataSetObservers, AreToldOfChanges) {
  struct Recorder : DataSetObserver {
    std::vector<Change> changes;
    void dataSetChanged(DataSet&, Change c) override { changes.push_back(c); }
  } rec;
  using C = DataSetObserver::Change;
  MemTable t;
  t.addObserver(&rec);
  keysTable(t, 2);
  EXPECT_NE(std::find(rec.changes.begin(), rec.changes.end(), C::Structure), rec.changes.end());
  // Drops the notices from building the table, so that the exact list below starts at next().
  rec.changes.clear();
  t.next();
  t.edit();
  t.field(0).setAsInteger(5);
  t.post();
  // In order: next moves the cursor, edit changes the state, the assignment changes the current
  // row, and post first leaves edit state and then reports the rows.
  EXPECT_EQ(rec.changes, (std::vector<C>{C::Cursor, C::State, C::CurrentRow, C::State, C::Rows}));
  t.removeObserver(&rec);
  rec.changes.clear();
  // This moves from row 2 to row 1, which would have been reported while the recorder was
  // registered.
  t.first();
  EXPECT_TRUE(rec.changes.empty());
}
