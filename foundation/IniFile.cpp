/*
 * Holds an INI file in memory as a list of classified lines, so comments, blank lines and
 * unreadable rows survive a rewrite. The constructor detects the encoding and line break and
 * parses the rows. Reads and writes locate a section header first and then a key below it,
 * ignoring case and taking the first match. Changes stay in memory until UpdateFile encodes the
 * lines and saves them.
 */
#include "foundation/IniFile.h"

#include "platform/Error.h"
#include "platform/db/Charset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Empty input counts as ASCII.
bool isAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The text of a line stripped of blanks and control characters.
QString trimmed(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s.at(b).unicode() <= ' ') ++b;
  while (e > b && s.at(e - 1).unicode() <= ' ') --e;
  return s.mid(b, e - b);
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// A missing file is no error: the object stays empty with fLoaded unset here, and can still be
// filled and saved. A file that exists but cannot be opened throws.
IniFile::IniFile(const QString& aPath) : fPath(aPath) {
  QFile file(aPath);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly))
    throw platform::Error(QStringLiteral("Não foi possível ler o arquivo ") + aPath + QStringLiteral(": ") +
                          file.errorString());
  QByteArray bytes = file.readAll();
  file.close();
  fLoaded = true;

  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    fEncoding = Encoding::Utf8Bom;
    text = QString::fromUtf8(bytes.mid(3));
  } else if (isAscii(bytes)) {
    // Pure ASCII reads the same in either encoding; this choice decides how accented text added
    // later is saved.
    fEncoding = Encoding::Win1252;
    text = QString::fromLatin1(bytes);
  } else {
    // UTF-8 is tried first because it can be disproved: "é" in Windows-1252 is the single byte E9,
    // and followed by a line break that is invalid UTF-8, which leads to the branch below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString utf8 = decoder.decode(bytes);
    if (!decoder.hasError()) {
      fEncoding = Encoding::Utf8;
      text = utf8;
    } else {
      fEncoding = Encoding::Win1252;
      text = db::charset::fromWin1252(bytes);
    }
  }

  // Must come before the replacements, which remove the evidence. A file mixing both kinds of
  // break keeps the default.
  if (!text.contains(QStringLiteral("\r\n")) && text.contains(QLatin1Char('\n'))) fLineBreak = QStringLiteral("\n");
  // CRLF goes first; otherwise its CR would become a second line break and add a blank row.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList rows = text.split(QLatin1Char('\n'));
  // "a\nb\n" splits into "a", "b" and "". The last is dropped because UpdateFile ends every line
  // with a break, and the file would otherwise grow by one line per save.
  if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();  // the final line break

  for (const QString& row : rows) {
    Line line;
    line.text = row;
    const QString t = trimmed(row);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) {
      line.kind = Line::Other;
    } else if (t.startsWith(QLatin1Char('['))) {
      const qsizetype close = t.indexOf(QLatin1Char(']'));
      line.kind = Line::Header;
      // For "[AB]" close is 3, so two characters from index 1 give "AB". Without a closing bracket
      // the rest of the row is the name.
      line.section = trimmed(close < 0 ? t.mid(1) : t.mid(1, close - 1));
    } else {
      const qsizetype eq = t.indexOf(QLatin1Char('='));
      // Covers both a row without "=" (-1) and one that starts with it (0).
      if (eq <= 0) {
        line.kind = Line::Other;  // no key: kept as it is, never read
      } else {
        line.kind = Line::Key;
        line.key = trimmed(t.left(eq));
        // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c".
        line.value = trimmed(t.mid(eq + 1));
      }
    }
    fLines.push_back(std::move(line));
  }
}

// Index of the first matching header, or -1.
int IniFile::findSection(const QString& aSection) const {
  const QString name = trimmed(aSection);
  for (size_t i = 0; i < fLines.size(); ++i)
    if (fLines[i].kind == Line::Header && same(fLines[i].section, name)) return int(i);
  return -1;
}

int IniFile::findKey(int aHeader, const QString& aKey) const {
  // Lets callers pass the result of findSection straight in, even when the section is missing.
  if (aHeader < 0) return -1;
  const QString name = trimmed(aKey);
  for (size_t i = size_t(aHeader) + 1; i < fLines.size(); ++i) {
    // The search ends at the next header, so keys under a later repeat of the same section are not
    // found.
    if (fLines[i].kind == Line::Header) break;
    if (fLines[i].kind == Line::Key && same(fLines[i].key, name)) return int(i);
  }
  return -1;
}

// Index just behind the last non-blank line of the section, where a new key belongs. With the
// header at 0, a key at 1, a blank at 2 and the next header at 3 it returns 2, keeping the blank
// as separator. aHeader must be a valid index.
int IniFile::sectionEnd(int aHeader) const {
  size_t end = size_t(aHeader) + 1;
  for (size_t i = size_t(aHeader) + 1; i < fLines.size(); ++i) {
    if (fLines[i].kind == Line::Header) break;
    if (!trimmed(fLines[i].text).isEmpty()) end = i + 1;
  }
  return int(end);
}

