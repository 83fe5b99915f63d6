// In-memory tables: cursor rule of RecordCount, field definitions, name-bound accessors,
// copies, filters, display formats, aggregates and blobs through files and streams.
#include "foundation/Quarlink.DataSet.FireDAC.h"
#include "tests/support/TestDb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A table (ID integer, NOME text 20) with the rows 1..n named "N<i>".
std::shared_ptr<iQuarDataSet> numbered(int n) {
  // The structure is defined first and then created, since rows need an open table. With n = 0 the
  // result is an open table without rows.
  auto ds = TDataSetFireDAC::New();
  ds->FieldDefs()->Clear().Add("ID", db::FieldType::Integer, 0).Add("NOME", db::FieldType::String, 20);
  ds->CreateDataSet();
  // Taken once and used for every row: an accessor addresses the current record, so it follows
  // each Append.
  auto id = ds->FieldByName("ID");
  auto nome = ds->FieldByName("NOME");
  for (int i = 1; i <= n; ++i) {
    ds->Append();
    id->_SetInteger(i);
    nome->_SetString(QString("N%1").arg(i));
    ds->Post();
  }
  return ds;
}

TEST(QuarlinkDataSet, RecordCountCountsAndLeavesTheCursorOnTheFirstRow) {
  auto ds = numbered(10);
  // First goes to row 1 and the four Next calls to row 5, away from the row where RecordCount has
  // to leave the cursor.
  ds->First().Next().Next().Next().Next();
  ASSERT_EQ(ds->RecNo(), 5);
  EXPECT_EQ(ds->RecordCount(), 10);
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(ds->FieldByName("ID")->_GetInteger(), 1);

  auto empty = numbered(0);
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_TRUE(empty->IsEmpty());
}

TEST(QuarlinkDataSet, FieldDefsSizeOnlyTextsAndBlobs) {
  // Each case holds the length handed to Add and the size the created field must report. An
  // Integer asked for with 100 ends with size 0, while a String keeps its 100.
  struct Case {
    db::FieldType type;
    int length;
    int size;
  };
  const Case cases[] = {
      {db::FieldType::String, 100, 100},
      {db::FieldType::Integer, 100, 0},
      {db::FieldType::Blob, 0, 0},
      {db::FieldType::Blob, 50, 50},
      {db::FieldType::DateTime, 8, 0},
  };
  for (const Case& c : cases) {
    auto ds = TDataSetFireDAC::New();
    ds->FieldDefs()->Clear().Add("F", c.type, c.length);
    ds->CreateDataSet();
    const db::Field* field = ds->FindField("F");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type(), c.type);
    EXPECT_EQ(field->size(), c.size);
    EXPECT_FALSE(field->def().required);
  }
  // Clear starts a new structure.
  auto ds = numbered(1);
  // The table is already open with ID and NOME and one row. Creating it again must leave OUTRO
  // alone, with nothing of the old structure.
  ds->FieldDefs()->Clear().Add("OUTRO", db::FieldType::Integer, 0);
  ds->CreateDataSet();
  EXPECT_EQ(ds->DataSet().fieldNames(), QStringList{"OUTRO"});
  EXPECT_EQ(ds->FieldDefs(), ds->FieldDefs());  // the same builder on every call
}

