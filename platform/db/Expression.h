#pragma once
// Expressions over the rows of a data set, shared by filters and aggregates.
// Syntax: comparisons (= <> != < > <= >=), AND/OR/NOT, parentheses, LIKE with % and _,
// IS [NOT] NULL, [NOT] IN (...), UPPER/LOWER/TRIM, + - * / and || (text concatenation),
// texts 'x' ('' for a quote), numbers, TRUE/FALSE, NULL, field names (plain or "quoted" or
// [bracketed]); in aggregate mode SUM/COUNT/MIN/MAX/AVG of a row expression and COUNT(*).
#include "platform/db/Types.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db::expr {

struct FieldRef {
  int index = -1;
  FieldType type = FieldType::Unknown;
};
// Column of a field name (case-insensitive); nullopt when the data set has none.
using FieldResolver = std::function<std::optional<FieldRef>(const QString& name)>;

enum class Mode { Row, Aggregate };

class Expression {
public:
  Expression();
  ~Expression();
  Expression(const Expression&);
  Expression& operator=(const Expression&);
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;

  // Throws db::Error on bad syntax, an unknown field, or a literal that does not fit the
  // field it is compared with.
  static Expression parse(const QString& text, const FieldResolver& resolve, Mode mode = Mode::Row);

  bool isEmpty() const { return !fRoot; }
  const QString& text() const { return fText; }
  Mode mode() const { return fMode; }

  QVariant evaluate(const QVector<QVariant>& row) const;  // row mode
  bool matches(const QVector<QVariant>& row) const;       // row mode: value is true (null: false)
  QVariant aggregate(const std::vector<const QVector<QVariant>*>& rows) const;  // aggregate mode

  struct Node;

private:
  std::shared_ptr<const Node> fRoot;
  QString fText;
  Mode fMode = Mode::Row;
};

// Order of two stored values: nulls first, numbers by value (Boolean as 0/1), texts by code
// point, dates and times by instant; a text compared with a date is read as a date.
// Throws db::Error when the two cannot be compared.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);
// SQL LIKE: % any run of characters, _ one character; case-sensitive.
bool likeMatch(const QString& text, const QString& pattern);

}  // namespace db::expr
