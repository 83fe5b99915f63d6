/*
 * Cuts a SQL script into statements in one forward pass and runs them one after another on a
 * connection. The splitter keeps the first words of a statement to tell PSQL bodies and client
 * commands from plain SQL, and it applies a SET TERM while scanning, so the statements after it
 * are cut at the new terminator. Validation and execution each split the text afresh. Split errors
 * and server errors end up in the same list.
 */
#include "platform/db/ScriptRunner.h"

#include "platform/db/Charset.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QStringDecoder>

namespace db {

namespace {

using Kind = ScriptStatement::Kind;

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

bool isModuleKind(const QString& w) {
  return w == u"PROCEDURE" || w == u"TRIGGER" || w == u"FUNCTION" || w == u"PACKAGE";
}

// PSQL modules whose body (after AS) holds ';' that do not end the statement.
bool isModuleStatement(const QStringList& w) {
  if (w.size() < 2) return false;
  if (w[0] == u"EXECUTE") return w[1] == u"BLOCK";
  if (w[0] == u"CREATE") {
    // CREATE OR alone gives false here; the splitter asks again at its fourth word, when CREATE OR
    // ALTER TRIGGER can be told.
    if (w[1] == u"OR") return w.size() >= 4 && w[2] == u"ALTER" && isModuleKind(w[3]);
    return isModuleKind(w[1]);
  }
  if (w[0] == u"RECREATE" || w[0] == u"ALTER") return isModuleKind(w[1]);
  return false;
}

// Second words of SET that are SQL statements; every other SET is a client command.
bool isSqlSet(const QStringList& w) {
  if (w.size() < 2) return false;
  static const QStringList sql = {QStringLiteral("GENERATOR"), QStringLiteral("STATISTICS"),
                                  QStringLiteral("TRANSACTION"), QStringLiteral("ROLE"),
                                  QStringLiteral("BIND"), QStringLiteral("DECFLOAT"),
                                  QStringLiteral("SESSION"), QStringLiteral("TRUSTED")};
  if (sql.contains(w[1])) return true;
  return w[1] == u"TIME" && w.size() >= 3 && w[2] == u"ZONE";
}

bool isDdl(const QStringList& w) {
  if (w.isEmpty()) return false;
  static const QStringList ddl = {QStringLiteral("CREATE"), QStringLiteral("ALTER"),
                                  QStringLiteral("DROP"),   QStringLiteral("RECREATE"),
                                  QStringLiteral("DECLARE"), QStringLiteral("COMMENT"),
                                  QStringLiteral("GRANT"),  QStringLiteral("REVOKE")};
  return ddl.contains(w[0]) || (w[0] == u"SET" && w.size() >= 2 && w[1] == u"GENERATOR");
}

// Text after the first n words of a statement (the argument of a client command).
QString afterWords(const QString& text, int n) {
  // Words are runs of non-space characters here, so "SET TERM ^" with n = 2 leaves "^". A text
  // with no more than n words gives an empty string.
  qsizetype i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < text.size() && text[i].isSpace()) ++i;
    while (i < text.size() && !text[i].isSpace()) ++i;
  }
  return text.mid(i).trimmed();
}

QString firstLine(const QString& text) {
  QString line = text.section(u'\n', 0, 0).trimmed();
  if (line.size() > 120) line = line.left(117) + QStringLiteral("...");
  return line;
}

// First words of the statements the server knows; validation reports any other command.
bool isKnownCommand(const QString& w) {
  static const QStringList known = {
      QStringLiteral("SELECT"),   QStringLiteral("WITH"),    QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),
      QStringLiteral("DELETE"),   QStringLiteral("MERGE"),   QStringLiteral("EXECUTE"), QStringLiteral("CREATE"),
      QStringLiteral("ALTER"),    QStringLiteral("RECREATE"), QStringLiteral("DROP"),   QStringLiteral("DECLARE"),
      QStringLiteral("GRANT"),    QStringLiteral("REVOKE"),  QStringLiteral("COMMENT"), QStringLiteral("SET"),
      QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK")};
  return known.contains(w);
}

