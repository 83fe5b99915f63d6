/*
 * Edits the SQL text of a query it does not own. Each operation obtains the query through Lock, so
 * the editor holds no text of its own and sees changes made elsewhere.
 */
#include "foundation/Quarlink.DataBase.FireDAC.Query.SQL.h"

std::shared_ptr<iQuarQuerySQL> TFireDACQuerySQL::New(std::weak_ptr<db::Query> aQuery) {
  return std::make_shared<TFireDACQuerySQL>(std::move(aQuery));
}

// The returned shared pointer keeps the query alive until the calling statement is done; a
// destroyed query raises an error.
std::shared_ptr<db::Query> TFireDACQuerySQL::Lock() const {
  auto query = FQuery.lock();
  if (!query) throw platform::Error(QStringLiteral("The query of this SQL text no longer exists"));
  return query;
}

iQuarQuerySQL& TFireDACQuerySQL::Add(const QString& aText) {
  Lock()->addSql(aText);
  return *this;
}

iQuarQuerySQL& TFireDACQuerySQL::Clear() {
  Lock()->clearSql();
  return *this;
}

iQuarQuerySQL& TFireDACQuerySQL::SetText(const QString& aValue) {
  // Setting what GetText returned keeps the line count: "A\r\nB\r\n" loses its last break and
  // stays two lines. Only one break is removed.
  QString text = aValue;
  // A final line break ends the last line; it does not open an empty one.
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  else if (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
  Lock()->setSql(text);
  return *this;
}

QString TFireDACQuerySQL::GetText() {
  QString text;
  for (const QString& line : Lock()->sqlLines()) text += line + QStringLiteral("\r\n");
  return text;
}
