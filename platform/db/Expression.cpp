/*
 * Turns filter and aggregate text into a tree of nodes and computes values from it. The parser
 * first cuts the whole text into tokens, then descends through one method per precedence level,
 * replacing field names with row indexes as it goes. Evaluation walks the finished tree, either
 * against one row or, for aggregates, over a list of rows. A null is an invalid or null QVariant
 * and travels through the operators as "unknown", so logic has three values. Bad text, operands
 * that do not fit and division by zero are reported by throwing Error.
 */
#include "platform/db/Expression.h"

#include <cmath>

namespace db::expr {

namespace {

// The kind decides what Node::op means: a Cmp for Compare, the operator character for Arith, an Fn
// for Func, an Agg for Aggregate. The other kinds leave it 0.
enum class Kind { Literal, Field, Negate, Not, And, Or, Compare, Arith, Concat, Like, In, IsNull, Func, Aggregate };
enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };
enum class Fn { Upper, Lower, Trim };
enum class Agg { Sum, Count, Min, Max, Avg };

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The arithmetic domain of a value. When two kinds meet, Dbl wins over Cur and Cur over Int, both
// in comparisons and in + - *.
enum class NumKind { None, Int, Cur, Dbl };

NumKind numKind(const QVariant& v) {
  // Currency is a user type whose id is registered at run time, so it is tested here and not as a
  // case label. Bool is listed with the integers below, which lets true take part in sums and
  // comparisons as 1.
  if (v.typeId() == qMetaTypeId<Currency>()) return NumKind::Cur;
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return NumKind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
      return NumKind::Dbl;
    default:
      return NumKind::None;
  }
}

bool isDateLike(const QVariant& v) {
  return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// Needs only operator<; two values of which neither is less than the other count as equal.
template <class T>
int cmp3(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

QString describe(const QVariant& v) {
  return QLatin1Char('\'') + convert::toString(v) + QLatin1Char('\'');
}

}  // namespace

// Three-way comparison giving a negative number, 0 or a positive number. Nulls come before every
// value and equal each other, which gives sorting a total place for them; the Compare node sorts
// out nulls before it calls this, so that rule never makes a filter true. The branches go from
// exact type matches to conversions, and a pair that none of them takes throws.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
  const bool an = isNullValue(a), bn = isNullValue(b);
  if (an || bn) return an && bn ? 0 : (an ? -1 : 1);
  if (a.typeId() == b.typeId()) {  // fast paths of the sort
    switch (a.typeId()) {
      // The stored value is read in place, without a conversion or a copy. The cast is valid only
      // because both type ids were just found equal to this case.
      case QMetaType::Int: return cmp3(*static_cast<const int*>(a.constData()), *static_cast<const int*>(b.constData()));
      case QMetaType::LongLong:
        return cmp3(*static_cast<const qint64*>(a.constData()), *static_cast<const qint64*>(b.constData()));
      case QMetaType::Double:
        return cmp3(*static_cast<const double*>(a.constData()), *static_cast<const double*>(b.constData()));
      case QMetaType::QString:
        return static_cast<const QString*>(a.constData())
            ->compare(*static_cast<const QString*>(b.constData()), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
      case QMetaType::QDate:
        return cmp3(*static_cast<const QDate*>(a.constData()), *static_cast<const QDate*>(b.constData()));
      case QMetaType::QDateTime:
        return cmp3(*static_cast<const QDateTime*>(a.constData()), *static_cast<const QDateTime*>(b.constData()));
      default:
        break;
    }
  }
  if (isText(a) && isText(b))
    return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
  const NumKind ka = numKind(a), kb = numKind(b);
  if (ka != NumKind::None && kb != NumKind::None) {
    // Two integers are compared as 64-bit integers, which keeps large values exact; a double on
    // either side moves both to double. What remains has a Currency on at least one side, so both
    // become Currency and their raw integers are compared.
    if (ka == NumKind::Int && kb == NumKind::Int) return cmp3(a.toLongLong(), b.toLongLong());
    if (ka == NumKind::Dbl || kb == NumKind::Dbl) return cmp3(convert::toFloat(a), convert::toFloat(b));
    return cmp3(convert::toCurrency(a).raw, convert::toCurrency(b).raw);
  }
  if (isDateLike(a) || isDateLike(b)) {
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) return cmp3(a.toDate(), b.toDate());
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime) return cmp3(a.toTime(), b.toTime());
    // A date against a date-time or a text is compared as two date-times. A date against a number
    // does not enter here and ends at the throw below.
    if ((isDateLike(a) || isText(a)) && (isDateLike(b) || isText(b)))
      return cmp3(convert::toDateTime(a), convert::toDateTime(b));
  }
  // Swapping the operands and turning the sign puts the number on the left, so the next block
  // handles both orders. The recursion goes one level deep, because the swapped call no longer has
  // a text on the left.
  if (isText(a) && kb != NumKind::None) return -compareValues(b, a, caseInsensitive);
  if (ka != NumKind::None && isText(b)) {
    // The number's kind decides how the text is read: as a truth value, a Currency or a double. So
    // 10 against '9' is greater, although '10' sorts before '9' as text.
    if (a.typeId() == QMetaType::Bool) return cmp3(a.toBool(), convert::toBoolean(b));
    if (ka == NumKind::Cur) return cmp3(a.value<Currency>().raw, convert::toCurrency(b).raw);
    return cmp3(convert::toFloat(a), convert::toFloat(b));
  }
  if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray) {
    const QByteArray x = convert::toBytes(a), y = convert::toBytes(b);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  throw Error(QStringLiteral("Cannot compare %1 with %2").arg(describe(a), describe(b)));
}

