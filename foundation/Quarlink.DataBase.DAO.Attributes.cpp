/*
 * Hands out one shared, immutable attribute object per kind and turns an entity's own description
 * into the name lists from which statements are built. ReadMapping collects the lists in
 * declaration order, then passes them to the callback and returns its result.
 */
#include "foundation/Quarlink.DataBase.DAO.Attributes.h"

namespace Attr {
std::shared_ptr<const TFields> PK() {
  static const auto attribute = std::make_shared<const TPK>();
  return attribute;
}
std::shared_ptr<const TFields> FK() {
  static const auto attribute = std::make_shared<const TFK>();
  return attribute;
}
std::shared_ptr<const TFields> AutoInc() {
  static const auto attribute = std::make_shared<const TAutoInc>();
  return attribute;
}
std::shared_ptr<const TFields> NotNull() {
  static const auto attribute = std::make_shared<const TNotNull>();
  return attribute;
}
std::shared_ptr<const TFields> Ignore() {
  static const auto attribute = std::make_shared<const TIgnore>();
  return attribute;
}
}  // namespace Attr

int ReadMapping(const TTable& aTable, const std::function<int(TFieldsAnoni&)>& aFunc) {
  TFieldsAnoni mapping;
  const std::vector<TTableName> names = aTable.TableAttributes();
  if (!names.empty()) mapping.TableName = names.front().TableName();
  mapping.TipoRtti = aTable.Properties();
  for (const TProperty& property : mapping.TipoRtti) {
    for (const auto& attribute : property.Attributes) {
      if (!attribute) continue;
      // The tests are independent, so a property marked PK and AutoInc lands in both places.
      if (attribute->IsPk()) mapping.PKs.append(property.Name);
      if (attribute->IsFK()) mapping.FKs.append(property.Name);
      if (attribute->IsNotNull()) mapping.NotNull.append(property.Name);
      if (attribute->IsIgnored()) mapping.Ignored.append(property.Name);
      // There is a single slot: with several such properties the last one wins.
      if (attribute->IsAutoInc()) mapping.AutoInc = property.Name;
    }
  }
  mapping.Sep.clear();
  // The mapping is a local, so the callback must not keep a reference to it.
  return aFunc(mapping);
}
