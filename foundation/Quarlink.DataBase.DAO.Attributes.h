#pragma once
// Attributes of entities and the mapping reader of the data access object.
#include "foundation/Quarlink.DataBase.DAO.Base.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Class attribute: the entity's table.
class TTableName {
public:
  explicit TTableName(const QString& aTableName) : FTableName(aTableName) {}
  const QString& TableName() const { return FTableName; }

private:
  QString FTableName;
};

// Property attribute; each concrete attribute answers True for its own kind.
class TFields {
public:
  virtual ~TFields() = default;
  virtual bool IsPk() const { return false; }
  virtual bool IsFK() const { return false; }
  virtual bool IsAutoInc() const { return false; }
  virtual bool IsNotNull() const { return false; }
  virtual bool IsIgnored() const { return false; }
};

class TPK final : public TFields {
public:
  bool IsPk() const override { return true; }
};
class TFK final : public TFields {
public:
  bool IsFK() const override { return true; }
};
class TAutoInc final : public TFields {
public:
  bool IsAutoInc() const override { return true; }
};
class TNotNull final : public TFields {
public:
  bool IsNotNull() const override { return true; }
};
class TIgnore final : public TFields {
public:
  bool IsIgnored() const override { return true; }
};

// Shared instances for entity descriptions: {"CODIGO", &CODIGO, {Attr::PK(), Attr::AutoInc()}}.
namespace Attr {
std::shared_ptr<const TFields> PK();
std::shared_ptr<const TFields> FK();
std::shared_ptr<const TFields> AutoInc();
std::shared_ptr<const TFields> NotNull();
std::shared_ptr<const TFields> Ignore();
}  // namespace Attr

using TResultArray = QStringList;

// The mapping of one entity.
struct TFieldsAnoni {
  QString TableName;
  QString Sep;
  TResultArray PKs;
  TResultArray FKs;
  TResultArray NotNull;
  QString AutoInc;
  TResultArray Ignored;
  std::vector<TProperty> TipoRtti;  // the entity's properties, in declaration order
};

// Builds the mapping of aTable and returns what aFunc returns for it.
int ReadMapping(const TTable& aTable, const std::function<int(TFieldsAnoni&)>& aFunc);