// Case-sensitive match of the whole text, where % stands for any run of characters, also an empty
// one, and _ for exactly one. There is no escape character. Only the latest % is remembered: on a
// mismatch it takes in one more character and the rest of the pattern is tried again. For 'abcab'
// and '%ab' the first try uses up the pattern at text index 2, then the % grows until the final
// 'ab' fits.
bool likeMatch(const QString& text, const QString& pattern) {
  qsizetype t = 0, p = 0, starP = -1, starT = 0;
  const qsizetype n = text.size(), m = pattern.size();
  while (t < n) {
    if (p < m && pattern[p] == QLatin1Char('%')) {
      // First assume that this % matches nothing, and note where to resume if that fails. It is
      // tested before the plain character comparison, so a % in the text cannot use it up as a
      // literal.
      starP = p++;
      starT = t;
    } else if (p < m && (pattern[p] == QLatin1Char('_') || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (starP >= 0) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < m && pattern[p] == QLatin1Char('%')) ++p;
  // With the text used up, only % signs may be left over, since each can match nothing. An empty
  // pattern therefore matches only an empty text.
  return p == m;
}

// One node of the tree. Literal uses value, Field uses field, and operators keep their operands in
// kids.
struct Expression::Node {
  Kind kind = Kind::Literal;
  int op = 0;
  bool negate = false;  // NOT LIKE, NOT IN, IS NOT NULL
  bool star = false;    // COUNT(*)
  QVariant value;
  FieldRef field;
  // Operands in the order written. For In the first is the tested value and the rest are the list;
  // COUNT(*) has none.
  std::vector<std::shared_ptr<Node>> kids;
};

using NodePtr = std::shared_ptr<Expression::Node>;

namespace {

// ---------------------------------------------------------------- tokens

enum class Tok { End, Ident, QuotedIdent, Number, String, Op };

// The text of strings and quoted names is stored without its quotes. The position counts from 0,
// and error messages add 1.
struct Token {
  Tok type = Tok::End;
  QString text;
  int pos = 0;
};

// Recursive descent parser for a single text. From loosest to tightest the levels are OR, AND,
// NOT, comparison, + - ||, * /, sign, and primary; each method calls the next tighter one for its
// operands.
class Parser {
public:
  Parser(const QString& text, const FieldResolver& resolve, Mode mode) : fText(text), fResolve(resolve), fMode(mode) {
    tokenize();
  }

  NodePtr parseAll() {
    // The token list always ends with an End token, so a size of one means that the text held
    // nothing but spaces.
    if (fTokens.size() == 1) fail(QStringLiteral("empty expression"));
    NodePtr n = parseOr();
    // The grammar stops at the first token it cannot use, so leftovers must be refused here. In "A
    // = 1 B" the comparison is complete after 1 and B is reported at position 7.
    if (peek().type != Tok::End) fail(QStringLiteral("unexpected '%1' at position %2").arg(peek().text).arg(peek().pos + 1));
    return n;
  }

private:
  [[noreturn]] void fail(const QString& detail) const {
    throw Error(QStringLiteral("Invalid expression \"%1\": %2").arg(fText, detail));
  }

  void tokenize() {
    const int n = int(fText.size());
    int i = 0;
    while (i < n) {
      const QChar c = fText[i];
      if (c.isSpace()) {
        ++i;
        continue;
      }
      Token t;
      t.pos = i;
      if (c.isLetter() || c == QLatin1Char('_')) {
        int j = i + 1;
        while (j < n && (fText[j].isLetterOrNumber() || fText[j] == QLatin1Char('_') || fText[j] == QLatin1Char('$'))) ++j;
        t.type = Tok::Ident;
        t.text = fText.mid(i, j - i);
        i = j;
      } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && fText[i + 1].isDigit())) {
        int j = i;
        while (j < n && fText[j].isDigit()) ++j;
        if (j < n && fText[j] == QLatin1Char('.')) {
          ++j;
          while (j < n && fText[j].isDigit()) ++j;
        }
        if (j < n && (fText[j] == QLatin1Char('e') || fText[j] == QLatin1Char('E'))) {
          int k = j + 1;
          if (k < n && (fText[k] == QLatin1Char('+') || fText[k] == QLatin1Char('-'))) ++k;
          // The e belongs to the number only when digits follow, after an optional sign. "1e+5" is
          // one number, while "2e" becomes the number 2 and the name e.
          if (k < n && fText[k].isDigit()) {
            while (k < n && fText[k].isDigit()) ++k;
            j = k;
          }
        }
        t.type = Tok::Number;
        t.text = fText.mid(i, j - i);
        i = j;
      } else if (c == QLatin1Char('\'')) {
        QString s;
        int j = i + 1;
        for (;;) {
          if (j >= n) fail(QStringLiteral("unterminated text starting at position %1").arg(i + 1));
          if (fText[j] == QLatin1Char('\'')) {
            // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
            if (j + 1 < n && fText[j + 1] == QLatin1Char('\'')) {
              s += QLatin1Char('\'');
              j += 2;
              continue;
            }
            break;
          }
          s += fText[j++];
        }
        t.type = Tok::String;
        t.text = s;
        i = j + 1;
      } else if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
        // Names in double quotes or brackets run to the first closing sign and may contain spaces.
        // Their token type is not Ident, so a quoted AND or NULL is a field name and never a
        // keyword.
        const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
        const int j = int(fText.indexOf(close, i + 1));
        if (j < 0) fail(QStringLiteral("unterminated field name starting at position %1").arg(i + 1));
        t.type = Tok::QuotedIdent;
        t.text = fText.mid(i + 1, j - i - 1);
        i = j + 1;
      } else {
        // Two-character operators must come before their first characters. Otherwise "<=" would be
        // read as "<" followed by "=".
        static const char* const ops[] = {"<>", "!=", "<=", ">=", "||", "=", "<", ">", "+", "-", "*", "/", "(", ")", ","};
        bool found = false;
        for (const char* op : ops) {
          const QLatin1String o(op);
          if (fText.mid(i, o.size()) == o) {
            t.type = Tok::Op;
            t.text = o;
            i += int(o.size());
            found = true;
            break;
          }
        }
        if (!found) fail(QStringLiteral("unexpected character '%1' at position %2").arg(c).arg(i + 1));
      }
      fTokens.push_back(t);
    }
    Token end;
    end.pos = n;
    end.text = QStringLiteral("end of expression");
    fTokens.push_back(end);
  }

  // Looking past the end gives the End token again, so callers can look ahead without a bounds
  // check.
  const Token& peek(int ahead = 0) const { return fTokens[std::min(fPos + size_t(ahead), fTokens.size() - 1)]; }
  Token take() {
    Token t = peek();
    // The End token is returned but never passed, which keeps fPos a valid index however often
    // this is called.
    if (fPos < fTokens.size() - 1) ++fPos;
    return t;
  }
  bool isKeyword(const Token& t, const char* word) const {
    return t.type == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool acceptKeyword(const char* word) {
    if (!isKeyword(peek(), word)) return false;
    take();
    return true;
  }
  bool isOp(const Token& t, const char* op) const { return t.type == Tok::Op && t.text == QLatin1String(op); }
  bool acceptOp(const char* op) {
    if (!isOp(peek(), op)) return false;
    take();
    return true;
  }
  void expectOp(const char* op) {
    if (!acceptOp(op))
      fail(QStringLiteral("'%1' expected at position %2, found '%3'").arg(QLatin1String(op)).arg(peek().pos + 1).arg(peek().text));
  }

  static NodePtr make(Kind kind, int op = 0) {
    auto n = std::make_shared<Expression::Node>();
    n->kind = kind;
    n->op = op;
    return n;
  }
  static NodePtr binary(Kind kind, int op, NodePtr a, NodePtr b) {
    NodePtr n = make(kind, op);
    n->kids = {std::move(a), std::move(b)};
    return n;
  }

  NodePtr parseOr() {
    NodePtr left = parseAnd();
    while (acceptKeyword("OR")) left = binary(Kind::Or, 0, left, parseAnd());
    return left;
  }

  NodePtr parseAnd() {
    NodePtr left = parseNot();
    while (acceptKeyword("AND")) left = binary(Kind::And, 0, left, parseNot());
    return left;
  }

  NodePtr parseNot() {
    // NOT sits above the comparison, so NOT A = 1 negates the whole comparison and not just A. The
    // recursion accepts NOT NOT as well.
    if (acceptKeyword("NOT")) {
      NodePtr n = make(Kind::Not);
      n->kids = {parseNot()};
      return n;
    }
    return parseComparison();
  }

  // A literal compared with a field takes the field's kind, so that '01/02/2024' is a date
  // for a date field and TRUE is 1 for an integer field.
  void fitLiteral(const NodePtr& fieldSide, NodePtr& literal) {
    if (fieldSide->kind != Kind::Field || literal->kind != Kind::Literal || isNullValue(literal->value)) return;
    const FieldType type = fieldSide->field.type;
    if (type == FieldType::Unknown || type == FieldType::Blob) return;
    try {
      auto n = make(Kind::Literal);
      // The conversion is done once here and not for every row, and a literal that cannot take the
      // field's type makes the parse fail. A signed number such as -5 is a Negate node, not a
      // literal, and is left to compareValues.
      n->value = convert::coerce(literal->value, type);
      literal = n;
    } catch (const Error& e) {
      fail(e.message());
    }
  }

  NodePtr parseComparison() {
    NodePtr left = parseAdditive();
    const Token& t = peek();
    static const struct {
      const char* text;
      Cmp op;
    } cmps[] = {{"=", Cmp::Eq}, {"<>", Cmp::Ne}, {"!=", Cmp::Ne}, {"<", Cmp::Lt},
                {">", Cmp::Gt}, {"<=", Cmp::Le}, {">=", Cmp::Ge}};
    for (const auto& c : cmps) {
      if (isOp(t, c.text)) {
        take();
        NodePtr right = parseAdditive();
        // The field may stand on either side, as in 5 < A, so both directions are tried. At most
        // one of them changes anything, since it needs a field on one side and a literal on the
        // other.
        fitLiteral(left, right);
        fitLiteral(right, left);
        // Returns after one comparison, so comparisons do not chain: in A = B = C the second = is
        // left over and refused.
        return binary(Kind::Compare, int(c.op), left, right);
      }
    }
    bool negate = false;
    // NOT is taken only when LIKE or IN follows. Otherwise it stays in place and is reported as an
    // unexpected token.
    if (isKeyword(t, "NOT") && (isKeyword(peek(1), "LIKE") || isKeyword(peek(1), "IN"))) {
      take();
      negate = true;
    }
    if (acceptKeyword("LIKE")) {
      NodePtr n = binary(Kind::Like, 0, left, parseAdditive());
      n->negate = negate;
      return n;
    }
    if (acceptKeyword("IN")) {
      expectOp("(");
      NodePtr n = make(Kind::In);
      n->negate = negate;
      n->kids.push_back(left);
      do {
        NodePtr item = parseAdditive();
        // Each item is fitted on its own, so a list of date texts becomes a list of dates for a
        // date field. An empty list fails, because an item is required before the closing
        // parenthesis.
        fitLiteral(left, item);
        n->kids.push_back(item);
      } while (acceptOp(","));
      expectOp(")");
      return n;
    }
    if (acceptKeyword("IS")) {
      NodePtr n = make(Kind::IsNull);
      n->negate = acceptKeyword("NOT");
      if (!acceptKeyword("NULL")) fail(QStringLiteral("NULL expected after IS at position %1").arg(peek().pos + 1));
      n->kids.push_back(left);
      return n;
    }
    return left;
  }

  NodePtr parseAdditive() {
    NodePtr left = parseMultiplicative();
    // The loop groups from the left: 10 - 4 - 3 is (10 - 4) - 3, which is 3.
    for (;;) {
      if (acceptOp("+")) left = binary(Kind::Arith, '+', left, parseMultiplicative());
      else if (acceptOp("-")) left = binary(Kind::Arith, '-', left, parseMultiplicative());
      else if (acceptOp("||")) left = binary(Kind::Concat, 0, left, parseMultiplicative());
      else return left;
    }
  }

  NodePtr parseMultiplicative() {
    NodePtr left = parseUnary();
    for (;;) {
      if (acceptOp("*")) left = binary(Kind::Arith, '*', left, parseUnary());
      else if (acceptOp("/")) left = binary(Kind::Arith, '/', left, parseUnary());
      else return left;
    }
  }

  NodePtr parseUnary() {
    if (acceptOp("-")) {
      NodePtr n = make(Kind::Negate);
      n->kids = {parseUnary()};
      return n;
    }
    if (acceptOp("+")) return parseUnary();
    return parsePrimary();
  }

  NodePtr literal(QVariant v) {
    NodePtr n = make(Kind::Literal);
    n->value = std::move(v);
    return n;
  }

  NodePtr parsePrimary() {
    const Token t = take();
    switch (t.type) {
      case Tok::Number: {
        bool ok = false;
        // Whole numbers stay 64-bit integers, so integer and Currency arithmetic is exact. Digits
        // too large for that, such as 9223372036854775808, fall through to a double.
        if (!t.text.contains(QLatin1Char('.')) && !t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
          const qint64 n = t.text.toLongLong(&ok);
          if (ok) return literal(n);
        }
        const double d = t.text.toDouble(&ok);
        if (!ok) fail(QStringLiteral("invalid number '%1'").arg(t.text));
        return literal(d);
      }
      case Tok::String:
        return literal(t.text);
      case Tok::QuotedIdent:
        return fieldNode(t.text);
      case Tok::Op:
        if (t.text == QLatin1String("(")) {
          NodePtr n = parseOr();
          expectOp(")");
          return n;
        }
        fail(QStringLiteral("unexpected '%1' at position %2").arg(t.text).arg(t.pos + 1));
      case Tok::End:
        fail(QStringLiteral("unexpected end of expression"));
      case Tok::Ident:
        break;
    }
    if (isKeyword(t, "TRUE")) return literal(true);
    if (isKeyword(t, "FALSE")) return literal(false);
    if (isKeyword(t, "NULL")) return literal(QVariant());
    // A name is a function only when a parenthesis follows, so a field called COUNT can still be
    // written bare. TRUE, FALSE and NULL are taken before this and need quotes to serve as field
    // names.
    if (isOp(peek(), "(")) return functionNode(t);
    static const char* const reserved[] = {"AND", "OR", "NOT", "LIKE", "IN", "IS"};
    for (const char* word : reserved)
      if (isKeyword(t, word)) fail(QStringLiteral("unexpected '%1' at position %2").arg(t.text).arg(t.pos + 1));
    return fieldNode(t.text);
  }

  NodePtr fieldNode(const QString& name) {
    // An aggregate expression has a list of rows and no current one, so a field has a value only
    // inside SUM, COUNT and the like, where each row is visited in turn.
    if (fMode == Mode::Aggregate && fAggregateDepth == 0)
      fail(QStringLiteral("field '%1' must be inside an aggregate function").arg(name));
    const auto ref = fResolve(name);
    if (!ref) fail(QStringLiteral("field '%1' not found").arg(name));
    NodePtr n = make(Kind::Field);
    // The name is replaced by the field's index here and not looked up again. The tree therefore
    // fits only rows laid out as the resolver described them.
    n->field = *ref;
    return n;
  }

  NodePtr functionNode(const Token& name) {
    static const struct {
      const char* name;
      Fn fn;
    } fns[] = {{"UPPER", Fn::Upper}, {"LOWER", Fn::Lower}, {"TRIM", Fn::Trim}};
    static const struct {
      const char* name;
      Agg agg;
    } aggs[] = {{"SUM", Agg::Sum}, {"COUNT", Agg::Count}, {"MIN", Agg::Min}, {"MAX", Agg::Max}, {"AVG", Agg::Avg}};
    expectOp("(");
    for (const auto& f : fns) {
      if (isKeyword(name, f.name)) {
        NodePtr n = make(Kind::Func, int(f.fn));
        n->kids = {parseOr()};
        expectOp(")");
        return n;
      }
    }
    for (const auto& a : aggs) {
      if (isKeyword(name, a.name)) {
        // Refuses aggregates in row expressions and inside one another, as in SUM(MAX(A)).
        if (fMode != Mode::Aggregate || fAggregateDepth > 0)
          fail(QStringLiteral("aggregate function %1 is not allowed here").arg(name.text.toUpper()));
        NodePtr n = make(Kind::Aggregate, int(a.agg));
        if (a.agg == Agg::Count && acceptOp("*")) {
          n->star = true;
        } else {
          // The depth tells fieldNode that fields are allowed in the argument. It need not be
          // restored after an error, because the parser is discarded with the exception.
          ++fAggregateDepth;
          n->kids = {parseOr()};
          --fAggregateDepth;
        }
        expectOp(")");
        return n;
      }
    }
    fail(QStringLiteral("unknown function '%1'").arg(name.text));
  }

  QString fText;
  // Held by reference, so the resolver must live as long as the parser; the finished tree no
  // longer needs it.
  const FieldResolver& fResolve;
  Mode fMode;
  std::vector<Token> fTokens;
  size_t fPos = 0;
  int fAggregateDepth = 0;
};

// ---------------------------------------------------------------- evaluation

struct Context {
  // Exactly one of the two pointers is set: row for a row expression or an aggregate's argument,
  // rows at the top of an aggregate expression.
  const QVector<QVariant>* row = nullptr;
  const std::vector<const QVector<QVariant>*>* rows = nullptr;
};

QVariant eval(const Expression::Node& n, const Context& ctx);

// Truth of a value: null is unknown (invalid QVariant).
QVariant truth(const QVariant& v) {
  if (isNullValue(v)) return {};
  if (v.typeId() == QMetaType::Bool) return v;
  return convert::toBoolean(v);
}

// Applies + - * or / to two values; a null on either side gives null. The order of the checks
// matters: two texts joined by + are concatenated before numbers are considered, so '1' + '2' is
// '12', while '1' * '2' is computed in doubles.
QVariant arith(int op, const QVariant& a, const QVariant& b) {
  if (isNullValue(a) || isNullValue(b)) return {};
  if (op == '+' && isText(a) && isText(b)) return a.toString() + b.toString();
  // Dates move by days; the difference of two dates is in days.
  if (isDateLike(a) && a.typeId() != QMetaType::QTime && (op == '+' || op == '-') && numKind(b) != NumKind::None) {
    const double days = op == '+' ? convert::toFloat(b) : -convert::toFloat(b);
    // Whole days keep a plain date. A fraction turns the result into a date-time: adding 0.5 moves
    // it by 43200000 milliseconds, half of the 86400000 in a day.
    if (a.typeId() == QMetaType::QDate && days == std::trunc(days)) return a.toDate().addDays(qint64(days));
    return convert::toDateTime(a).addMSecs(qint64(std::llround(days * 86400000.0)));
  }
  if (op == '-' && isDateLike(a) && (isDateLike(b) || isText(b))) {
    // Two plain dates give a whole number, 10 March - 1 March being 9. Any other pair gives days
    // with a fraction.
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) return qint64(b.toDate().daysTo(a.toDate()));
    return double(convert::toDateTime(b).msecsTo(convert::toDateTime(a))) / 86400000.0;
  }
  NumKind ka = numKind(a), kb = numKind(b);
  // A text operand counts as a double here; a blob or a leftover date stays None and is refused
  // below.
  if (ka == NumKind::None) ka = isText(a) ? NumKind::Dbl : NumKind::None;
  if (kb == NumKind::None) kb = isText(b) ? NumKind::Dbl : NumKind::None;
  if (ka == NumKind::None || kb == NumKind::None)
    throw Error(QStringLiteral("Cannot apply '%1' to %2 and %3").arg(QChar(op)).arg(describe(a), describe(b)));
  // Division is handled before the other number kinds because it always works in doubles: 7 / 2 is
  // 3.5 even for integers. Currency divided by an integer is Currency again, while Currency by
  // Currency is a plain ratio.
  if (op == '/') {
    const double y = convert::toFloat(b);
    if (y == 0.0) throw Error(QStringLiteral("Division by zero"));
    const double x = convert::toFloat(a) / y;
    if (ka == NumKind::Cur && kb == NumKind::Int) return QVariant::fromValue(Currency::fromDouble(x));
    return x;
  }
  if (ka == NumKind::Dbl || kb == NumKind::Dbl) {
    const double x = convert::toFloat(a), y = convert::toFloat(b);
    return op == '+' ? x + y : op == '-' ? x - y : x * y;
  }
  if (ka == NumKind::Cur || kb == NumKind::Cur) {
    const Currency x = convert::toCurrency(a), y = convert::toCurrency(b);
    if (op == '+') return QVariant::fromValue(x + y);
    if (op == '-') return QVariant::fromValue(x - y);
    // Multiplying the raw value by an integer keeps the scale and needs no rounding. Two Currency
    // values go through doubles instead, since the product of their raw values would carry the
    // scale twice.
    if (ka == NumKind::Int) return QVariant::fromValue(Currency::fromRaw(y.raw * a.toLongLong()));
    if (kb == NumKind::Int) return QVariant::fromValue(Currency::fromRaw(x.raw * b.toLongLong()));
    return QVariant::fromValue(Currency::fromDouble(x.toDouble() * y.toDouble()));
  }
  const qint64 x = a.toLongLong(), y = b.toLongLong();
  return op == '+' ? x + y : op == '-' ? x - y : x * y;
}

