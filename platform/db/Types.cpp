/*
 * Converts field values between their QVariant storage, text in the current FormatSettings and
 * fixed-point money, and maps field kinds to names and back. The widest path is convert::coerce:
 * it settles null and empty text first, then passes the value to the conversion for the target
 * kind, which branches on the type the variant really holds and throws db::Error for what it
 * cannot convert. Currency arithmetic stays in integers scaled by 10000, so decimals from the
 * server or from text never pass through a double. Printing and much of the parsing read one
 * process-wide FormatSettings, so setCurrent changes the results of later calls.
 */
#include "platform/db/Types.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace db {

namespace {

struct TypeName {
  FieldType type;
  const char* name;
};

// Both lookups search this table, so the order of rows is free, but a new FieldType needs a row
// here: without one its name comes out as "Unknown" and cannot be read back.
constexpr TypeName kTypeNames[] = {
    {FieldType::Unknown, "Unknown"},   {FieldType::String, "String"},     {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},   {FieldType::LargeInt, "LargeInt"}, {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"}, {FieldType::BCD, "BCD"},           {FieldType::Date, "Date"},
    {FieldType::Time, "Time"},         {FieldType::DateTime, "DateTime"}, {FieldType::Boolean, "Boolean"},
    {FieldType::Blob, "Blob"},         {FieldType::Memo, "Memo"},
};

// The index is the exponent, 0 to 18; 10^18 is the largest power of ten a qint64 holds. Currency's
// scale functions limit the number of decimals before they index it.
constexpr qint64 kPow10[] = {1,          10,          100,          1000,          10000,         100000,
                             1000000,    10000000,    100000000,    1000000000,    10000000000LL, 100000000000LL,
                             1000000000000LL, 10000000000000LL, 100000000000000LL, 1000000000000000LL,
                             10000000000000000LL, 100000000000000000LL, 1000000000000000000LL};

// Integer division rounding half away from zero.
qint64 divRound(qint64 value, qint64 divisor) {
  qint64 q = value / divisor;
  qint64 r = value % divisor;
  // Division truncates toward zero and the remainder has the sign of value, so the step goes away
  // from zero on that side. For -25 / 10, q is -2 and r is -5; 2 * 5 >= 10 makes the result -3.
  // The divisor must be positive.
  if (2 * (r < 0 ? -r : r) >= divisor) q += value < 0 ? -1 : 1;
  return q;
}

// Created on first use, so it is ready even when called during the start-up of other static
// objects. current() hands out a reference to this object, so a reference kept by a caller shows
// later changes by setCurrent.
FormatSettings& settingsStorage() {
  static FormatSettings settings;
  return settings;
}

// Day 0 of Delphi's date-time numbers. It also serves as the date of a value that has only a time.
const QDate kZeroDate(1899, 12, 30);

// For error messages only: inner quotes are not doubled, so the result is no SQL literal.
QString quoted(const QVariant& v) { return QLatin1Char('\'') + convert::toString(v) + QLatin1Char('\''); }

// Bool is left out on purpose of the list: the conversions treat it separately, for instance to
// print "True" instead of 1.
bool isIntegerVariant(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// The id of a custom metatype is only known at run time and cannot be a case label, so the
// conversions test for Currency outside their switch.
bool isCurrencyVariant(const QVariant& v) { return v.typeId() == qMetaTypeId<Currency>(); }

// Number text with either '.' or the settings' separator as decimal point.
QString normalizedNumberText(const QString& text) {
  QString t = text.trimmed();
  const QChar sep = FormatSettings::current().decimalSeparator;
  // A text that already has a "." is left alone. With "," as separator "12,5" becomes "12.5",
  // while "1.234,56" keeps its comma and then fails to parse as a number.
  if (sep != QLatin1Char('.') && !t.contains(QLatin1Char('.'))) t.replace(sep, QLatin1Char('.'));
  return t;
}

// Delphi counts whole days with a sign but adds the time of day as a magnitude. 29 December 1899
// 06:00 is therefore -1.25, not -0.75; fromDelphiDays reverses this by splitting off the fraction
// with trunc and fabs.
double toDelphiDays(const QDateTime& dt) {
  const qint64 days = kZeroDate.daysTo(dt.date());
  const double frac = double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
  return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime fromDelphiDays(double value) {
  const double whole = std::trunc(value);
  const double frac = std::fabs(value - whole);
  const QDate date = kZeroDate.addDays(qint64(whole));
  // A fraction just below 1 can round up to 86400000 ms, which addMSecs would wrap to midnight of
  // the same day, almost 24 hours too early. The cap keeps it at 23:59:59.999.
  const int ms = int(std::llround(frac * 86400000.0));
  return QDateTime(date, QTime(0, 0).addMSecs(std::min(ms, 86399999)));
}

// Tries three patterns, told apart by "/", "-" or ":", each anchored at both ends so that trailing
// text is refused. Missing time parts count as 0. ok must not be null; on failure it is false and
// the result is an invalid date-time.
QDateTime parseDateTimeText(const QString& input, bool* ok) {
  *ok = true;
  const QString text = input.trimmed();
  static const QRegularExpression local(
      QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?)?$"));
  static const QRegularExpression iso(
      QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?)?$"));
  static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?$"));
  auto num = [](const QRegularExpressionMatch& m, int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
  // The digits are a decimal fraction of a second, so they are padded on the right: "5" becomes
  // "500" and "25" becomes "250" ms.
  auto msec = [](const QString& s) { return s.isEmpty() ? 0 : QString(s + QStringLiteral("00")).left(3).toInt(); };
  QDate date;
  QTime time(0, 0);
  bool hasTime = false;
  if (auto m = local.match(text); m.hasMatch()) {
    date = QDate(num(m, 3), num(m, 2), num(m, 1));
    if (!m.captured(4).isEmpty()) {
      hasTime = true;
      time = QTime(num(m, 4), num(m, 5), num(m, 6), msec(m.captured(7)));
    }
  } else if (auto mi = iso.match(text); mi.hasMatch()) {
    date = QDate(num(mi, 1), num(mi, 2), num(mi, 3));
    if (!mi.captured(4).isEmpty()) {
      hasTime = true;
      time = QTime(num(mi, 4), num(mi, 5), num(mi, 6), msec(mi.captured(7)));
    }
  } else if (auto mt = timeOnly.match(text); mt.hasMatch()) {
    date = kZeroDate;
    hasTime = true;
    time = QTime(num(mt, 1), num(mt, 2), num(mt, 3), msec(mt.captured(4)));
  } else {
    *ok = false;
    return {};
  }
  // The patterns only check the count of digits; values such as 30/02/2024 or 25:00 match them and
  // are refused here.
  if (!date.isValid() || (hasTime && !time.isValid())) {
    *ok = false;
    return {};
  }
  return QDateTime(date, time);
}

}  // namespace

QString fieldTypeName(FieldType type) {
  for (const auto& t : kTypeNames)
    if (t.type == type) return QString::fromLatin1(t.name);
  return QStringLiteral("Unknown");
}

FieldType fieldTypeFromName(const QString& name) {
  for (const auto& t : kTypeNames)
    if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t.type;
  return FieldType::Unknown;
}

bool isNumericType(FieldType type) {
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
      return true;
    default:
      return false;
  }
}

bool isTextType(FieldType type) { return type == FieldType::String || type == FieldType::Memo; }

// --- Currency

Currency Currency::fromDouble(double v) { return Currency{std::llround(v * double(kScale))}; }

// Reads sign, whole part and fraction by hand to avoid the rounding of a double. The sign is kept
// apart because "-0,25" has a whole part of 0, which could not carry it. On any failure the result
// is zero and ok, when given, is false.
Currency Currency::fromString(const QString& text, bool* ok) {
  if (ok) *ok = false;
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
  qint64 whole = 0;
  int digits = 0;
  while (i < t.size() && t[i].isDigit()) {
    whole = whole * 10 + t[i++].digitValue();
    // Checked after every digit, so neither the next multiplication by 10 nor the later one by
    // kScale can overflow.
    if (whole > std::numeric_limits<qint64>::max() / kScale) return {};
    ++digits;
  }
  qint64 frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < t.size() && (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
    ++i;
    while (i < t.size() && t[i].isDigit()) {
      if (fracDigits < 4) {
        frac = frac * 10 + t[i].digitValue();
      } else if (fracDigits == 4) {
        // Only the fifth decimal decides the rounding; later digits are checked to be digits and
        // otherwise ignored. "1,23456" gives frac 2345, rounded up to raw 12346.
        roundUp = t[i].digitValue() >= 5;
      }
      ++fracDigits;
      ++digits;
      ++i;
    }
  }
  // Anything left over fails, such as the "," in "1.234,56", and so does a text without digits.
  // ".5" and "5." are both accepted.
  if (i != t.size() || digits == 0) return {};
  for (int k = std::min(fracDigits, 4); k < 4; ++k) frac *= 10;
  qint64 raw = 0;
  // The whole part alone fits by now, but the fraction can still pass the limit:
  // 922337203685477.5807 is the largest value. Rounding may carry into the whole part, as 0.99999
  // gives 9999 + 1 and raw 10000.
  if (__builtin_add_overflow(whole * kScale, frac + (roundUp ? 1 : 0), &raw)) return {};
  if (ok) *ok = true;
  return Currency{negative ? -raw : raw};
}

// Value 12345 with scale 2 or -2 is multiplied by 100 to raw 1234500, which is 123.45. With more
// than 4 decimals digits are lost: 1234567 at scale 6 is rounded to raw 12346, or 1.2346.
Currency Currency::fromScaled(qint64 value, int scale) {
  const int decimals = scale < 0 ? -scale : scale;
  if (decimals <= 4) return Currency{value * kPow10[4 - decimals]};
  if (decimals > 18) return Currency{0};
  return Currency{divRound(value, kPow10[decimals - 4])};
}

qint64 Currency::toScaled(int scale) const {
  const int decimals = scale < 0 ? -scale : scale;
  // Raw 123450 (12.345) at scale 2 becomes 1235, that is 12.35.
  if (decimals < 4) return divRound(raw, kPow10[4 - decimals]);
  if (decimals > 18) return raw;
  return raw * kPow10[decimals - 4];
}

QString Currency::toString() const {
  const bool negative = raw < 0;
  // The magnitude is taken in unsigned arithmetic because the smallest qint64 has no positive
  // counterpart.
  const quint64 a = negative ? quint64(0) - quint64(raw) : quint64(raw);
  QString text = QString::number(a / kScale);
  quint64 frac = a % kScale;
  if (frac != 0) {
    // The padding keeps leading zeros of the fraction: raw 500 gives "0500", trimmed to "05" and
    // printed as "0.05".
    QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    while (f.endsWith(QLatin1Char('0'))) f.chop(1);
    text += QLatin1Char('.') + f;
  }
  return negative ? QLatin1Char('-') + text : text;
}

// --- FormatSettings

const FormatSettings& FormatSettings::current() { return settingsStorage(); }
void FormatSettings::setCurrent(const FormatSettings& settings) { settingsStorage() = settings; }

// --- conversions

namespace convert {

QString toString(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  const FormatSettings& fs = FormatSettings::current();
  if (isCurrencyVariant(v)) {
    QString t = v.value<Currency>().toString();
    return t.replace(QLatin1Char('.'), fs.decimalSeparator);
  }
  switch (v.typeId()) {
    case QMetaType::QString:
      return v.toString();
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
      // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3 with the current
      // separator. Very large or small values come out in exponent form.
      QString t = QString::number(v.toDouble(), 'g', 15);
      return t.replace(QLatin1Char('.'), fs.decimalSeparator);
    }
    case QMetaType::QDate:
      return v.toDate().toString(fs.dateFormat);
    case QMetaType::QTime:
      return v.toTime().toString(fs.timeFormat);
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      if (!dt.isValid()) return {};
      // The comparison includes milliseconds, so half a second past midnight still prints its time
      // part.
      if (dt.time() == QTime(0, 0)) return dt.date().toString(fs.dateFormat);
      return dt.date().toString(fs.dateFormat) + QLatin1Char(' ') + dt.time().toString(fs.timeFormat);
    }
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      if (isIntegerVariant(v)) return QString::number(v.toLongLong());
      return v.toString();
  }
}

// Numbers with decimals are rounded half away from zero, so 2.5 gives 3, but text must be a whole
// number: "2.5" throws. Blank text gives 0.
qint64 toLargeInt(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  if (isIntegerVariant(v)) return v.toLongLong();
  if (isCurrencyVariant(v)) return divRound(v.value<Currency>().raw, Currency::kScale);
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // std::llround has no defined result outside the range of qint64, so NaN, infinities and
      // values near the limit are stopped first.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        throw Error(QStringLiteral("Value %1 is out of the integer range").arg(toString(v)));
      return std::llround(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString t = v.toString().trimmed();
      if (t.isEmpty()) return 0;
      bool ok = false;
      const qint64 n = t.toLongLong(&ok);
      if (!ok) throw Error(QStringLiteral("%1 is not a valid integer value").arg(quoted(v)));
      return n;
    }
    default:
      throw Error(QStringLiteral("%1 cannot be converted to an integer").arg(quoted(v)));
  }
}

// Dates become Delphi day numbers and a time alone becomes a fraction of a day, so 06:00 gives
// 0.25.
double toFloat(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0.0;
  if (isIntegerVariant(v)) return double(v.toLongLong());
  if (isCurrencyVariant(v)) return v.value<Currency>().toDouble();
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? 1.0 : 0.0;
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::QDate:
      return toDelphiDays(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
      return toDelphiDays(v.toDateTime());
    case QMetaType::QTime:
      return double(v.toTime().msecsSinceStartOfDay()) / 86400000.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString t = normalizedNumberText(v.toString());
      if (t.isEmpty()) return 0.0;
      bool ok = false;
      const double d = t.toDouble(&ok);
      if (!ok) throw Error(QStringLiteral("%1 is not a valid floating point value").arg(quoted(v)));
      return d;
    }
    default:
      throw Error(QStringLiteral("%1 cannot be converted to a floating point value").arg(quoted(v)));
  }
}

