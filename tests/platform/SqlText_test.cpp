/*
 * Feeds literal statements to the SQL scanner and checks which markers it finds and what text
 * comes out. A colon starts a parameter, ! or & a macro and a brace an escape, while quoted text
 * is left as it is. The name functions only list what they find; expand() rewrites the text and
 * returns the input and INTO names with it. Its three flags switch parameters, macros and escapes,
 * in that order, and its last argument supplies macro text.
 */
#include "platform/db/SqlText.h"

#include "platform/db/Types.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

struct ScanCase {
  const char* sql;
  QStringList params;
  QStringList macros;
};

TEST(SqlText, FindsParametersAndMacrosOutsideStringsAndComments) {
  // Repeats are dropped without regard to case and the first spelling stays, so :A, :a, :B, :A
  // gives A, B. A double colon, the slice 1:2 and != start no marker, an unterminated string runs
  // to the end, and the names inside {INTO ...} don't count as parameters.
  const ScanCase cases[] = {
      {"SELECT * FROM T WHERE A = :A AND B = :B", {"A", "B"}, {}},
      {"WHERE A = ':X' AND B = :B", {"B"}, {}},
      {"WHERE A = 'it''s :NO' || :YES", {"YES"}, {}},
      {"WHERE A = \"dialect 1 :NO\" AND B = :B", {"B"}, {}},
      {"WHERE A = \"say \"\"hi\"\" :NO\" AND B = :B", {"B"}, {}},
      {"-- :NO comment\nSELECT :D /* :NO\n :NO2 */ FROM T", {"D"}, {}},
      {"SELECT a::int, :P, ':' FROM T", {"P"}, {}},
      {"WHERE H = '12:30' AND X = :NAME_1$", {"NAME_1$"}, {}},
      {"WHERE A = :A OR :a = 1 OR :B = :A", {"A", "B"}, {}},
      {"WHERE A = 'unterminated :NO", {}, {}},
      {"SELECT * FROM !TAB WHERE A != 1 AND &COND AND B = '!NO'", {}, {"TAB", "COND"}},
      {"SELECT * FROM !T WHERE ID = :ID -- !NO", {"ID"}, {"T"}},
      {"INSERT INTO T (A) VALUES (:A) RETURNING CODIGO, DATA_INC {INTO :CODIGO, :DATA_INC};", {"A"}, {}},
      {"SELECT ARR[1:2] FROM T", {}, {}},
  };
  for (const ScanCase& c : cases) {
    const QString sql = QString::fromUtf8(c.sql);
    EXPECT_EQ(sqltext::paramNames(sql), c.params) << c.sql;
    EXPECT_EQ(sqltext::macroNames(sql), c.macros) << c.sql;
  }
}

TEST(SqlText, ExpandReplacesEachMarkerAndRepeatsRepeatedNames) {
  const auto e = sqltext::expand(QStringLiteral("UPDATE T SET A = :A, B = :B WHERE A = :a AND S = ':A'"), true, true,
                                 true, {});
  EXPECT_EQ(e.text, QStringLiteral("UPDATE T SET A = ?, B = ? WHERE A = ? AND S = ':A'"));
  // Unlike paramNames(), inputs has one entry per ? in text order, repeats included, so values can
  // be bound by position.
  EXPECT_EQ(e.inputs, (QStringList{"A", "B", "a"}));
  EXPECT_TRUE(e.into.isEmpty());
}

TEST(SqlText, ParamsOffLeavesMarkers) {
  const auto e = sqltext::expand(QStringLiteral("SELECT :A FROM T"), false, true, true, {});
  EXPECT_EQ(e.text, QStringLiteral("SELECT :A FROM T"));
  EXPECT_TRUE(e.inputs.isEmpty());
}

