#pragma once
// Value types of the data layer: field kinds, money, field definitions and errors.
#include "platform/Error.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>
#include <compare>
#include <cstdint>

namespace db {

// Kinds of fields and parameters. Stored value of each kind in a QVariant:
//   String, Memo -> QString; SmallInt, Integer -> int; LargeInt -> qint64; Float -> double;
//   Currency, BCD -> db::Currency; Date -> QDate; Time -> QTime; DateTime -> QDateTime;
//   Boolean -> bool; Blob -> QByteArray. Null is an invalid QVariant().
enum class FieldType {
  Unknown,
  String,
  SmallInt,
  Integer,
  LargeInt,
  Float,
  Currency,
  BCD,
  Date,
  Time,
  DateTime,
  Boolean,
  Blob,
  Memo,
};

QString fieldTypeName(FieldType type);          // "String", "Integer", ... (stable: used in JSON)
FieldType fieldTypeFromName(const QString& name);  // Unknown for an unknown name
bool isNumericType(FieldType type);             // SmallInt..BCD
bool isTextType(FieldType type);                // String, Memo

// Fixed-point money with 4 decimals, as the suite keeps it.
struct Currency {
  qint64 raw = 0;  // value * 10000

  static constexpr qint64 kScale = 10000;
  static Currency fromRaw(qint64 r) { return Currency{r}; }
  static Currency fromDouble(double v);           // rounds half away from zero
  static Currency fromInt(qint64 v) { return Currency{v * kScale}; }
  // Parses "1234.5", "-0,25", "1.234,56" is not accepted (no thousand separators).
  static Currency fromString(const QString& text, bool* ok = nullptr);
  // Exact decimal of an integer scaled by 10^scale (Firebird NUMERIC storage). The scale is
  // the count of decimals; Firebird's negative metadata scale (-2 for 2 decimals) is accepted too.
  static Currency fromScaled(qint64 value, int scale);
  qint64 toScaled(int scale) const;  // rounds when scale < 4 (same scale convention)

  double toDouble() const { return double(raw) / kScale; }
  // Shortest text without trailing zeros, "." as decimal separator: "12.5", "-3", "0.0001".
  QString toString() const;

  friend auto operator<=>(const Currency&, const Currency&) = default;
  Currency operator+(Currency o) const { return {raw + o.raw}; }
  Currency operator-(Currency o) const { return {raw - o.raw}; }
};

// Errors raised by the data layer. The text is the driver's or the server's own.
class Error : public platform::Error {
public:
  explicit Error(QString message, int code = 0) : platform::Error(std::move(message)), fCode(code) {}
  int code() const noexcept { return fCode; }  // server error code (Firebird SQLCODE/gdscode) or 0

private:
  int fCode;
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::Unknown;
  int size = 0;       // characters for String, bytes hint for Blob; 0 otherwise
  int precision = 0;  // BCD
  int scale = 0;      // BCD
  bool required = false;
};

// Text conversions between field values and QString. The suite runs with Brazilian settings.
struct FormatSettings {
  QChar decimalSeparator = QLatin1Char(',');
  QChar thousandSeparator = QLatin1Char('.');  // display formats ("#,##0.00")
  QString dateFormat = QStringLiteral("dd/MM/yyyy");
  QString timeFormat = QStringLiteral("HH:mm:ss");
  static const FormatSettings& current();
  static void setCurrent(const FormatSettings& settings);
};

// Conversions shared by fields and parameters (Delphi-like rules):
//   null -> "" / 0 / 0.0 / false / invalid date; Boolean as text "True"/"False";
//   a date-time whose time is 00:00:00 prints as the date alone.
namespace convert {
QString toString(const QVariant& v);
qint64 toLargeInt(const QVariant& v);   // throws db::Error when the text is no number
double toFloat(const QVariant& v);
Currency toCurrency(const QVariant& v);
QDateTime toDateTime(const QVariant& v);  // accepts "dd/MM/yyyy[ HH:mm[:ss[.zzz]]]" and ISO texts
bool toBoolean(const QVariant& v);        // "True"/"False"/"1"/"0" (any case) and numbers
QByteArray toBytes(const QVariant& v);    // QString as UTF-8
// Coerces a value to the storage of a field kind; throws db::Error when it cannot.
QVariant coerce(const QVariant& v, FieldType type);
}  // namespace convert

}  // namespace db

Q_DECLARE_METATYPE(db::Currency)
