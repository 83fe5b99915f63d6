/*
 * Turns a number into display text according to a mask. Both overloads reduce the value to a sign
 * and decimal digit strings, then share one path: split the mask into sections, choose one by sign
 * and zero, parse it, round the digits and lay them out. Rounding works on digit characters, so no
 * binary arithmetic touches the number after the first conversion. An empty mask gives the plain
 * text conversion instead.
 */
#include "platform/db/FormatFloat.h"

#include <QStringList>
#include <cmath>

namespace db {

namespace {

// A decimal number as digit texts: integer part without leading zeros ("" for 0) and fraction.
struct Decimal {
  bool negative = false;
  QString whole;
  QString fraction;
  bool isZero() const {
    for (QChar c : whole + fraction)
      if (c != QLatin1Char('0')) return false;
    return true;
  }
};

// The 15 digits are cut at the exponent: 1234.5 has exponent 3, so four digits go to whole and the
// rest to fraction. With 1e20 the digits run out and six zeros are appended; 0.05 has exponent -2
// and gets one zero in front.
Decimal fromDouble(double value) {
  Decimal d;
  d.negative = value < 0;
  // 15 significant digits, as the platform's own float-to-text does, before any rounding.
  const QString e = QString::number(std::fabs(value), 'e', 14);  // "d.dddddddddddddde+XX"
  const int ePos = int(e.indexOf(QLatin1Char('e')));
  const QString digits = e.left(1) + e.mid(2, ePos - 2);
  const int exponent = e.mid(ePos + 1).toInt();
  if (exponent >= 0) {
    if (exponent + 1 >= digits.size()) {
      d.whole = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
      d.whole = digits.left(exponent + 1);
      d.fraction = digits.mid(exponent + 1);
    }
  } else {
    d.fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
  }
  while (d.whole.startsWith(QLatin1Char('0'))) d.whole.remove(0, 1);
  return d;
}

Decimal fromCurrency(Currency value) {
  Decimal d;
  d.negative = value.raw < 0;
  // Negating as unsigned also covers the smallest 64-bit value, which signed negation would
  // overflow.
  const quint64 a = d.negative ? quint64(0) - quint64(value.raw) : quint64(value.raw);
  d.whole = a / Currency::kScale ? QString::number(a / Currency::kScale) : QString();
  // The padding keeps the place value: a remainder of 50 becomes "0050", not "50".
  d.fraction = QStringLiteral("%1").arg(a % Currency::kScale, 4, 10, QLatin1Char('0'));
  return d;
}

// Rounds half away from zero to `decimals` fraction digits.
void roundTo(Decimal& d, int decimals) {
  if (d.fraction.size() <= decimals) return;
  const bool up = d.fraction[decimals].digitValue() >= 5;
  d.fraction.truncate(decimals);
  if (!up) return;
  // The carry runs over both parts joined: 9.996 at two decimals is cut to "999", turns into "000"
  // and gets a leading 1, and "1000" splits into 10 and 00.
  QString digits = d.whole + d.fraction;
  int i = int(digits.size()) - 1;
  for (; i >= 0; --i) {
    if (digits[i] == QLatin1Char('9')) {
      digits[i] = QLatin1Char('0');
    } else {
      digits[i] = QChar(digits[i].unicode() + 1);
      break;
    }
  }
  if (i < 0) digits.prepend(QLatin1Char('1'));
  d.whole = digits.left(digits.size() - decimals);
  d.fraction = digits.right(decimals);
}

// Splits at ';' outside quotes.
QStringList sections(const QString& format) {
  // Quote characters stay in the parts, because parseMask needs them to tell literals from
  // placeholders.
  QStringList parts;
  QString cur;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char(';')) {
      parts << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  parts << cur;
  return parts;
}

struct Mask {
  QString prefix;
  QString suffix;
  bool hasDigits = false;
  int minWhole = 0;
  int minFraction = 0;
  int maxFraction = 0;
  bool grouping = false;
};

// Reads one section as prefix, digit body and suffix. "#,##0.00" gives minWhole 1, both fraction
// limits 2 and grouping; "0.0#" gives minFraction 1 and maxFraction 2. Once the body has ended,
// further placeholders are plain suffix text.
Mask parseMask(const QString& section) {
  Mask m;
  enum { Prefix, Body, Suffix } part = Prefix;
  bool afterPoint = false;
  QChar quote;
  for (QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else (part == Prefix ? m.prefix : m.suffix) += c;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      if (part == Body) part = Suffix;
      quote = c;
      continue;
    }
    const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
    const bool marker = c == QLatin1Char('.') || c == QLatin1Char(',');
    if (part != Suffix && (placeholder || marker)) {
      part = Body;
      if (c == QLatin1Char('.')) {
        afterPoint = true;
      } else if (c == QLatin1Char(',')) {
        if (!afterPoint) m.grouping = true;
      } else {
        m.hasDigits = true;
        if (afterPoint) {
          ++m.maxFraction;
          if (c == QLatin1Char('0')) m.minFraction = m.maxFraction;
        } else if (c == QLatin1Char('0')) {
          ++m.minWhole;
        }
      }
      continue;
    }
    if (part == Body) part = Suffix;
    (part == Prefix ? m.prefix : m.suffix) += c;
  }
  return m;
}

QString render(const QString& format, Decimal d, const FormatSettings& fs) {
  QStringList parts = sections(format);
  const bool zero = d.isZero();
  // An empty or absent section falls back to the first one.
  int index = 0;
  if (zero && parts.size() >= 3 && !parts[2].isEmpty()) index = 2;
  else if (d.negative && !zero && parts.size() >= 2 && !parts[1].isEmpty()) index = 1;
  const Mask m = parseMask(parts[index]);
  if (!m.hasDigits) return m.prefix + m.suffix;
  roundTo(d, m.maxFraction);
  QString fraction = d.fraction.leftJustified(m.minFraction, QLatin1Char('0'));
  while (fraction.size() > m.minFraction && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString whole = d.whole;
  while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  // Padding comes before grouping, so "0,000" shows 12 as "0,012" when the separator is a comma.
  if (whole.size() < m.minWhole) whole = QString(m.minWhole - whole.size(), QLatin1Char('0')) + whole;
  if (m.grouping && fs.thousandSeparator != QChar()) {
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, fs.thousandSeparator);
  }
  QString text = whole;
  if (!fraction.isEmpty()) text += fs.decimalSeparator + fraction;
  // Tested after rounding, so -0.001 under "0.00" prints "0.00". A negative section supplies its
  // own sign, such as parentheses.
  const bool showMinus = index == 0 && d.negative && !d.isZero();
  return (showMinus ? QStringLiteral("-") : QString()) + m.prefix + text + m.suffix;
}

}  // namespace

QString formatFloat(const QString& format, double value, const FormatSettings& settings) {
  // Infinity and NaN have no digits to lay out, so they skip the mask.
  if (format.isEmpty() || !std::isfinite(value)) return convert::toString(value);
  return render(format, fromDouble(value), settings);
}

QString formatFloat(const QString& format, Currency value, const FormatSettings& settings) {
  if (format.isEmpty()) return convert::toString(QVariant::fromValue(value));
  return render(format, fromCurrency(value), settings);
}

}  // namespace db