// Works for a single run(): the terminator, line count and word state start from the field values
// below. It holds references to the script and both lists, which must outlive it.
class Splitter {
public:
  Splitter(const QString& s, QList<ScriptStatement>& out, QList<ScriptError>& errors, bool checkCommands)
      : fS(s), fOut(out), fErrors(errors), fCheckCommands(checkCommands) {}

  // Each pass takes one token: blank, comment, terminator, quoted text, word or single character.
  // An inner loop that can cross a newline has to step fLine itself, or later statements report a
  // wrong line.
  void run() {
    const qsizetype n = fS.size();
    qsizetype i = 0;
    while (i < n) {
      const QChar c = fS[i];
      if (c == u'\n') {
        ++fLine;
        ++i;
        continue;
      }
      if (c.isSpace()) {
        ++i;
        continue;
      }
      // Comments are tested before begin(), so one ahead of a statement is not part of its text,
      // while one inside stays in, as finish() cuts from the source. The newline is left for the
      // top of the loop to count.
      if (c == u'-' && i + 1 < n && fS[i + 1] == u'-') {
        while (i < n && fS[i] != u'\n') ++i;
        continue;
      }
      if (c == u'/' && i + 1 < n && fS[i + 1] == u'*') {
        const int startLine = fLine;
        i += 2;
        for (;;) {
          if (i + 1 >= n) {
            fail(startLine, QStringLiteral("Unterminated comment"));
            return;
          }
          if (fS[i] == u'*' && fS[i + 1] == u'/') break;
          if (fS[i] == u'\n') ++fLine;
          ++i;
        }
        i += 2;
        continue;
      }
      if (!fTerm.isEmpty() && QStringView(fS).mid(i, fTerm.size()) == fTerm && terminatorEnds()) {
        const qsizetype length = fTerm.size();  // SET TERM replaces it in finish()
        finish(i);
        i += length;
        continue;
      }
      if (fStart < 0) begin(i);
      if (c == u'\'' || c == u'"') {
        const int startLine = fLine;
        ++i;
        for (;;) {
          if (i >= n) {
            fail(startLine, c == u'\'' ? QStringLiteral("Unterminated string") : QStringLiteral("Unterminated quoted text"));
            return;
          }
          if (fS[i] == c) {
            if (i + 1 < n && fS[i + 1] == c) {
              i += 2;
              continue;
            }
            break;
          }
          if (fS[i] == u'\n') ++fLine;
          ++i;
        }
        ++i;
        continue;
      }
      if (isWordChar(c)) {
        const qsizetype from = i;
        while (i < n && isWordChar(fS[i])) ++i;
        word(fS.mid(from, i - from).toUpper());
        continue;
      }
      if (c == u'(') ++fParens;
      else if (c == u')' && fParens > 0) --fParens;
      ++i;
    }
    // The last statement needs no terminator. A module with a block still open is reported instead
    // of being passed on cut short.
    if (fStart >= 0) {
      if (fModule && fAsSeen && fDepth > 0) {
        fail(fStartLine, QStringLiteral("Unterminated block: BEGIN without END"));
        return;
      }
      finish(n);
    }
  }

private:
  void begin(qsizetype i) {
    fStart = i;
    fStartLine = fLine;
    fWords.clear();
    fModule = false;
    fAsSeen = false;
    fBodyDone = false;
    fDepth = 0;
    fParens = 0;
    fPendingSubs = 0;
    fPrev.clear();
  }

  // Inside a PSQL body ';' belongs to the body; the statement ends after its last END.
  bool terminatorEnds() const {
    if (fStart < 0 || fTerm != u";") return true;
    // Before AS a ';' ends the statement, as in "ALTER TRIGGER T INACTIVE;". In "CREATE PROCEDURE
    // P AS BEGIN X = 1; END;" the first ';' comes while fBodyDone is false and is passed over, the
    // second ends the statement.
    return !fModule || !fAsSeen || fBodyDone;
  }

