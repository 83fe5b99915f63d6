/*
 * Defines the entity base's defaults here, where TTableName is a complete type.
 */
#include "foundation/Quarlink.DataBase.DAO.Base.h"

#include "foundation/Quarlink.DataBase.DAO.Attributes.h"

TTable::~TTable() = default;

std::vector<TTableName> TTable::TableAttributes() const { return {}; }
