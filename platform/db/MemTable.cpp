/*
 * Opens an empty in-memory table from the field definitions, and empties or closes it through
 * inherited operations.
 */
#include "platform/db/MemTable.h"

namespace db {

void MemTable::createDataSet() {
  if (fieldDefs().isEmpty()) throw Error(QStringLiteral("Cannot create a dataset without field definitions"));
  openWithStructure(fieldDefs());
  finishFetch();
}

void MemTable::emptyDataSet() { emptyRows(); }

void MemTable::close() { closeData(); }

}  // namespace db
