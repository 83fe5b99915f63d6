/*
 * Text, date and number helpers with fixed rules that do not follow the user's locale for digits
 * and date parts. The date functions share one zero date, 30 December 1899, which stands for "no
 * date" and is also the base on which FormatElapsed lays a duration before handing it to
 * FormatDateTime. The number parsers return the caller's default instead of raising an error,
 * StrToIntDef by narrowing the result of StrToInt64Def.
 */
#include "foundation/SysUtils.h"

#include <QLocale>
#include <limits>

namespace SysUtils {

namespace {
// Takes every control character as well as the space, but not the no-break space (U+00A0), which
// QString::trimmed would remove.
bool isBlank(QChar c) { return c.unicode() <= ' '; }
}  // namespace

QString Trim(const QString& aValue) {
  qsizetype b = 0, e = aValue.size();
  while (b < e && isBlank(aValue.at(b))) ++b;
  while (e > b && isBlank(aValue.at(e - 1))) --e;
  // In an all-blank text b has reached e, so the length is 0 and the result is empty.
  return aValue.mid(b, e - b);
}

QString TrimLeft(const QString& aValue) {
  qsizetype b = 0;
  while (b < aValue.size() && isBlank(aValue.at(b))) ++b;
  return aValue.mid(b);
}

QString TrimRight(const QString& aValue) {
  qsizetype e = aValue.size();
  while (e > 0 && isBlank(aValue.at(e - 1))) --e;
  return aValue.left(e);
}

QString UpperCase(const QString& aValue) { return aValue.toUpper(); }
QString LowerCase(const QString& aValue) { return aValue.toLower(); }

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The width is a minimum: a longer text comes back uncut.
QString PadLeft(const QString& aValue, int aWidth, QChar aFill) { return aValue.rightJustified(aWidth, aFill); }
QString PadRight(const QString& aValue, int aWidth, QChar aFill) { return aValue.leftJustified(aWidth, aFill); }

// The sign counts towards the width: -5 at width 4 gives "-005". Cutting the "-" from the text
// instead of negating the number keeps the smallest qint64 from overflowing.
QString ZeroPad(qint64 aValue, int aWidth) {
  if (aValue < 0) {
    const QString digits = QString::number(aValue).mid(1);
    return QLatin1Char('-') + digits.rightJustified(aWidth - 1, QLatin1Char('0'));
  }
  return QString::number(aValue).rightJustified(aWidth, QLatin1Char('0'));
}

QDate ZeroDay() { return QDate(1899, 12, 30); }
QDateTime ZeroDate() { return QDateTime(ZeroDay(), QTime(0, 0)); }

// An invalid value counts as zero too, so callers need no separate validity test.
bool IsZeroDate(const QDateTime& aValue) { return !aValue.isValid() || aValue == ZeroDate(); }
bool IsZeroDate(const QDate& aValue) { return !aValue.isValid() || aValue == ZeroDay(); }

// Walks the mask once, with letters in either case: "dd/mm/yyyy hh:mm" for 5 March 2024, 14:07
// gives "05/03/2024 14:07". The first "mm" is the month, the second the minutes because an hour
// came before it.
QString FormatDateTime(const QString& aMask, const QDateTime& aValue) {
  const QDate d = aValue.date();
  // An invalid time reads as midnight; its parts would otherwise be -1.
  const QTime t = aValue.time().isValid() ? aValue.time() : QTime(0, 0);
  QString out;
  bool afterHour = false;  // "m" right after an hour token means minutes
  const qsizetype n = aMask.size();
  qsizetype i = 0;
  // Counts the equal letters from i on without moving i; each branch decides how many it consumes.
  auto run = [&](QChar c) {
    qsizetype k = i;
    while (k < n && aMask.at(k).toLower() == c) ++k;
    return int(k - i);
  };
  while (i < n) {
    const QChar c = aMask.at(i);
    const QChar lc = c.toLower();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Quoted text is copied without its quotes, and an unclosed quote takes the rest of the
      // mask. afterHour is kept, so the "mm" in "hh'h'mm" still means minutes.
      const qsizetype end = aMask.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      out += aMask.mid(i + 1, stop - i - 1);
      i = end < 0 ? n : end + 1;
      continue;
    }
    int len = 0;
    if (lc == QLatin1Char('d')) {
      len = run(lc);
      out += len >= 2 ? QString::number(d.day()).rightJustified(2, QLatin1Char('0')) : QString::number(d.day());
      if (len > 2) len = 2;
    } else if (lc == QLatin1Char('y')) {
      len = run(lc);
      // Three or more letters give the four-digit year, one or two only its last two digits: 2024
      // becomes "24".
      out += len >= 3 ? QString::number(d.year()).rightJustified(4, QLatin1Char('0'))
                      : QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'));
    } else if (lc == QLatin1Char('m')) {
      len = std::min(run(lc), 2);
      const int v = afterHour ? t.minute() : d.month();
      out += len == 2 ? QString::number(v).rightJustified(2, QLatin1Char('0')) : QString::number(v);
      // One hour token serves one "m" token; a later "m" is the month again.
      afterHour = false;
      i += len;
      continue;
    } else if (lc == QLatin1Char('h')) {
      len = std::min(run(lc), 2);
      out += len == 2 ? QString::number(t.hour()).rightJustified(2, QLatin1Char('0')) : QString::number(t.hour());
      afterHour = true;
      i += len;
      // Skips the reset at the end of the loop, which would clear the flag just set.
      continue;
    } else if (lc == QLatin1Char('n')) {
      // Minutes whatever came before, so a mask with "n" does not depend on an hour token.
      len = std::min(run(lc), 2);
      out += len == 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                      : QString::number(t.minute());
    } else if (lc == QLatin1Char('s')) {
      len = std::min(run(lc), 2);
      out += len == 2 ? QString::number(t.second()).rightJustified(2, QLatin1Char('0'))
                      : QString::number(t.second());
    } else if (lc == QLatin1Char('z')) {
      len = run(lc);
      // Three letters pad to three digits, fewer do not: 7 ms is "007" with "zzz" and "7" with
      // "z".
      out += len >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
      if (len > 3) len = 3;
    } else {
      out += c;
      i += 1;
      continue;  // a literal between hour and "m" keeps the minutes reading ("hh:mm")
    }
    // A day, year, "n", second or millisecond token ends the minutes reading, so the "mm" in
    // "hh:ss mm" is the month.
    afterHour = false;
    i += len;
  }
  return out;
}