  void word(const QString& w) {
    if (fWords.size() < 6) {
      fWords.append(w);
      // The second word settles CREATE PROCEDURE, the fourth CREATE OR ALTER PROCEDURE. This runs
      // before the AS test, so an AS that is itself the fourth word is already seen in a module.
      if (fWords.size() == 2 || fWords.size() == 4) fModule = isModuleStatement(fWords);
    }
    if (fModule) {
      if (!fAsSeen) {
        // An AS in parentheses, such as CAST(X AS INTEGER) in a parameter default, does not open
        // the body.
        if (w == u"AS" && fParens == 0) fAsSeen = true;
      } else if (!fBodyDone) {
        // CASE is closed by END too, so it has to count: BEGIN CASE END END goes 1, 2, 1, 0, and
        // the body ends at the last END.
        if (w == u"BEGIN" || w == u"CASE") {
          ++fDepth;
        } else if (w == u"END" && fDepth > 0) {
          if (--fDepth == 0) {
            if (fPendingSubs > 0) --fPendingSubs;  // end of a sub-routine declared before the body
            else fBodyDone = true;
          }
        } else if ((w == u"PROCEDURE" || w == u"FUNCTION") && fPrev == u"DECLARE" && fDepth == 0) {
          // A sub-routine's own block returns to depth 0 before the main one does. With one
          // declared, its END takes the count from 1 to 0, and the next END that reaches depth 0
          // finishes the body.
          ++fPendingSubs;
        }
      }
    }
    fPrev = w;
  }

  // Callers leave run() right after this, since the rest cannot be split; statements found earlier
  // stay in the list. A comment left open between statements has no statement text.
  void fail(int line, const QString& message) {
    ScriptError e;
    e.line = line;
    e.statement = fStart >= 0 ? fS.mid(fStart).trimmed() : QString();
    e.message = message;
    fErrors.append(e);
    fStart = -1;
  }

  // end is one past the last character to take. Without an open statement nothing is added, so
  // ";;" makes no empty entries.
  void finish(qsizetype end) {
    if (fStart < 0) return;
    ScriptStatement st;
    st.text = fS.mid(fStart, end - fStart).trimmed();
    st.line = fStartLine;
    fStart = -1;
    if (st.text.isEmpty()) return;
    classify(st);
    // A text starting with '(' has no leading keyword to check. An unknown command is reported but
    // still listed.
    if (fCheckCommands && st.kind == Kind::Sql && !st.text.startsWith(u'(') && !isKnownCommand(fWords.value(0)))
      addError(st, QStringLiteral("Unknown command: %1").arg(firstLine(st.text).section(u' ', 0, 0)));
    fOut.append(st);
  }

  void classify(ScriptStatement& st) {
    const QStringList& w = fWords;
    const QString first = w.value(0);
    if (first == u"COMMIT" || first == u"ROLLBACK") {
      bool plain = true;
      // ROLLBACK TO SAVEPOINT S has other words and so stays plain SQL for the server; COMMIT WORK
      // RETAIN is handled by the runner.
      for (int k = 1; k < w.size(); ++k)
        if (w[k] != u"WORK" && !(first == u"COMMIT" && w[k] == u"RETAIN")) plain = false;
      if (plain) st.kind = first == u"COMMIT" ? Kind::Commit : Kind::Rollback;
      return;
    }
    if (first != u"SET" || w.size() < 2) return;
    if (w[1] == u"TERM" || w[1] == u"TERMINATOR") {
      st.kind = Kind::SetTerm;
      // In "SET TERM ^ ;" the old terminator ends the statement, which leaves "^" as the argument.
      // On a bad argument the terminator stays as it was.
      const QString term = afterWords(st.text, 2);
      if (term.isEmpty() || term.contains(QChar(u' ')))
        addError(st, QStringLiteral("SET TERM without a valid terminator"));
      else
        fTerm = term;
      return;
    }
    if (w[1] == u"SQL" && w.value(2) == u"DIALECT") {
      st.kind = Kind::SetDialect;
      const QString arg = afterWords(st.text, 3);
      if (arg != u"1" && arg != u"2" && arg != u"3") addError(st, QStringLiteral("Invalid SQL dialect: %1").arg(arg));
      return;
    }
    if (w[1] == u"AUTODDL" || w[1] == u"AUTO") {
      st.kind = Kind::SetAutoDdl;
      const QString arg = afterWords(st.text, 2).toUpper();
      if (!arg.isEmpty() && arg != u"ON" && arg != u"OFF")
        addError(st, QStringLiteral("Invalid SET AUTODDL value: %1").arg(arg));
      return;
    }
    if (!isSqlSet(w)) st.kind = Kind::SetOther;
  }