// An accessor holds a name, not a field, so it can be made before the field exists and survives a
// change of structure. A wrong name shows up at the first read or write.
TEST(QuarlinkDataSet, AccessorsLookTheNameUpAtEveryUse) {
  auto ds = TDataSetFireDAC::New();
  // Made before the field exists: no error until it is used.
  auto early = ds->FieldByName("VALOR");
  auto missing = ds->FieldByName("NAO_EXISTE");
  ds->FieldDefs()->Add("VALOR", db::FieldType::Integer, 0);
  ds->CreateDataSet();
  ds->Append();
  early->_SetInteger(7);
  ds->Post();
  EXPECT_EQ(early->_GetString(), "7");
  EXPECT_THROW(missing->_GetString(), db::Error);
  EXPECT_THROW(missing->_SetInteger(1), db::Error);

  // Two accessors taken one after the other both keep working.
  auto a = ds->FieldByName("VALOR");
  auto b = ds->FieldByName("VALOR");
  EXPECT_EQ(a->_GetInteger(), 7);
  EXPECT_EQ(b->_GetInteger(), 7);

  // After CopyDataSet the same accessor addresses the new field of that name.
  auto source = numbered(3);
  // ds has only VALOR at this point; ID arrives with the copy below, and this accessor must then
  // find it.
  auto id = ds->FieldByName("ID");
  ds->CopyDataSet(source->DataSet());
  ds->Last();
  EXPECT_EQ(id->_GetInteger(), 3);
  EXPECT_THROW(early->_GetInteger(), db::Error);  // VALOR is gone
}

TEST(QuarlinkDataSet, AccessorsAndBuildersFailCleanlyOnceTheTableIsGone) {
  auto ds = numbered(1);
  auto field = ds->FieldByName("ID");
  auto defs = ds->FieldDefs();
  auto aggregates = ds->FieldAggregates();
  // ds is the only owner of the table, so it is destroyed here although an accessor and two
  // builders for it are still held. They must not keep it alive, and must raise an error rather
  // than reach into freed memory.
  ds.reset();
  // Written out instead of EXPECT_THROW because the message is checked too: it has to name the
  // field.
  try {
    field->_GetInteger();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "The data set of 'ID' no longer exists");
  }
  EXPECT_THROW(defs->Add("X", db::FieldType::Integer, 0), platform::Error);
  EXPECT_THROW(aggregates->Add("S"), platform::Error);
}

TEST(QuarlinkDataSet, CopyDataSetReplacesStructureAndRowsAndSkipsFilteredRows) {
  auto target = TDataSetFireDAC::New();
  // The target starts with another structure and a row of its own, so the checks below can tell a
  // replacement from a merge.
  target->FieldDefs()->Add("ANTIGO", db::FieldType::String, 5);
  target->CreateDataSet();
  target->Append().FieldByName("ANTIGO")->_SetString("x");
  target->Post();

  auto source = numbered(5);
  // Rows 2 and 4 fall out of the view, so the copy can only take 1, 3 and 5.
  source->SetFilter("ID <> 2 AND ID <> 4").SetFiltered(true);
  target->CopyDataSet(source->DataSet());
  EXPECT_EQ(target->DataSet().fieldNames(), (QStringList{"ID", "NOME"}));
  EXPECT_EQ(target->FindField("ANTIGO"), nullptr);
  EXPECT_EQ(target->RecordCount(), 3);
  QStringList names;
  for (target->First(); !target->Eof(); target->Next()) names << target->FieldByName("NOME")->_GetString();
  EXPECT_EQ(names, (QStringList{"N1", "N3", "N5"}));
  EXPECT_TRUE(source->Eof());  // the source ends after its last row
}

TEST(QuarlinkDataSet, FilterThatMatchesNothingEmptiesTheViewUntilSwitchedOff) {
  auto ds = numbered(4);
  ds->SetFilter("ID > 100").SetFiltered(true);
  EXPECT_TRUE(ds->GetFiltered());
  EXPECT_EQ(ds->GetFilter(), "ID > 100");
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->RecordCount(), 0);
  // Switching the filter off is enough to bring back the four rows; the filter text need not be
  // cleared.
  ds->SetFiltered(false);
  EXPECT_FALSE(ds->IsEmpty());
  EXPECT_EQ(ds->RecordCount(), 4);
}