Currency toCurrency(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (isCurrencyVariant(v)) return v.value<Currency>();
  if (isIntegerVariant(v)) return Currency::fromInt(v.toLongLong());
  switch (v.typeId()) {
    case QMetaType::Bool:
      return Currency::fromInt(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // Scaled by 10000, 9.2e14 is 9.2e18, just under the qint64 limit, so fromDouble can round
      // what passes here.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e14)
        throw Error(QStringLiteral("Value %1 is out of the currency range").arg(toString(v)));
      return Currency::fromDouble(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString t = v.toString().trimmed();
      if (t.isEmpty()) return {};
      bool ok = false;
      const Currency c = Currency::fromString(t, &ok);
      if (!ok) throw Error(QStringLiteral("%1 is not a valid currency value").arg(quoted(v)));
      return c;
    }
    default:
      throw Error(QStringLiteral("%1 cannot be converted to a currency value").arg(quoted(v)));
  }
}

// Numbers are read as Delphi day counts: 1.5 is 31 December 1899 12:00. Blank text gives an
// invalid date-time instead of an error, which coerce turns into null.
QDateTime toDateTime(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      return QDateTime(kZeroDate, v.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
      return fromDelphiDays(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString t = v.toString().trimmed();
      if (t.isEmpty()) return {};
      bool ok = false;
      QDateTime dt = parseDateTimeText(t, &ok);
      if (!ok) throw Error(QStringLiteral("%1 is not a valid date and time").arg(quoted(v)));
      return dt;
    }
    default:
      if (isIntegerVariant(v)) return fromDelphiDays(double(v.toLongLong()));
      if (isCurrencyVariant(v)) return fromDelphiDays(v.value<Currency>().toDouble());
      throw Error(QStringLiteral("%1 cannot be converted to a date and time").arg(quoted(v)));
  }
}

bool toBoolean(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (isIntegerVariant(v)) return v.toLongLong() != 0;
  if (isCurrencyVariant(v)) return v.value<Currency>().raw != 0;
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble() != 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString t = v.toString().trimmed();
      if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return true;
      if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0") || t.isEmpty())
        return false;
      bool ok = false;
      // Other numeric texts count too, in the current number format: "2" is true, and "0,0" is
      // false when the separator is ",".
      const double d = normalizedNumberText(t).toDouble(&ok);
      if (ok) return d != 0.0;
      throw Error(QStringLiteral("%1 is not a valid boolean value").arg(quoted(v)));
    }
    default:
      throw Error(QStringLiteral("%1 cannot be converted to a boolean value").arg(quoted(v)));
  }
}