  void addError(const ScriptStatement& st, const QString& message) {
    ScriptError e;
    e.line = st.line;
    e.statement = st.text;
    e.message = message;
    fErrors.append(e);
  }

  const QString& fS;
  QList<ScriptStatement>& fOut;
  QList<ScriptError>& fErrors;
  bool fCheckCommands;
  QString fTerm = QStringLiteral(";");
  int fLine = 1;
  // -1 between statements; otherwise the index of the statement's first character.
  qsizetype fStart = -1;
  int fStartLine = 0;
  QStringList fWords;
  QString fPrev;
  bool fModule = false;
  bool fAsSeen = false;
  bool fBodyDone = false;
  int fDepth = 0;
  int fParens = 0;
  int fPendingSubs = 0;
};

QStringList leadingWords(const QString& text, int count) {
  QStringList words;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && words.size() < count) {
    const QChar c = text[i];
    if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      while (i < n && text[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      const qsizetype e = text.indexOf(QStringLiteral("*/"), i + 2);
      i = e < 0 ? n : e + 2;
    } else if (isWordChar(c)) {
      const qsizetype from = i;
      while (i < n && isWordChar(text[i])) ++i;
      words.append(text.mid(from, i - from).toUpper());
    } else if (c == u'\'' || c == u'"') {
      break;  // classification only needs the leading keywords
    } else {
      ++i;
    }
  }
  return words;
}

}  // namespace

ScriptRunner::ScriptRunner(Connection* connection) : fConnection(connection) {}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::setScript(const QString& text) {
  fScript = text;
  fStatements.clear();
  fErrors.clear();
  fSplit = false;
  fExecuted = 0;
}

void ScriptRunner::loadFromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot open script file %1: %2").arg(path, f.errorString()));
  QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw Error(QStringLiteral("Cannot read script file %1: %2").arg(path, f.errorString()));
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  // Stateless makes a sequence cut off at the end of the data an error, instead of holding it back
  // for a next call; hasError() tells something only after the decode.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = charset::fromWin1252(bytes);
  setScript(text);
}

bool ScriptRunner::validate() {
  fStatements.clear();
  fErrors.clear();
  Splitter(fScript, fStatements, fErrors, true).run();
  fSplit = true;
  return fErrors.isEmpty();
}