QString FormatDateTime(const QString& aMask, const QDate& aValue) {
  return FormatDateTime(aMask, QDateTime(aValue, QTime(0, 0)));
}

QString FormatElapsed(const QString& aMask, qint64 aMilliseconds) {
  // The duration becomes a time of day, so whole days drop out of the hours: 90061000 ms (25 h 1
  // min 1 s) with "hh:nn:ss" gives "01:01:01".
  return FormatDateTime(aMask, ZeroDate().addMSecs(aMilliseconds));
}

// Accepts blanks around the number, one sign, and "$" or "0x" for hexadecimal after the sign:
// "-$10" gives -16, " 0x1F " gives 31. A sign or prefix without digits gives the default.
qint64 StrToInt64Def(const QString& aValue, qint64 aDefault) {
  const QString s = Trim(aValue);
  if (s.isEmpty()) return aDefault;
  qsizetype i = 0;
  bool negative = false;
  if (s.at(0) == QLatin1Char('+') || s.at(0) == QLatin1Char('-')) {
    negative = s.at(0) == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < s.size() && s.at(i) == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') && s.at(i + 1).toLower() == QLatin1Char('x')) {
    base = 16;
    i += 2;
  }
  const QString digits = s.mid(i);
  if (digits.isEmpty()) return aDefault;
  // Each digit is tested here because toULongLong is more lenient and would, for one, skip blanks
  // after the sign.
  for (QChar c : digits) {
    const bool ok = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                               : (c.isDigit() && c.unicode() < 128) ||
                                     (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    if (!ok) return aDefault;
  }
  bool ok = false;
  const qulonglong magnitude = digits.toULongLong(&ok, base);
  if (!ok) return aDefault;
  // The negative side reaches one further: 9223372036854775808 is accepted only with a minus sign.
  const qulonglong limit = negative ? qulonglong(std::numeric_limits<qint64>::max()) + 1
                                    : qulonglong(std::numeric_limits<qint64>::max());
  if (magnitude > limit) return aDefault;
  // Subtracting in unsigned arithmetic wraps without overflow, so the smallest qint64 is reached
  // as well.
  return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

int StrToIntDef(const QString& aValue, int aDefault) {
  // The sentinel lies outside the int range, so a text that really holds this number would get the
  // default anyway.
  const qint64 sentinelA = std::numeric_limits<qint64>::min();
  const qint64 v = StrToInt64Def(aValue, sentinelA);
  if (v == sentinelA) return aDefault;
  // Out-of-range values are not cut down to an int: "3000000000" gives the default.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return aDefault;
  return int(v);
}

QString OnlyDigits(const QString& aValue) {
  QString out;
  for (QChar c : aValue)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
  return out;
}

}  // namespace SysUtils
