#pragma once
// Small runtime helpers the routines assume (text, padding, dates, numbers).
#include <QDate>
#include <QDateTime>
#include <QString>

namespace SysUtils {

inline const QString CRLF = QStringLiteral("\r\n");
inline const QString CR = QStringLiteral("\r");
inline const QString LF = QStringLiteral("\n");

// Removes blanks and control characters (code <= ' ') at both ends / one end.
QString Trim(const QString& aValue);
QString TrimLeft(const QString& aValue);
QString TrimRight(const QString& aValue);

// Locale-aware case mapping (accented letters included).
QString UpperCase(const QString& aValue);
QString LowerCase(const QString& aValue);
bool SameText(const QString& a, const QString& b);  // equal ignoring case

// Padding counts characters: PadLeft("42", 5, '0') == "00042". Longer texts stay whole.
QString PadLeft(const QString& aValue, int aWidth, QChar aFill = QLatin1Char(' '));
QString PadRight(const QString& aValue, int aWidth, QChar aFill = QLatin1Char(' '));
QString ZeroPad(qint64 aValue, int aWidth);  // ZeroPad(7, 5) == "00007"; negatives keep the sign first

// The one "no date" value: 30/12/1899 00:00:00.
QDateTime ZeroDate();
QDate ZeroDay();
bool IsZeroDate(const QDateTime& aValue);  // also true for an invalid/null value
bool IsZeroDate(const QDate& aValue);

// Delphi-style masks: d dd yy yyyy m mm (month; minutes right after h/hh) h hh n nn s ss z zzz,
// text in '...' or "..." literal, any other character literal ("/" and ":" as written).
QString FormatDateTime(const QString& aMask, const QDateTime& aValue);
QString FormatDateTime(const QString& aMask, const QDate& aValue);
// An elapsed time formatted like a time of day ("hh:nn:ss.zzz"); hours wrap at 24.
QString FormatElapsed(const QString& aMask, qint64 aMilliseconds);

// Decimal integer with optional leading/trailing blanks and sign ("$" prefix: hexadecimal);
// aDefault when the text is no number or is out of range.
int StrToIntDef(const QString& aValue, int aDefault);
qint64 StrToInt64Def(const QString& aValue, qint64 aDefault);

// The digits "0".."9" of the text, in order.
QString OnlyDigits(const QString& aValue);

}  // namespace SysUtils
