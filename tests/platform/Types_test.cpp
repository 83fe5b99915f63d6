/*
 * Checks the value rules of the database layer: field type names, a currency kept as an integer
 * count of ten-thousandths, coercion of a variant to a field's type, and number and date text with
 * a decimal comma and the day first. Halves round away from zero in the cases here. Most tests
 * walk a table of inputs and expected results, and the failure text names the row. Coercion errors
 * are compared by their full message, so rewording one breaks a test.
 */
#include "platform/db/FormatFloat.h"
#include "platform/db/Types.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Wraps a Currency in a QVariant so it can sit in the tables beside plain values. The parse result
// isn't checked, so the text must be a valid amount.
QVariant cur(const char* text) { return QVariant::fromValue(Currency::fromString(QString::fromLatin1(text))); }

}  // namespace

TEST(Types, FieldTypeNamesRoundTrip) {
  // Casting the integers from String to Memo works only while the enumerators between them are
  // contiguous; a type added outside that span would not be covered.
  for (int i = int(FieldType::String); i <= int(FieldType::Memo); ++i) {
    const FieldType t = FieldType(i);
    EXPECT_EQ(fieldTypeFromName(fieldTypeName(t)), t) << fieldTypeName(t).toStdString();
  }
  EXPECT_EQ(fieldTypeName(FieldType::DateTime), QStringLiteral("DateTime"));
  EXPECT_EQ(fieldTypeFromName(QStringLiteral("currency")), FieldType::Currency);
  EXPECT_EQ(fieldTypeFromName(QStringLiteral("Nope")), FieldType::Unknown);
}

TEST(Types, CurrencyIsExact) {
  // Comma and dot both serve as decimal mark, but not together, so 1.234,56 is refused. The fifth
  // decimal of 0.00005 rounds up to raw 1. The largest amount is the qint64 maximum, and one
  // ten-thousandth more fails instead of wrapping.
  const struct {
    const char* text;
    bool ok;
    qint64 raw;
  } parses[] = {
      {"1234.5", true, 12345000},  {"-0,25", true, -2500},     {"1.234,56", false, 0}, {"0.00005", true, 1},
      {"", false, 0},              {"12a", false, 0},          {"+7", true, 70000},     {".5", true, 5000},
      {"922337203685477.5807", true, 9223372036854775807LL}, {"922337203685477.5808", false, 0},
  };
  for (const auto& p : parses) {
    bool ok = false;
    const Currency c = Currency::fromString(QString::fromLatin1(p.text), &ok);
    EXPECT_EQ(ok, p.ok) << p.text;
    if (p.ok) {
      EXPECT_EQ(c.raw, p.raw) << p.text;
    }
  }
  EXPECT_EQ(Currency::fromRaw(125000).toString(), QStringLiteral("12.5"));
  EXPECT_EQ(Currency::fromRaw(-30000).toString(), QStringLiteral("-3"));
  EXPECT_EQ(Currency::fromRaw(1).toString(), QStringLiteral("0.0001"));
  EXPECT_EQ(Currency::fromRaw(-1).toString(), QStringLiteral("-0.0001"));
  EXPECT_EQ(Currency::fromDouble(0.145).raw, 1450);
  EXPECT_EQ(Currency::fromDouble(-0.00005).raw, -1);
  // The second argument is the number of decimals and its sign makes no difference: 12345 with 2
  // or -2 is 123.45, raw 1234500. With six decimals, 123.456789 rounds to 123.4568.
  EXPECT_EQ(Currency::fromScaled(12345, 2).raw, 1234500);
  EXPECT_EQ(Currency::fromScaled(12345, -2).raw, 1234500);
  EXPECT_EQ(Currency::fromScaled(123456789, -6).raw, 1234568);
  // Raw 10050 is 1.005, which is 100.5 hundredths and rounds to 101; the negative amount rounds to
  // -101.
  EXPECT_EQ(Currency::fromRaw(10050).toScaled(2), 101);
  EXPECT_EQ(Currency::fromRaw(-10050).toScaled(-2), -101);
  EXPECT_EQ(Currency::fromRaw(12345).toScaled(6), 1234500);
}

