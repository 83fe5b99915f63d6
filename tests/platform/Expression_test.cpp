/*
 * Checks the expression engine without a table: parsing with a name resolver, evaluation on one
 * row, value comparison, LIKE matching and aggregates over several rows. The resolver turns a
 * column name into an index and a type, and evaluation uses that index to pick the value from a
 * row. Results are compared as display text, in which null becomes an empty string.
 */
#include "platform/db/Expression.h"

#include <gtest/gtest.h>

using namespace db;
using namespace db::expr;

namespace {

// Columns: N (Integer), T (String), D (Date), C (Currency), F (Float)
const QVector<QVariant> kRow = {7, QStringLiteral("Abc"), QDate(2024, 5, 1),
                                QVariant::fromValue(Currency::fromRaw(25000)), 0.5};

// The index returned is the position in kRow, so names, types and row values must keep the same
// order. Names are found without regard to case, and an empty result tells the parser that the
// field is unknown.
std::optional<FieldRef> resolve(const QString& name) {
  static const QStringList names = {QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("C"),
                                    QStringLiteral("F")};
  static const FieldType types[] = {FieldType::Integer, FieldType::String, FieldType::Date, FieldType::Currency,
                                    FieldType::Float};
  const int i = int(names.indexOf(name.toUpper()));
  if (i < 0) return std::nullopt;
  return FieldRef{i, types[i]};
}

QString eval(const char* text) {
  return convert::toString(Expression::parse(QString::fromUtf8(text), resolve).evaluate(kRow));
}

}  // namespace

// Integer division keeps its fraction: -7 + 10 / 4 is -4,5. Logic has three values: NULL AND FALSE
// is False, because one false side decides it, while 7 IN (1, NULL) stays null.
TEST(Expression, EvaluatesValues) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"N * 2 + 1", "15"},
      {"-N + 10 / 4", "-4,5"},
      {"(N - 1) * (N + 1)", "48"},
      {"C * 2", "5"},
      {"C + F", "3"},
      {"C + 1", "3,5"},
      {"D + 30", "31/05/2024"},
      {"D - '2024-04-01'", "30"},
      {"UPPER(T) || LOWER(T) || TRIM('  x ')", "ABCabcx"},
      {"T + 'd'", "Abcd"},
      {"n = 7 AND t = 'Abc'", "True"},
      {"\"N\" > 7 OR [T] < 'B'", "True"},
      {"N = NULL", ""},
      {"N IS NULL OR NULL", ""},
      {"NULL AND FALSE", "False"},
      {"NOT (N IN (1, 2))", "True"},
      {"N IN (1, NULL)", ""},
      {"1.5e1", "15"},
      {"'it''s'", "it's"},
      {"D >= '01/05/2024' AND D < '2024-05-02'", "True"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.text), QString::fromUtf8(c.result)) << c.text;
  EXPECT_THROW(eval("N / 0"), Error);
  // 'Abc' cannot be read as a date, so the comparison fails instead of giving false.
  EXPECT_THROW(eval("T > D"), Error);
}

TEST(Expression, CompareAndLike) {
  // Unlike the = operator in an expression, this comparison gives nulls a place: below other
  // values and equal to each other.
  EXPECT_LT(compareValues(QVariant(), 0), 0);
  EXPECT_EQ(compareValues(QVariant(), QVariant()), 0);
  EXPECT_EQ(compareValues(true, 1), 0);
  EXPECT_EQ(compareValues(qint64(3), 3.0), 0);
  // Raw 10001 is 1.0001, just above 1.
  EXPECT_GT(compareValues(QVariant::fromValue(Currency::fromRaw(10001)), 1), 0);
  EXPECT_GT(compareValues(QStringLiteral("a"), QStringLiteral("B")), 0);
  // The last argument ignores case. Without it "a" comes after "B", because capitals have lower
  // codes.
  EXPECT_LT(compareValues(QStringLiteral("a"), QStringLiteral("B"), true), 0);
  EXPECT_EQ(compareValues(QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(0, 0))), 0);
  EXPECT_EQ(compareValues(QDate(2024, 1, 2), QStringLiteral("02/01/2024")), 0);
  EXPECT_THROW(compareValues(QDate(2024, 1, 2), 5), Error);

  const struct {
    const char* text;
    const char* pattern;
    bool match;
  } likes[] = {
      {"abc", "abc", true}, {"abc", "a%", true},   {"abc", "%c", true},    {"abc", "%b%", true},
      {"abc", "a_c", true}, {"abc", "a_", false},  {"abc", "A%", false},   {"", "%", true},
      {"", "_", false},     {"aXbXc", "a%b%c", true}, {"ab", "a%%b", true}, {"abcbd", "a%bd", true},
  };
  // In "abcbd" against "a%bd" the first b is followed by c, so the match has to go back and let %
  // take more text.
  for (const auto& l : likes)
    EXPECT_EQ(likeMatch(QString::fromLatin1(l.text), QString::fromLatin1(l.pattern)), l.match) << l.text << " " << l.pattern;
}

TEST(Expression, AggregatesOverRows) {
  const QVector<QVariant> r1 = {1, QStringLiteral("x"), QDate(2024, 1, 1), QVariant::fromValue(Currency::fromRaw(15000)), 1.0};
  const QVector<QVariant> r2 = {3, QVariant(), QDate(2023, 1, 1), QVariant::fromValue(Currency::fromRaw(5000)), QVariant()};
  const std::vector<const QVector<QVariant>*> rows = {&r1, &r2};
  // Aggregate mode has to be requested when parsing, and the rows are passed as pointers, so r1
  // and r2 must stay alive.
  auto agg = [&](const char* text) {
    return convert::toString(Expression::parse(QString::fromLatin1(text), resolve, Mode::Aggregate).aggregate(rows));
  };
  EXPECT_EQ(agg("SUM(N)"), QStringLiteral("4"));
  EXPECT_EQ(agg("SUM(C)"), QStringLiteral("2"));
  EXPECT_EQ(agg("AVG(C)"), QStringLiteral("1"));
  EXPECT_EQ(agg("AVG(N)"), QStringLiteral("2"));
  // T is null in the second row, so this is 1 * 10 + 2.
  EXPECT_EQ(agg("COUNT(T) * 10 + COUNT(*)"), QStringLiteral("12"));
  EXPECT_EQ(agg("MIN(D)"), QStringLiteral("01/01/2023"));
  // The second row gives 3 * null, which is skipped, leaving 1 * 1.0.
  EXPECT_EQ(agg("MAX(N * F)"), QStringLiteral("1"));
  EXPECT_EQ(agg("SUM(N) / COUNT(*)"), QStringLiteral("2"));
  EXPECT_THROW(agg("SUM(SUM(N))"), Error);
  EXPECT_THROW(agg("SUM(N"), Error);
}
