/*
 * Converts between QString and the bytes of a database character set given by name. kindOf sorts
 * the accepted names into kinds, and known, encode and decode all decide by its answer.
 * Windows-1252 goes through the table here, the other sets through Qt's converters. encode throws
 * rather than lose a character, while toWin1252 puts in a "?" and reports it through its flag.
 */
#include "platform/db/Charset.h"

#include "platform/db/Types.h"

#include <QStringDecoder>
#include <array>

namespace db::charset {
namespace {

// Code points of bytes 0x80..0x9F in Windows-1252 (0 where the code page has none).
constexpr std::array<char16_t, 32> kWin1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

enum class Kind { Utf8, Win1252, Latin1, Ascii, Unknown };

Kind kindOf(const QString& name) {
  const QString n = name.trimmed().toUpper();
  if (n == u"UTF8" || n == u"UTF-8" || n == u"UNICODE_FSS") return Kind::Utf8;
  // An empty name is handled like NONE.
  if (n == u"WIN1252" || n == u"NONE" || n.isEmpty()) return Kind::Win1252;
  if (n == u"ISO8859_1" || n == u"LATIN1") return Kind::Latin1;
  if (n == u"ASCII") return Kind::Ascii;
  return Kind::Unknown;
}

int win1252Byte(char16_t c) {
  // Outside 0x80 to 0x9F the code page agrees with Unicode, so only the rest needs the table. The
  // euro sign 0x20AC sits at index 0 and gives byte 0x80; 0x0178 at index 31 gives 0x9F.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kWin1252High[size_t(i)] == c && c != 0) return 0x80 + i;
  return -1;
}

}  // namespace

bool known(const QString& name) { return kindOf(name) != Kind::Unknown; }

int maxBytesPerChar(const QString& name) {
  const QString n = name.trimmed().toUpper();
  if (n == u"UTF8") return 4;
  if (n == u"UNICODE_FSS") return 3;
  return 1;
}

QByteArray toWin1252(const QString& text, bool* ok) {
  QByteArray out;
  out.reserve(text.size());
  bool all = true;
  for (QChar ch : text) {
    const int b = win1252Byte(ch.unicode());
    if (b < 0) {
      all = false;
      out.append('?');
    } else {
      out.append(char(b));
    }
  }
  if (ok) *ok = all;
  return out;
}

QString fromWin1252(const QByteArray& bytes) {
  // Each byte yields exactly one QChar, so the string gets its final size at once and is filled in
  // place.
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* p = out.data();
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    char16_t u = b;
    // A byte the code page leaves undefined keeps its own value, 0x81 becoming U+0081, so decoding
    // cannot fail.
    if (b >= 0x80 && b < 0xA0) u = kWin1252High[size_t(b - 0x80)] ? kWin1252High[size_t(b - 0x80)] : b;
    *p++ = QChar(u);
  }
  return out;
}

QByteArray encode(const QString& text, const QString& name) {
  bool ok = true;
  QByteArray out;
  switch (kindOf(name)) {
    case Kind::Utf8:
      return text.toUtf8();
    case Kind::Win1252:
      out = toWin1252(text, &ok);
      break;
    case Kind::Latin1:
      // Tested separately because toLatin1 replaces what it cannot carry without reporting it.
      for (QChar ch : text) ok = ok && ch.unicode() <= 0xFF;
      out = text.toLatin1();
      break;
    case Kind::Ascii:
      for (QChar ch : text) ok = ok && ch.unicode() < 0x80;
      out = text.toLatin1();
      break;
    case Kind::Unknown:
      throw Error(QStringLiteral("Unsupported character set '%1'").arg(name));
  }
  if (!ok)
    throw Error(QStringLiteral("Text holds a character that character set %1 cannot carry: %2")
                    .arg(name.toUpper(), text.left(60)));
  return out;
}

QString decode(const char* data, int length, const QString& name) {
  switch (kindOf(name)) {
    case Kind::Utf8:
      return QString::fromUtf8(data, length);
    case Kind::Win1252:
      // Wraps the caller's buffer without copying; fromWin1252 has finished with it before this
      // returns.
      return fromWin1252(QByteArray::fromRawData(data, length));
    case Kind::Latin1:
    case Kind::Ascii:
      return QString::fromLatin1(data, length);
    case Kind::Unknown:
      break;
  }
  throw Error(QStringLiteral("Unsupported character set '%1'").arg(name));
}

}  // namespace db::charset