QString IniFile::ReadString(const QString& aSection, const QString& aKey, const QString& aDefault) const {
  const int k = findKey(findSection(aSection), aKey);
  // A key that is present but empty returns the empty value, not the default.
  return k < 0 ? aDefault : fLines[size_t(k)].value;
}

int IniFile::ReadInteger(const QString& aSection, const QString& aKey, int aDefault) const {
  const int k = findKey(findSection(aSection), aKey);
  if (k < 0) return aDefault;
  bool ok = false;
  const int v = fLines[size_t(k)].value.toInt(&ok);
  // Text that is not a number, or does not fit an int, gives the default.
  return ok ? v : aDefault;
}

bool IniFile::ReadBool(const QString& aSection, const QString& aKey, bool aDefault) const {
  // Any non-zero number is true; a word such as "True" is not a number and gives the default.
  return ReadInteger(aSection, aKey, aDefault ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& aSection, const QString& aKey, const QString& aValue) {
  const QString section = trimmed(aSection);
  const QString key = trimmed(aKey);
  int header = findSection(section);
  if (header < 0) {
    // Separates the new section from the text before it by one blank line.
    if (!fLines.empty() && !trimmed(fLines.back().text).isEmpty()) fLines.push_back(Line{});
    Line h;
    h.kind = Line::Header;
    h.section = section;
    h.text = QLatin1Char('[') + section + QLatin1Char(']');
    fLines.push_back(h);
    header = int(fLines.size()) - 1;
  }
  Line line;
  line.kind = Line::Key;
  line.key = key;
  line.value = aValue;
  const int k = findKey(header, key);
  if (k >= 0) {
    line.key = fLines[size_t(k)].key;  // keep the spelling of the file
    line.text = line.key + QLatin1Char('=') + aValue;
    // Replaced in place, so the order of the file is kept.
    fLines[size_t(k)] = line;
  } else {
    line.text = key + QLatin1Char('=') + aValue;
    fLines.insert(fLines.begin() + sectionEnd(header), line);
  }
}

void IniFile::WriteInteger(const QString& aSection, const QString& aKey, int aValue) {
  WriteString(aSection, aKey, QString::number(aValue));
}

void IniFile::WriteBool(const QString& aSection, const QString& aKey, bool aValue) {
  WriteString(aSection, aKey, aValue ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& aSection) const { return findSection(aSection) >= 0; }

bool IniFile::ValueExists(const QString& aSection, const QString& aKey) const {
  return findKey(findSection(aSection), aKey) >= 0;
}

QStringList IniFile::ReadSections() const {
  QStringList out;
  for (const Line& l : fLines) {
    if (l.kind != Line::Header) continue;
    bool seen = false;
    // Repeated sections are listed once, in the spelling of the first.
    for (const QString& s : out) seen = seen || same(s, l.section);
    if (!seen) out << l.section;
  }
  return out;
}

QStringList IniFile::ReadSection(const QString& aSection) const {
  QStringList out;
  const int header = findSection(aSection);
  if (header < 0) return out;
  for (size_t i = size_t(header) + 1; i < fLines.size() && fLines[i].kind != Line::Header; ++i)
    if (fLines[i].kind == Line::Key) out << fLines[i].key;
  return out;
}

void IniFile::EraseSection(const QString& aSection) {
  const int header = findSection(aSection);
  if (header < 0) return;
  size_t end = size_t(header) + 1;
  while (end < fLines.size() && fLines[end].kind != Line::Header) ++end;
  // Removes the header and everything up to the next one, comments and blank lines included.
  fLines.erase(fLines.begin() + header, fLines.begin() + qsizetype(end));
}

void IniFile::DeleteKey(const QString& aSection, const QString& aKey) {
  const int k = findKey(findSection(aSection), aKey);
  if (k >= 0) fLines.erase(fLines.begin() + k);
}

void IniFile::UpdateFile() {
  QString text;
  // The last line also gets a break, even if the file had none.
  for (const Line& l : fLines) text += l.text + fLineBreak;

  QByteArray bytes;
  switch (fEncoding) {
    case Encoding::Utf8:
      bytes = text.toUtf8();
      break;
    case Encoding::Utf8Bom:
      bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
      break;
    case Encoding::Win1252: {
      bool ok = true;
      bytes = db::charset::toWin1252(text, &ok);
      if (!ok) {
        // Windows-1252 cannot carry the text: keep it whole as UTF-8 (with BOM so it reads back).
        fEncoding = Encoding::Utf8Bom;
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
      }
      break;
    }
  }

  const QFileInfo info(fPath);
  QDir().mkpath(info.absolutePath());
  QSaveFile file(fPath);
  // QSaveFile writes to a temporary file and replaces the target only on commit. The order of the
  // tests means a short write is never committed, and the old file remains.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw platform::Error(QStringLiteral("Não foi possível gravar o arquivo ") + fPath + QStringLiteral(": ") +
                          file.errorString());
  fLoaded = true;
}