TEST(Types, ValuesAsText) {
  // A null gives empty text, and a QDateTime at midnight drops its time part, so it reads like a
  // plain date.
  const struct {
    QVariant value;
    const char* text;
  } cases[] = {
      {QVariant(), ""},
      {42, "42"},
      {qint64(-9000000000LL), "-9000000000"},
      {true, "True"},
      {false, "False"},
      {1.5, "1,5"},
      {-0.25, "-0,25"},
      {cur("12.5"), "12,5"},
      {QDate(2024, 3, 5), "05/03/2024"},
      {QTime(14, 7, 9), "14:07:09"},
      {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
      {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "05/03/2024 14:07:09"},
      {QByteArray("abc"), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert::toString(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(Types, CoerceToFieldKinds) {
  // Empty text becomes null for Integer and Date but stays an empty string for String, and a null
  // stays null. Numbers with a fraction are rounded for integer fields, so 2.5 gives 3.
  const struct {
    QVariant in;
    FieldType type;
    QVariant out;  // invalid: null
  } cases[] = {
      {QStringLiteral("12"), FieldType::Integer, 12},
      {QStringLiteral(" -7 "), FieldType::SmallInt, -7},
      {true, FieldType::Integer, 1},
      {2.5, FieldType::Integer, 3},
      {cur("9.5"), FieldType::LargeInt, qint64(10)},
      {QStringLiteral("1,5"), FieldType::Float, 1.5},
      {QStringLiteral("1.5"), FieldType::Float, 1.5},
      {QStringLiteral("12,34"), FieldType::Currency, cur("12.34")},
      {1.23456, FieldType::BCD, cur("1.2346")},
      {QStringLiteral("05/03/2024"), FieldType::Date, QDate(2024, 3, 5)},
      {QStringLiteral("2024-03-05"), FieldType::Date, QDate(2024, 3, 5)},
      {QStringLiteral("05/03/2024 10:20"), FieldType::DateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 20))},
      {QStringLiteral("2024-03-05T10:20:30.5"), FieldType::DateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 500))},
      {QStringLiteral("10:20:30"), FieldType::Time, QTime(10, 20, 30)},
      {QDateTime(QDate(2024, 3, 5), QTime(10, 20)), FieldType::Date, QDate(2024, 3, 5)},
      {QStringLiteral("True"), FieldType::Boolean, true},
      {QStringLiteral("false"), FieldType::Boolean, false},
      {QStringLiteral("0"), FieldType::Boolean, false},
      {0, FieldType::Boolean, false},
      {12, FieldType::String, QStringLiteral("12")},
      {QDate(2024, 3, 5), FieldType::Memo, QStringLiteral("05/03/2024")},
      {QStringLiteral("ção"), FieldType::Blob, QByteArray("\xc3\xa7\xc3\xa3o")},
      {QStringLiteral(""), FieldType::Integer, QVariant()},
      {QStringLiteral(""), FieldType::Date, QVariant()},
      {QStringLiteral(""), FieldType::String, QStringLiteral("")},
      {QVariant(), FieldType::String, QVariant()},
  };
  for (const auto& c : cases) {
    const QVariant out = convert::coerce(c.in, c.type);
    EXPECT_EQ(out, c.out) << convert::toString(c.in).toStdString() << " -> " << fieldTypeName(c.type).toStdString();
    // QVariant equality converts between numeric types, so int 10 would equal qint64 10; the type
    // id check makes sure the result has the field's own type.
    EXPECT_EQ(out.typeId(), c.out.typeId()) << convert::toString(c.in).toStdString();
  }
  // Text for an integer field must already be whole: '1,5' is refused, although the number 2.5 is
  // accepted and rounded above.
  const struct {
    QVariant in;
    FieldType type;
    const char* message;
  } errors[] = {
      {QStringLiteral("abc"), FieldType::Integer, "'abc' is not a valid integer value"},
      {QStringLiteral("1,5"), FieldType::Integer, "'1,5' is not a valid integer value"},
      {70000, FieldType::SmallInt, "Value 70000 is out of range"},
      {QStringLiteral("x1"), FieldType::Float, "'x1' is not a valid floating point value"},
      {QStringLiteral("1.234,56"), FieldType::Currency, "'1.234,56' is not a valid currency value"},
      {QStringLiteral("32/01/2024"), FieldType::Date, "'32/01/2024' is not a valid date and time"},
      {QStringLiteral("sim"), FieldType::Boolean, "'sim' is not a valid boolean value"},
      {QDate(2024, 1, 1), FieldType::Integer, "'01/01/2024' cannot be converted to an integer"},
  };
  for (const auto& e : errors) {
    try {
      convert::coerce(e.in, e.type);
      // Reached only when coerce() threw nothing; without it such a row would pass unnoticed.
      ADD_FAILURE() << e.message;
    } catch (const Error& err) {
      EXPECT_EQ(err.message(), QString::fromUtf8(e.message));
    }
  }
}

TEST(Types, FormatFloatMasks) {
  // In a mask the comma asks for thousands groups and the dot marks the decimals; the output swaps
  // the two. 0 forces a digit and # shows one only when needed, so #.## turns 0.5 into ,5.
  // Semicolons separate the positive, negative and zero sections. The double 1.005 lies slightly
  // below that decimal value yet must give 1,01, and -0.001 loses its sign once it rounds to zero.
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"#,##0.00", 0, "0,00"},
      {"0.00", 0.5, "0,50"},
      {"0.00", 1.005, "1,01"},
      {"0.00", -0.001, "0,00"},
      {"#,##0", -1234.5, "-1.235"},
      {"#,##0", 999, "999"},
      {"0", 999.5, "1000"},
      {"000", 7, "007"},
      {"0.0#", 1.5, "1,5"},
      {"0.0#", 1.257, "1,26"},
      {"#.##", 0.5, ",5"},
      {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
      {"0.00;-0.00;'zero'", 0, "zero"},
      {"R$ #,##0.00", 10, "R$ 10,00"},
      {"0.00 '%'", 12.345, "12,35 %"},
      {"", 2.5, "2,5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text)) << c.format << " " << c.value;
  EXPECT_EQ(formatFloat(QStringLiteral("#,##0.00"), Currency::fromString(QStringLiteral("1.005"))), QStringLiteral("1,01"));
  // This amount has 19 digits, more than a double holds: the nearest double ends in .625 and would
  // print ,63, so the Currency overload has to format from the exact value.
  EXPECT_EQ(formatFloat(QStringLiteral("#,##0.00"), Currency::fromString(QStringLiteral("-922337203685477.5807"))),
            QStringLiteral("-922.337.203.685.477,58"));
}