TEST(SqlText, MacrosAreExpandedFirstAndTheirParametersCount) {
  // Unknown names give a bracketed text such as [!X], which would show in the result if the quoted
  // macro were expanded.
  const auto text = [](const QString& name, QChar prefix) {
    if (name == u"TAB") return QStringLiteral("CLIENTES");
    if (name == u"COND") return QStringLiteral("ID = :ID");
    return QStringLiteral("[%1%2]").arg(prefix).arg(name);
  };
  // &COND becomes ID = :ID, and that :ID then becomes ?, which works only because macros are
  // replaced before parameters are scanned.
  const auto on = sqltext::expand(QStringLiteral("SELECT * FROM !TAB WHERE &COND AND A != 1 AND B = '!X'"), true,
                                  true, true, text);
  EXPECT_EQ(on.text, QStringLiteral("SELECT * FROM CLIENTES WHERE ID = ? AND A != 1 AND B = '!X'"));
  EXPECT_EQ(on.inputs, QStringList{"ID"});
  const auto off = sqltext::expand(QStringLiteral("SELECT * FROM !TAB WHERE &COND"), true, false, true, text);
  EXPECT_EQ(off.text, QStringLiteral("SELECT * FROM !TAB WHERE &COND"));
}

TEST(SqlText, IntoEscapeIsRemovedWhenOnAndKeptWhenOff) {
  const QString sql = QStringLiteral("INSERT INTO C (N) VALUES (:N) RETURNING CODIGO, DATA_INC {INTO :CODIGO, :DATA_INC};");
  EXPECT_EQ(sqltext::intoNames(sql), (QStringList{"CODIGO", "DATA_INC"}));
  const auto on = sqltext::expand(sql, true, true, true, {});
  EXPECT_EQ(on.text, QStringLiteral("INSERT INTO C (N) VALUES (?) RETURNING CODIGO, DATA_INC ;"));
  EXPECT_EQ(on.inputs, QStringList{"N"});
  EXPECT_EQ(on.into, (QStringList{"CODIGO", "DATA_INC"}));
  // With escapes off, the colons inside the braces stay too and yield no names.
  const auto off = sqltext::expand(sql, true, true, false, {});
  EXPECT_EQ(off.text,
            QStringLiteral("INSERT INTO C (N) VALUES (?) RETURNING CODIGO, DATA_INC {INTO :CODIGO, :DATA_INC};"));
  EXPECT_TRUE(off.into.isEmpty());
}

TEST(SqlText, OtherEscapesFailOnlyWhenEscapesAreOn) {
  // An unknown escape, a missing closing brace and an INTO list with an expression in it.
  for (const char* sql : {"SELECT {fn NOW()} FROM T", "SELECT 1 FROM T {INTO :A", "SELECT 1 {INTO :A + 1}"}) {
    const QString text = QString::fromUtf8(sql);
    EXPECT_THROW(sqltext::expand(text, true, true, true, {}), Error) << sql;
    EXPECT_EQ(sqltext::expand(text, true, true, false, {}).text, text) << sql;
  }
  // Braces inside strings are text.
  EXPECT_EQ(sqltext::expand(QStringLiteral("SELECT '{fn x}' FROM T"), true, true, true, {}).text,
            QStringLiteral("SELECT '{fn x}' FROM T"));
}

TEST(SqlText, PlainIdentifiersAndQuotedLiterals) {
  // Letters count only if they are ASCII, so AÇÃO fails like the names with a leading digit, a
  // space or punctuation.
  const std::pair<const char*, bool> cases[] = {
      {"CLIENTES", true}, {"_T1$", true}, {"t_2", true},       {"", false},
      {"1A", false},      {"A B", false}, {"A;DROP", false},   {"\"A\"", false},
      {"T.C", false},     {"AÇÃO", false}, {"A--", false},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(sqltext::isPlainIdentifier(QString::fromUtf8(text)), plain) << text;
  EXPECT_EQ(sqltext::quoted(QStringLiteral("d'Ávila")), QStringLiteral("'d''Ávila'"));
}

}  // namespace