// Statement failures are recorded, not thrown. A missing connection throws, and an exception from
// connect() reaches the caller.
bool ScriptRunner::execute() {
  if (!fConnection) throw Error(QStringLiteral("Script runner has no connection"));
  // Split again without the command check: an unknown command goes to the server, whose
  // message is the one reported. Parts that cannot be split stay in errors() and do not run.
  fStatements.clear();
  fErrors.clear();
  Splitter(fScript, fStatements, fErrors, false).run();
  fSplit = true;
  fExecuted = 0;
  if (!fConnection->connected()) fConnection->connect();

  // Started on demand and reused: after a plain commit or a rollback the next SQL statement starts
  // it again.
  Transaction tr(fConnection);
  bool autoDdl = true;
  bool pending = false;  // work in tr since its last commit
  auto log = [this](const QString& line) {
    if (onLog) onLog(line);
  };
  auto record = [&](int line, const QString& statement, const QString& message) {
    fErrors.append(ScriptError{line, statement, message});
    log(QStringLiteral("Error (line %1): %2").arg(line).arg(message));
  };
  auto ensureStarted = [&] {
    if (!tr.active()) tr.start();
  };
  // Commit; on failure the work is rolled back and the failure is reported.
  auto commit = [&](int line, const QString& statement, bool retain) -> bool {
    if (!tr.active()) return true;
    try {
      if (retain) tr.commitRetaining();
      else tr.commit();
      pending = false;
      return true;
    } catch (const std::exception& e) {
      record(line, statement, platform::errorText(e));
      // A failing rollback is swallowed: the commit's failure is already recorded, and an
      // exception here would end the whole run.
      try {
        if (tr.active()) tr.rollback();
      } catch (const std::exception&) {
      }
      pending = false;
      return false;
    }
  };

  for (const ScriptStatement& st : fStatements) {
    bool ok = true;
    switch (st.kind) {
      case Kind::SetTerm:
      case Kind::SetOther:
        continue;
      case Kind::SetDialect: {
        bool isNumber = false;
        const int dialect = afterWords(st.text, 3).toInt(&isNumber);
        if (!isNumber) continue;  // reported by the split
        fConnection->setSqlDialect(dialect);
        log(QStringLiteral("Line %1: %2").arg(st.line).arg(firstLine(st.text)));
        continue;
      }
      case Kind::SetAutoDdl:
        autoDdl = afterWords(st.text, 2).toUpper() != u"OFF";
        log(QStringLiteral("Line %1: %2").arg(st.line).arg(firstLine(st.text)));
        continue;
      case Kind::Commit:
        ok = commit(st.line, st.text, st.text.contains(QStringLiteral("RETAIN"), Qt::CaseInsensitive));
        if (ok) log(QStringLiteral("Line %1: %2").arg(st.line).arg(firstLine(st.text)));
        break;
      case Kind::Rollback:
        try {
          if (tr.active()) tr.rollback();
          pending = false;
          log(QStringLiteral("Line %1: %2").arg(st.line).arg(firstLine(st.text)));
        } catch (const std::exception& e) {
          record(st.line, st.text, platform::errorText(e));
          ok = false;
        }
        break;
      case Kind::Sql: {
        const bool ddl = autoDdl && isDdl(leadingWords(st.text, 2));
        // DDL runs alone and is committed at once, so earlier work never hangs on its commit.
        if (ddl && pending && !commit(st.line, st.text, false)) {
          ok = false;
          break;
        }
        try {
          ensureStarted();
          // Lives inside the try block, so it is gone before the commit below ends its
          // transaction.
          Query q(fConnection, &tr);
          // With the three switches off, ':name', '!', '&' and '{' in a body reach the server
          // unchanged. They are set before setSql(), which builds the parameter and macro lists
          // from the text.
          q.setParamCheck(false);
          q.setMacroExpand(false);
          q.setEscapeExpand(false);
          q.setSql(st.text);
          q.execSql();
          q.close();
          pending = true;
        } catch (const std::exception& e) {
          record(st.line, st.text, platform::errorText(e));
          ok = false;
          break;
        }
        if (ddl && !commit(st.line, st.text, false)) {
          ok = false;
          break;
        }
        // Counts SQL statements that ran, DDL after its commit; COMMIT, ROLLBACK and client SET
        // commands are not counted.
        ++fExecuted;
        log(QStringLiteral("Line %1: %2").arg(st.line).arg(firstLine(st.text)));
        break;
      }
    }
    if (!ok && fBreakOnError) break;
  }
  // What succeeded is committed, also when the run stopped at a failure.
  if (tr.active()) commit(0, QStringLiteral("COMMIT"), false);
  return fErrors.isEmpty();
}

}  // namespace db