TEST(QuarlinkDataSet, SortLocateEditDeleteAndCopyRecord) {
  auto ds = numbered(3);
  // The suffix :D sorts in descending order, so the rows now run 3, 2, 1.
  ds->SetIndexFieldNames("ID:D");
  EXPECT_EQ(ds->GetIndexFieldNames(), "ID:D");
  ds->First();
  EXPECT_EQ(ds->FieldByName("ID")->_GetInteger(), 3);

  // The first option makes the search ignore case, which is why "n2" finds "N2".
  EXPECT_TRUE(ds->Locate("NOME", "n2", {true, false}));
  EXPECT_EQ(ds->FieldByName("ID")->_GetInteger(), 2);
  EXPECT_FALSE(ds->Locate("NOME", "zz", {}));
  EXPECT_EQ(ds->FieldByName("ID")->_GetInteger(), 2);  // stays put

  // Cancel throws away the pending edit, so the name reads N2 again and the cursor stays on that
  // row for the Delete.
  ds->Edit().FieldByName("NOME")->_SetString("DOIS");
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("NOME")->_GetString(), "N2");
  ds->Delete();
  // This call also moves the cursor. The rows left are 3 and 1 in descending order, and
  // RecordCount ends on the first, so the copy below takes ID 3. Without it, the current row would
  // depend on where Delete leaves the cursor.
  EXPECT_EQ(ds->RecordCount(), 2);

  auto other = numbered(1);
  // CopyRecord fills the current record, so the target must be in edit mode first and needs a Post
  // afterwards.
  other->Edit().CopyRecord(ds->DataSet());  // ds's current row: ID 3
  other->Post();
  EXPECT_EQ(other->FieldByName("NOME")->_GetString(), "N3");
  EXPECT_THROW(other->Post(), db::Error);  // nothing pending
}

TEST(QuarlinkDataSet, DisplayFormatOnlyOnNumericFields) {
  auto ds = TDataSetFireDAC::New();
  ds->FieldDefs()->Add("TEXTO", db::FieldType::String, 10).Add("VALOR", db::FieldType::Float, 0);
  ds->CreateDataSet();
  auto texto = ds->FieldByName("TEXTO");
  // On a text field the format is dropped without an error, and the getter gives an empty text.
  texto->_SetDisplayFormat("#,##0.00");
  EXPECT_EQ(texto->_GetDisplayFormat(), "");
  auto valor = ds->FieldByName("VALOR");
  valor->_SetDisplayFormat("#,##0.00");
  EXPECT_EQ(valor->_GetDisplayFormat(), "#,##0.00");
}

TEST(QuarlinkDataSet, AggregatesComputeWhileActiveAndClearKeepsTheFields) {
  auto ds = TDataSetFireDAC::New();
  ds->FieldDefs()->Add("VALOR", db::FieldType::Integer, 0);
  // Both aggregates are declared before CreateDataSet, which gives each of them a field that can
  // be read by name like the others.
  ds->FieldAggregates()->Add("TOTAL").Expression("SUM(VALOR)").DisplayFormat("#,##0");
  ds->FieldAggregates()->Add("QTD").Expression("COUNT(*)");
  ds->CreateDataSet();
  for (int v : {10, 20, 30}) {
    ds->Append().FieldByName("VALOR")->_SetInteger(v);
    ds->Post();
  }
  EXPECT_TRUE(ds->FieldByName("TOTAL")->IsNull());  // not evaluated yet
  ds->SetAggregatesActive(true);
  EXPECT_TRUE(ds->GetAggregatesActive());
  // 10 + 20 + 30 gives 60 over the 3 rows posted before the aggregates were switched on.
  EXPECT_EQ(ds->FieldByName("TOTAL")->_GetInteger(), 60);
  EXPECT_EQ(ds->FieldByName("QTD")->_GetInteger(), 3);
  EXPECT_EQ(ds->FindField("TOTAL")->displayFormat(), "#,##0");

  // Added on the underlying table and not through the builder, yet Clear has to remove it as well:
  // the count must fall to 0. The fields TOTAL and QTD stay, since they belong to the structure.
  ds->DataSet().addAggregate("NOMEADO", "MAX(VALOR)");
  ds->FieldAggregates()->Clear();
  EXPECT_EQ(ds->DataSet().aggregateCount(), 0);
  EXPECT_NE(ds->FindField("TOTAL"), nullptr);
  EXPECT_NE(ds->FindField("QTD"), nullptr);
}

