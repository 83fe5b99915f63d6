#pragma once
// Scanning of SQL texts for ":name" parameters, "!name" / "&name" macros and "{...}" escapes.
// Strings ('...' and "..."; in dialect 1 the double-quoted ones are string constants) and
// comments (-- and /* */) are skipped; "::" is never a parameter.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db::sqltext {

struct Marker {
  enum class Kind { Param, Macro, Escape };
  Kind kind = Kind::Param;
  int start = 0;      // index of the marker's first character
  int length = 0;     // characters covered, marker character(s) included
  QString name;       // parameter or macro name; escape: the text between the braces
  QChar prefix;       // macros: '!' or '&'
  QStringList into;   // escapes of the form {INTO :a, :b}: a, b
  bool isInto = false;
  bool closed = true;  // escapes: false when the text ends before "}"
};

struct ScanOptions {
  bool params = true;
  bool macros = true;
};

// Markers outside strings and comments, in text order. A "{...}" block is always one escape
// marker: parameters inside it are not reported as parameters (an INTO escape lists them in
// `into`).
QList<Marker> scan(const QString& sql, const ScanOptions& options = {});

// Distinct names in order of first appearance (compared without case).
QStringList paramNames(const QString& sql);
QStringList intoNames(const QString& sql);
QStringList macroNames(const QString& sql);

// Text of a macro by its name and prefix.
using MacroText = std::function<QString(const QString& name, QChar prefix)>;

struct Expanded {
  QString text;        // as sent: macros replaced, INTO escapes removed, "?" per parameter
  QStringList inputs;  // parameter name of each "?", in order (repeated names repeat)
  QStringList into;    // targets of an INTO escape
};

// Builds the text sent to the server. Escapes off: "{...}" blocks stay as they are.
// Escapes on: INTO escapes are removed; any other escape or an unterminated "{" throws db::Error.
Expanded expand(const QString& sql, bool params, bool macros, bool escapes, const MacroText& macroText);

bool isPlainIdentifier(const QString& text);
QString quoted(const QString& text);  // 'text' with inner quotes doubled

}  // namespace db::sqltext
