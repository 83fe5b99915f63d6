/*
 * Checks and joins the parts of a SELECT, then runs it with bound values. A locator makes a marker
 * with Bind or BindList for each value it compares with, creates the data access object with
 * AbrirDAO and hands the joined text to AbrirSelect, which sets the parameters and copies the
 * rows. Bind and AbrirSelect share FBinds, so markers must be made before the select is opened.
 * Column names cannot be bound, so CheckFieldList tests a caller's list word by word.
 */
#include "foundation/Loc.Tabelas.Base.h"

#include "foundation/Paths.h"
#include "foundation/Quarlink.DataSet.Factory.h"
#include "foundation/SysUtils.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace LocTabelas {

// A block comment, not "--": JoinLines puts the statement on one line, where a line comment would
// swallow the SELECT after it.
QString ComentarioPrograma(const QString& aClassName) {
  return QStringLiteral("/* ") + QFileInfo(Paths::ExecutablePath()).fileName() + QStringLiteral(" : ") + aClassName +
         QStringLiteral(" */");
}

namespace {

// Words that can never stand as a column or an alias of a column list.
const QSet<QString>& reservedWords() {
  // Entries must be upper case, because isIdentifier converts the word before the lookup.
  static const QSet<QString> words{
      QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),  QStringLiteral("UNION"),
      QStringLiteral("JOIN"),   QStringLiteral("ORDER"),  QStringLiteral("GROUP"),  QStringLiteral("HAVING"),
      QStringLiteral("INTO"),   QStringLiteral("AS"),     QStringLiteral("ON"),     QStringLiteral("AND"),
      QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("INNER"),  QStringLiteral("LEFT"),
      QStringLiteral("RIGHT"),  QStringLiteral("FULL"),   QStringLiteral("OUTER"),  QStringLiteral("CROSS"),
      QStringLiteral("ROWS"),   QStringLiteral("FIRST"),  QStringLiteral("SKIP"),   QStringLiteral("DISTINCT"),
      QStringLiteral("PLAN"),   QStringLiteral("WITH"),   QStringLiteral("EXECUTE"), QStringLiteral("RETURNING"),
  };
  return words;
}

bool isIdentifier(const QString& aWord) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  return re.match(aWord).hasMatch() && !reservedWords().contains(aWord.toUpper());
}

bool isColumn(const QString& aText) {
  if (aText == QLatin1String("*")) return true;
  const QStringList parts = aText.split(QLatin1Char('.'));
  if (parts.size() == 1) return isIdentifier(parts.at(0));
  if (parts.size() == 2) return isIdentifier(parts.at(0)) && (parts.at(1) == QLatin1String("*") || isIdentifier(parts.at(1)));
  return false;
}

// Judged by the number of words: "T.COL AS X" has three and passes; "COL AS" has two and fails
// because AS is reserved; "COUNT(*)" already fails in isColumn.
bool isItem(const QString& aItem) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList words = SysUtils::Trim(aItem).split(blanks, Qt::SkipEmptyParts);
  if (words.isEmpty() || !isColumn(words.at(0))) return false;
  // isColumn has passed, so this word is "*" or "T.*", and neither can carry an alias.
  const bool star = words.at(0).endsWith(QLatin1Char('*'));
  switch (words.size()) {
    case 1: return true;
    case 2: return !star && isIdentifier(words.at(1));
    case 3: return !star && words.at(1).toUpper() == QLatin1String("AS") && isIdentifier(words.at(2));
    default: return false;
  }
}

}  // namespace

// Empty pieces are kept by the split, so "", "A,,B" and a trailing comma all raise. A caller with
// an optional list must test for empty first.
void CheckFieldList(const QString& aFields) {
  const QStringList items = aFields.split(QLatin1Char(','));
  for (const QString& item : items) {
    if (!isItem(item))
      throw platform::Error(QStringLiteral("Lista de campos inválida: \"%1\". Informe somente nomes de colunas "
                                           "separados por vírgula (COLUNA, TABELA.COLUNA, COLUNA AS APELIDO ou *).")
                                .arg(aFields));
  }
}

QStringList ColumnLines(const QString& aTable, const QStringList& aColumns) {
  QStringList lines;
  for (qsizetype i = 0; i < aColumns.size(); ++i)
    lines << aTable + QLatin1Char('.') + aColumns.at(i) + (i + 1 < aColumns.size() ? QStringLiteral(",") : QString());
  return lines;
}

QString JoinLines(const QStringList& aLines) {
  QString text = aLines.join(QLatin1Char(' '));
  // CR LF goes first, or its two characters would become two blanks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace LocTabelas

// The callbacks get the text untrimmed, even when it is blank; only FMsg leaves blank texts out.
void TLocTabelasFrame::DoMsgAcumulado(TTipoMsg aTipoMsg, const QString& aText) {
  if (FEvMsg) FEvMsg(aTipoMsg, aText);
  if (FEvMsgServico) FEvMsgServico(aTipoMsg, aText, FClassName, 0);
  const QString text = SysUtils::Trim(aText);
  if (text.isEmpty()) return;
  FMsg = FMsg.isEmpty() ? text : FMsg + SysUtils::CRLF + QString(79, QLatin1Char('-')) + SysUtils::CRLF + text;
}

// aDataSet is the caller's own pointer, so a new table reaches the caller through it. Must run
// before AbrirSelect, which takes the table by reference.
void TLocTabelasFrame::PrepararDataSet(std::shared_ptr<iQuarDataSet>& aDataSet) {
  if (!aDataSet) aDataSet = TQuarDataset::New(TTypeComponent::tpFireDAC)->DataSet();
}

void TLocTabelasFrame::AbrirDAO() { FDAO = FUser.isEmpty() ? TQuarDAO::New() : TQuarDAO::New(FUser); }

// The count of values already held keeps names unique: with two in FBinds, prefix CODIGO gives
// ":CODIGO2".
QString TLocTabelasFrame::Bind(const QString& aPrefix, const QVariant& aValue) {
  const QString name = aPrefix + QString::number(FBinds.size());
  FBinds.append(TBind{name, aValue});
  return QLatin1Char(':') + name;
}

// An empty list gives "", which would leave "IN ()" in the statement, so add the condition only
// when there are values.
QString TLocTabelasFrame::BindList(const QString& aPrefix, const QVariantList& aValues) {
  QStringList markers;
  for (const QVariant& v : aValues) markers << Bind(aPrefix, v);
  return markers.join(QStringLiteral(", "));
}

void TLocTabelasFrame::AbrirSelect(const QString& aSql, iQuarDataSet& aDataSet) {
  // Stored before the query is touched, so Sql() shows the text even when opening fails.
  FSqlUltimo = aSql;
  db::Query& q = FDAO->Query()->Query();
  q.close();
  q.setSql(aSql);
  // Parameters are looked up after setSql, in the new text; a value whose marker is not found
  // there is passed over.
  for (const TBind& b : FBinds)
    if (db::Param* p = q.findParam(b.name)) p->setValue(b.value);
  FDAO->Open();
  aDataSet.CopyDataSet(q);
}