// Evaluates the argument once per row and skips nulls. Without a non-null value COUNT gives 0 and
// the others give null; COUNT(*) counts rows whatever they hold.
QVariant aggregateValue(const Expression::Node& n, const Context& ctx) {
  const auto& rows = *ctx.rows;
  const Agg agg = Agg(n.op);
  if (n.star) return qint64(rows.size());
  QVariant acc;
  qint64 count = 0;
  for (const QVector<QVariant>* row : rows) {
    Context rc;
    rc.row = row;
    const QVariant v = eval(*n.kids[0], rc);
    if (isNullValue(v)) continue;
    ++count;
    switch (agg) {
      case Agg::Count:
        break;
      case Agg::Sum:
      case Agg::Avg:
        // The first value fixes the kind of the sum. A Boolean starts it as an integer, so SUM of
        // a Boolean field counts the true rows. A text starts it as a double, because arith would
        // otherwise join the texts: '1' and '2' give 3, not '12'.
        if (!isNullValue(acc)) acc = arith('+', acc, v);
        else if (numKind(v) == NumKind::Int) acc = v.toLongLong();
        else if (numKind(v) != NumKind::None) acc = v;
        else acc = convert::toFloat(v);
        break;
      case Agg::Min:
        // The strict comparison keeps the first of several equal values.
        if (isNullValue(acc) || compareValues(v, acc) < 0) acc = v;
        break;
      case Agg::Max:
        if (isNullValue(acc) || compareValues(v, acc) > 0) acc = v;
        break;
    }
  }
  if (agg == Agg::Count) return count;
  // Divides by the number of non-null values: 10, null and 20 average 15. With a count of 0 the
  // null accumulator is returned below.
  if (agg == Agg::Avg && count > 0) {
    if (numKind(acc) == NumKind::Cur) return QVariant::fromValue(Currency::fromDouble(acc.value<Currency>().toDouble() / double(count)));
    return convert::toFloat(acc) / double(count);
  }
  return acc;
}

