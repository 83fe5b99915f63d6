#pragma once
// Text of a database character set to and from QString.
#include <QByteArray>
#include <QString>

namespace db::charset {

// Known: UTF8 / UNICODE_FSS, WIN1252, ISO8859_1, ASCII, NONE (read as WIN1252).
bool known(const QString& name);
int maxBytesPerChar(const QString& name);
QByteArray encode(const QString& text, const QString& name);  // db::Error on a character it cannot carry
QString decode(const char* data, int length, const QString& name);
inline QString decode(const QByteArray& bytes, const QString& name) {
  return decode(bytes.constData(), int(bytes.size()), name);
}
// Windows-1252 code page, also used by the scrambler and the file search.
QByteArray toWin1252(const QString& text, bool* ok = nullptr);  // '?' for what it cannot carry; ok false then
QString fromWin1252(const QByteArray& bytes);

}  // namespace db::charset