// Values other than byte arrays go through their display text, so the bytes of numbers and dates
// depend on the current FormatSettings.
QByteArray toBytes(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return toString(v).toUtf8();
}

QVariant coerce(const QVariant& v, FieldType type) {
  if (!v.isValid() || v.isNull()) return {};
  const bool emptyText = (v.typeId() == QMetaType::QString && v.toString().isEmpty());
  // An emptied input means null for kinds other than text, where the conversions themselves would
  // give 0 or false. Only a text of length zero counts: one of blanks goes on and becomes 0 for an
  // Integer.
  if (emptyText && !isTextType(type) && type != FieldType::Unknown) return {};
  switch (type) {
    case FieldType::Unknown:
      return v;
    case FieldType::String:
    case FieldType::Memo:
      if (v.typeId() == QMetaType::QString) return v;
      return toString(v);
    case FieldType::SmallInt:
    case FieldType::Integer: {
      // Rounding comes before the range check: for SmallInt the double 32767.4 is stored as 32767,
      // while 32767.5 becomes 32768 and throws.
      const qint64 n = toLargeInt(v);
      const qint64 lo = type == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
      const qint64 hi = type == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
      if (n < lo || n > hi) throw Error(QStringLiteral("Value %1 is out of range").arg(n));
      return QVariant(int(n));
    }
    case FieldType::LargeInt:
      return QVariant(toLargeInt(v));
    case FieldType::Float:
      return QVariant(toFloat(v));
    case FieldType::Currency:
    case FieldType::BCD:
      // BCD shares the storage of Currency, so decimals beyond the fourth are rounded away.
      return QVariant::fromValue(toCurrency(v));
    case FieldType::Date: {
      if (v.typeId() == QMetaType::QDate) return v;
      const QDateTime dt = toDateTime(v);
      return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case FieldType::Time: {
      if (v.typeId() == QMetaType::QTime) return v;
      // The date part is dropped here, as the Date case drops the time; a number such as 2.25 is
      // stored as 06:00.
      const QDateTime dt = toDateTime(v);
      return dt.isValid() ? QVariant(dt.time()) : QVariant();
    }
    case FieldType::DateTime: {
      const QDateTime dt = toDateTime(v);
      return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Boolean:
      return QVariant(toBoolean(v));
    case FieldType::Blob:
      return QVariant(toBytes(v));
  }
  // Reached only by a value outside the enumerators, since each of them returns or throws above.
  return v;
}

}  // namespace convert

}  // namespace db