TEST(QuarlinkDataSet, BlobFieldThroughFilesAndStreams) {
  const QString dir = testsupport::tempDir("quarlink-blob");
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end. It is 3 bytes, 8 for " binary " and 2 for the line break, 13 in all.
  const QByteArray bytes("\x00\x01\xff binary \r\n", 13);
  const QString in = QDir(dir).filePath("in.bin");
  {
    // The inner block closes the file before the accessor reads it; otherwise some bytes could
    // still sit in the write buffer.
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  auto ds = TDataSetFireDAC::New();
  ds->FieldDefs()->Add("ARQUIVO", db::FieldType::Blob, 0);
  ds->CreateDataSet();
  auto blob = ds->FieldByName("ARQUIVO");
  ds->Append();
  blob->_SetFromFile(in);
  ds->Post();

  const QString out = QDir(dir).filePath("out.bin");
  blob->_SetToFile(out);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes);

  QBuffer written;
  written.open(QIODevice::WriteOnly);
  blob->_SetToStream(written);
  EXPECT_EQ(written.data(), bytes);

  QBuffer source;
  source.setData("from stream");
  source.open(QIODevice::ReadOnly);
  // Loading from the current position would give "stream" instead of "from stream".
  source.seek(5);  // loading takes the whole stream
  ds->Edit();
  blob->_SetFromStream(source);
  ds->Post();
  EXPECT_EQ(blob->_GetVariant().toByteArray(), QByteArray("from stream"));

  EXPECT_THROW(blob->_SetFromFile(QDir(dir).filePath("missing.bin")), platform::Error);
}

TEST(QuarlinkDataSet, TypedAccessAndNulls) {
  auto ds = TDataSetFireDAC::New();
  ds->FieldDefs()
      ->Add("I", db::FieldType::Integer, 0)
      .Add("C", db::FieldType::Currency, 0)
      .Add("F", db::FieldType::Float, 0)
      .Add("D", db::FieldType::DateTime, 0)
      .Add("B", db::FieldType::Boolean, 0)
      .Add("S", db::FieldType::String, 10);
  ds->CreateDataSet();
  ds->Append();
  // The row is appended but no field is set yet. A null reads as the empty value of the type asked
  // for, so only IsNull can tell it from a stored "" or 0.
  EXPECT_TRUE(ds->FieldByName("S")->IsNull());
  EXPECT_EQ(ds->FieldByName("S")->_GetString(), "");
  EXPECT_EQ(ds->FieldByName("I")->_GetInteger(), 0);
  // The 123 milliseconds are part of the check: the field must keep them.
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15, 123));
  ds->FieldByName("I")->_SetInteger(-42);
  ds->FieldByName("C")->_SetCurrency(db::Currency::fromRaw(123456));
  ds->FieldByName("F")->_SetFloat(1.23456);
  ds->FieldByName("D")->_SetDateTime(when);
  ds->FieldByName("B")->_SetBoolean(true);
  ds->FieldByName("S")->_SetVariant(QVariant("texto"));
  ds->Post();
  EXPECT_EQ(ds->FieldByName("I")->_GetString(), "-42");
  EXPECT_EQ(ds->FieldByName("C")->_GetCurrency(), db::Currency::fromRaw(123456));
  EXPECT_DOUBLE_EQ(ds->FieldByName("F")->_GetFloat(), 1.23456);
  EXPECT_EQ(ds->FieldByName("D")->_GetDateTime(), when);
  EXPECT_TRUE(ds->FieldByName("B")->_GetBoolean());
  EXPECT_EQ(ds->FieldByName("S")->_GetString(), "texto");
  ds->Edit();
  // Clear stores a null and not an empty text, and like the setters it needs the row in edit mode.
  ds->FieldByName("S")->Clear();
  ds->Post();
  EXPECT_TRUE(ds->FieldByName("S")->IsNull());
}

}  // namespace