QVariant eval(const Expression::Node& n, const Context& ctx) {
  switch (n.kind) {
    case Kind::Literal:
      return n.value;
    case Kind::Field:
      // An index outside the row reads as null instead of failing.
      return ctx.row && n.field.index >= 0 && n.field.index < ctx.row->size() ? ctx.row->at(n.field.index) : QVariant();
    case Kind::Negate: {
      const QVariant v = eval(*n.kids[0], ctx);
      if (isNullValue(v)) return {};
      // Negation is zero minus the value, so it follows the rules of arith: Currency stays
      // Currency, a numeric text becomes a double and a date throws.
      return arith('-', numKind(v) == NumKind::Cur ? QVariant::fromValue(Currency{}) : QVariant(qint64(0)), v);
    }
    case Kind::Not: {
      const QVariant v = truth(eval(*n.kids[0], ctx));
      return isNullValue(v) ? QVariant() : QVariant(!v.toBool());
    }
    case Kind::And: {
      const QVariant a = truth(eval(*n.kids[0], ctx));
      // False decides the result even when the other side is unknown, and the right side is then
      // not evaluated. This lets B <> 0 AND A / B > 2 pass over rows where B is 0 without a
      // division error.
      if (!isNullValue(a) && !a.toBool()) return false;
      const QVariant b = truth(eval(*n.kids[1], ctx));
      if (!isNullValue(b) && !b.toBool()) return false;
      if (isNullValue(a) || isNullValue(b)) return {};
      return true;
    }
    case Kind::Or: {
      const QVariant a = truth(eval(*n.kids[0], ctx));
      // The mirror of And: true decides at once, and an unknown side matters only when the other
      // is not true.
      if (!isNullValue(a) && a.toBool()) return true;
      const QVariant b = truth(eval(*n.kids[1], ctx));
      if (!isNullValue(b) && b.toBool()) return true;
      if (isNullValue(a) || isNullValue(b)) return {};
      return false;
    }
    case Kind::Compare: {
      const QVariant a = eval(*n.kids[0], ctx), b = eval(*n.kids[1], ctx);
      // Comparing with null is unknown, never true, so A = NULL selects no rows and IS NULL is
      // needed for that.
      if (isNullValue(a) || isNullValue(b)) return {};
      const int c = compareValues(a, b);
      switch (Cmp(n.op)) {
        case Cmp::Eq: return c == 0;
        case Cmp::Ne: return c != 0;
        case Cmp::Lt: return c < 0;
        case Cmp::Gt: return c > 0;
        case Cmp::Le: return c <= 0;
        case Cmp::Ge: return c >= 0;
      }
      return {};
    }
    case Kind::Arith:
      return arith(n.op, eval(*n.kids[0], ctx), eval(*n.kids[1], ctx));
    case Kind::Concat: {
      const QVariant a = eval(*n.kids[0], ctx), b = eval(*n.kids[1], ctx);
      if (isNullValue(a) || isNullValue(b)) return {};
      return convert::toString(a) + convert::toString(b);
    }
    case Kind::Like: {
      const QVariant a = eval(*n.kids[0], ctx), p = eval(*n.kids[1], ctx);
      if (isNullValue(a) || isNullValue(p)) return {};
      // The inequality flips the result for NOT LIKE. A null operand has already returned unknown,
      // so both forms reject it.
      return likeMatch(convert::toString(a), convert::toString(p)) != n.negate;
    }
    case Kind::In: {
      const QVariant a = eval(*n.kids[0], ctx);
      if (isNullValue(a)) return {};
      bool sawNull = false;
      for (size_t i = 1; i < n.kids.size(); ++i) {
        const QVariant b = eval(*n.kids[i], ctx);
        if (isNullValue(b)) {
          sawNull = true;
          continue;
        }
        if (compareValues(a, b) == 0) return !n.negate;
      }
      // Without a match, a null in the list leaves the answer open, for NOT IN too: 3 NOT IN (1,
      // NULL) is unknown and does not select the row.
      if (sawNull) return {};
      return n.negate;
    }
    case Kind::IsNull:
      // Unlike the other tests, this one gives true or false even for a null operand.
      return isNullValue(eval(*n.kids[0], ctx)) != n.negate;
    case Kind::Func: {
      const QVariant v = eval(*n.kids[0], ctx);
      if (isNullValue(v)) return {};
      const QString s = convert::toString(v);
      switch (Fn(n.op)) {
        case Fn::Upper: return s.toUpper();
        case Fn::Lower: return s.toLower();
        case Fn::Trim: return s.trimmed();
      }
      return {};
    }
    case Kind::Aggregate:
      if (!ctx.rows) return {};
      return aggregateValue(n, ctx);
  }
  return {};
}

}  // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
// Copies share one node tree. That is sound because evaluation only reads the nodes.
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

// The result is filled only after parsing succeeds, so bad text throws and the caller's existing
// expression is untouched.
Expression Expression::parse(const QString& text, const FieldResolver& resolve, Mode mode) {
  Parser parser(text, resolve, mode);
  Expression e;
  e.fRoot = parser.parseAll();
  e.fText = text;
  e.fMode = mode;
  return e;
}

QVariant Expression::evaluate(const QVector<QVariant>& row) const {
  if (!fRoot) return {};
  Context ctx;
  ctx.row = &row;
  return eval(*fRoot, ctx);
}

// Unknown counts as no match, just like false. A default-constructed expression evaluates to null
// and so matches no row at all.
bool Expression::matches(const QVector<QVariant>& row) const {
  const QVariant v = truth(evaluate(row));
  return !isNullValue(v) && v.toBool();
}

// The row pointers are only read during the call. Arithmetic between aggregates works because each
// Aggregate node runs through the list on its own: SUM(A) + SUM(B) makes two passes.
QVariant Expression::aggregate(const std::vector<const QVector<QVariant>*>& rows) const {
  if (!fRoot) return {};
  Context ctx;
  ctx.rows = &rows;
  return eval(*fRoot, ctx);
}

}  // namespace db::expr
