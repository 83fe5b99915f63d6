/*
 * Finds the parameter, macro and escape markers of a SQL text and rewrites it for the server. One
 * scan steps over quoted text and comments and yields the markers in text order; the name lists
 * are filters over it, and expansion copies the text between markers and puts something else in
 * their place. Macros are replaced first and the result is scanned again, so a macro's text can
 * bring in parameters and escapes.
 */
#include "platform/db/SqlText.h"

#include "platform/db/Types.h"

namespace db::sqltext {
namespace {

bool isNameStart(QChar c) { return c == u'_' || c.isLetter(); }
bool isNameChar(QChar c) { return c == u'_' || c == u'$' || c.isLetterOrNumber(); }

// Index just past a quoted string starting at i (quote doubled inside it stays inside).
int skipQuoted(const QString& s, int i) {
  // s[i] must be the opening quote. 'a''b' from 0 gives 6: the pair at 2 and 3 is stepped over and
  // the quote at 5 closes. Without a closing quote the result is the text's end.
  const QChar q = s[i];
  const int n = int(s.size());
  ++i;
  while (i < n) {
    if (s[i] == q) {
      if (i + 1 < n && s[i + 1] == q) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return n;
}

// Index just past a comment starting at i, or i when none starts there.
int skipComment(const QString& s, int i) {
  const int n = int(s.size());
  if (i + 1 >= n) return i;
  if (s[i] == u'-' && s[i + 1] == u'-') {
    int j = i + 2;
    while (j < n && s[j] != u'\n') ++j;
    return j;
  }
  if (s[i] == u'/' && s[i + 1] == u'*') {
    const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
    return end < 0 ? n : end + 2;
  }
  return i;
}

int nameEnd(const QString& s, int i) {
  const int n = int(s.size());
  while (i < n && isNameChar(s[i])) ++i;
  return i;
}

// Fills the INTO targets of an escape body such as "INTO :A, :B".
void parseInto(Marker& m) {
  const QString body = m.name.trimmed();
  if (!body.startsWith(QStringLiteral("INTO"), Qt::CaseInsensitive)) return;
  // Keeps a longer word such as INTOX from being read as INTO.
  if (body.size() > 4 && isNameChar(body[4])) return;
  const QStringList parts = body.mid(4).split(u',');
  QStringList names;
  for (const QString& part : parts) {
    QString p = part.trimmed();
    if (p.startsWith(u':')) p = p.mid(1).trimmed();
    // One bad name leaves the marker without targets and isInto false, and expand() then refuses
    // the escape.
    if (p.isEmpty() || !isNameStart(p[0]) || nameEnd(p, 0) != p.size()) return;
    names.append(p);
  }
  m.isInto = true;
  m.into = names;
}

void addDistinct(QStringList& list, const QString& name) {
  // Names differing only in case are one; the first spelling and position stay.
  if (!list.contains(name, Qt::CaseInsensitive)) list.append(name);
}

}  // namespace

QList<Marker> scan(const QString& sql, const ScanOptions& options) {
  QList<Marker> out;
  const int n = int(sql.size());
  int i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      i = skipQuoted(sql, i);
      continue;
    }
    if (const int j = skipComment(sql, i); j != i) {
      i = j;
      continue;
    }
    if (c == u':') {
      if (i + 1 < n && sql[i + 1] == u':') {  // "::" cast, and the name after it
        i = nameEnd(sql, i + 2);
        continue;
      }
      if (options.params && i + 1 < n && isNameStart(sql[i + 1])) {
        const int e = nameEnd(sql, i + 1);
        // The marker covers the ':' but the name does not: ":ID" at 4 gives start 4, length 3 and
        // name ID.
        out.append(Marker{Marker::Kind::Param, i, e - i, sql.mid(i + 1, e - i - 1), {}, {}, false, true});
        i = e;
        continue;
      }
      ++i;
      continue;
    }
    // "!=" is no macro, as a name has to follow at once.
    if ((c == u'!' || c == u'&') && options.macros && i + 1 < n && isNameStart(sql[i + 1])) {
      const int e = nameEnd(sql, i + 1);
      out.append(Marker{Marker::Kind::Macro, i, e - i, sql.mid(i + 1, e - i - 1), c, {}, false, true});
      i = e;
      continue;
    }
    if (c == u'{') {
      int j = i + 1;
      bool closed = false;
      while (j < n) {
        // A '}' in quoted text does not close the escape.
        if (sql[j] == u'\'' || sql[j] == u'"') {
          j = skipQuoted(sql, j);
          continue;
        }
        if (sql[j] == u'}') {
          closed = true;
          break;
        }
        ++j;
      }
      // Reported whatever the options say. An unclosed escape takes the rest of the text, and the
      // caller decides whether that is an error.
      Marker m{Marker::Kind::Escape, i, (closed ? j + 1 : n) - i, sql.mid(i + 1, j - i - 1), {}, {}, false, closed};
      if (closed) parseInto(m);
      out.append(m);
      i = closed ? j + 1 : n;
      continue;
    }
    if (isNameChar(c)) {  // a whole word, so "a!b" style text inside names is not split oddly
      i = nameEnd(sql, i);
      continue;
    }
    ++i;
  }
  return out;
}

// Names inside an escape are not listed, because scan() takes the whole {...} as one marker.
QStringList paramNames(const QString& sql) {
  QStringList names;
  for (const Marker& m : scan(sql, {true, false}))
    if (m.kind == Marker::Kind::Param) addDistinct(names, m.name);
  return names;
}

QStringList intoNames(const QString& sql) {
  QStringList names;
  for (const Marker& m : scan(sql, {false, false}))
    if (m.kind == Marker::Kind::Escape && m.isInto)
      for (const QString& name : m.into) addDistinct(names, name);
  return names;
}

QStringList macroNames(const QString& sql) {
  QStringList names;
  for (const Marker& m : scan(sql, {false, true}))
    if (m.kind == Marker::Kind::Macro) addDistinct(names, m.name);
  return names;
}

Expanded expand(const QString& sql, bool params, bool macros, bool escapes, const MacroText& macroText) {
  QString text = sql;
  if (macros) {
    QString out;
    out.reserve(text.size());
    int pos = 0;
    for (const Marker& m : scan(text, {false, true})) {
      if (m.kind != Marker::Kind::Macro) continue;
      out += QStringView(text).mid(pos, m.start - pos);
      // Without a callback the macro is replaced by nothing.
      out += macroText ? macroText(m.name, m.prefix) : QString();
      pos = m.start + m.length;
    }
    out += QStringView(text).mid(pos);
    text = out;
  }

  Expanded result;
  result.text.reserve(text.size());
  int pos = 0;
  // A marker left alone does not move pos, so with escapes off the braces and the names in them
  // are copied unchanged with the text that follows.
  for (const Marker& m : scan(text, {params, false})) {
    if (m.kind == Marker::Kind::Param) {
      result.text += QStringView(text).mid(pos, m.start - pos);
      result.text += u'?';
      // One entry for each '?', repeats included, so values can be matched by position: "A = :X OR
      // B = :X" gives X, X. The into list holds a name once.
      result.inputs.append(m.name);
      pos = m.start + m.length;
    } else if (m.kind == Marker::Kind::Escape && escapes) {
      if (!m.closed)
        throw Error(QStringLiteral("Unterminated escape sequence: %1").arg(text.mid(m.start, 60)));
      if (!m.isInto)
        throw Error(QStringLiteral("Unsupported escape sequence: {%1}").arg(m.name));
      result.text += QStringView(text).mid(pos, m.start - pos);
      for (const QString& name : m.into) addDistinct(result.into, name);
      pos = m.start + m.length;
    }
  }
  result.text += QStringView(text).mid(pos);
  return result;
}

bool isPlainIdentifier(const QString& text) {
  // ASCII only and no leading digit or '$': A$1 passes, 1A and an empty text do not.
  if (text.isEmpty() || !(text[0] == u'_' || (text[0].unicode() < 128 && text[0].isLetter()))) return false;
  for (QChar c : text)
    if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'$'))) return false;
  return true;
}

QString quoted(const QString& text) {
  QString out = text;
  out.replace(u'\'', QStringLiteral("''"));
  return u'\'' + out + u'\'';
}

}  // namespace db::sqltext
