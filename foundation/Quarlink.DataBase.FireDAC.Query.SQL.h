#pragma once
// Line editor of the SQL text of a query.
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class iQuarQuerySQL {
public:
  virtual ~iQuarQuerySQL() = default;
  virtual iQuarQuerySQL& Add(const QString& aText) = 0;  // one more line
  virtual iQuarQuerySQL& Clear() = 0;
  virtual iQuarQuerySQL& SetText(const QString& aValue) = 0;  // line breaks split it into lines
  virtual QString GetText() = 0;  // each line followed by CR LF
};

class TFireDACQuerySQL final : public iQuarQuerySQL {
public:
  static std::shared_ptr<iQuarQuerySQL> New(std::weak_ptr<db::Query> aQuery);
  explicit TFireDACQuerySQL(std::weak_ptr<db::Query> aQuery) : FQuery(std::move(aQuery)) {}

  iQuarQuerySQL& Add(const QString& aText) override;
  iQuarQuerySQL& Clear() override;
  iQuarQuerySQL& SetText(const QString& aValue) override;
  QString GetText() override;

private:
  std::shared_ptr<db::Query> Lock() const;
  std::weak_ptr<db::Query> FQuery;
};
