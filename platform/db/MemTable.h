#pragma once
// In-memory table: fields from fieldDefs(), rows added by append/insert or copied.
#include "platform/db/DataSet.h"

namespace db {

class MemTable final : public DataSet {
public:
  MemTable() = default;
  // Fields from fieldDefs(); opens the table empty. Fails when there is no definition.
  void createDataSet();
  // Deletes every row, keeps the fields. Fails on a closed table.
  void emptyDataSet();
  void close();  // fields and rows gone; field definitions stay
};

}  // namespace db
