/*
 * Writes entities to the database by building INSERT, UPDATE and DELETE text from their mapping.
 * Each write clears the one query this object holds, adds the text line by line, binds the
 * parameters once the text is complete and then executes. Unassigned properties stay out of the
 * text, while assigned nulls are treated differently by each statement. Reads, free SQL and
 * transaction calls go to the same query, so a write discards the text and result left by an
 * earlier call.
 */
#include "foundation/Quarlink.DataBase.DAO.h"

#include "foundation/Quarlink.DataBase.Factory.h"
#include "foundation/SysUtils.h"

#include <QBuffer>
#include <limits>

namespace {

// A property that is no Nullable counts as assigned and null.
bool hasValue(const TProperty& aProperty) { return aProperty.Value ? aProperty.Value->GetHasValue() : true; }
bool isNullValue(const TProperty& aProperty) { return aProperty.Value ? aProperty.Value->GetIsNull() : true; }

[[noreturn]] void unsupported(const QString& aName, const QString& aType) {
  throw platform::Error(QStringLiteral("O campo %1 tem um valor de tipo não suportado (%2).").arg(aName, aType));
}

// A variant of a kind the parameters take; any other kind is refused.
void bindVariant(db::Param& aParam, const QString& aName, const QVariant& aValue) {
  if (!aValue.isValid() || aValue.isNull()) {
    aParam.clear();
    return;
  }
  const int type = aValue.typeId();
  // Tested ahead of the switch because the id of a custom type is not a compile-time constant and
  // cannot be a case label.
  if (type == qMetaTypeId<db::Currency>()) return aParam.setAsCurrency(aValue.value<db::Currency>());
  switch (type) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return aParam.setAsInteger(aValue.toInt());
    // Unsigned 32-bit values take the 64-bit path, since 4294967295 would not fit a signed 32-bit
    // integer.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long: return aParam.setAsLargeInt(aValue.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
      // 9223372036854775807 is the largest value that passes; one more would turn negative in the
      // signed conversion, so it is refused.
      if (aValue.toULongLong() > quint64(std::numeric_limits<qint64>::max())) unsupported(aName, QStringLiteral("ULongLong"));
      return aParam.setAsLargeInt(aValue.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return aParam.setAsFloat(aValue.toDouble());
    case QMetaType::QString: return aParam.setAsString(aValue.toString());
    case QMetaType::Bool: return aParam.setAsBoolean(aValue.toBool());
    case QMetaType::QByteArray: return aParam.setAsBlob(aValue.toByteArray());
    case QMetaType::QDateTime: return aParam.setAsDateTime(aValue.toDateTime());
    case QMetaType::QDate: return aParam.setAsDate(aValue.toDate());
    case QMetaType::QTime: return aParam.setAsTime(aValue.toTime());
    default: unsupported(aName, QString::fromLatin1(aValue.typeName()));
  }
}

}  // namespace

std::shared_ptr<iQuarDAO> TQuarDAO::New() { return std::make_shared<TQuarDAO>(TQuarlink::New()->Query()); }

std::shared_ptr<iQuarDAO> TQuarDAO::New(TTypeConnection aTpConnection) {
  return std::make_shared<TQuarDAO>(TQuarlink::New(aTpConnection)->Query());
}

std::shared_ptr<iQuarDAO> TQuarDAO::New(const QString& aUser) {
  return std::make_shared<TQuarDAO>(TQuarlink::New(aUser)->Query());
}

std::shared_ptr<iQuarDAO> TQuarDAO::NewOn(std::shared_ptr<iQuarlink> aConnection) {
  return std::make_shared<TQuarDAO>(TQuarlinkFireDACQuery::New(std::move(aConnection)));
}

// Refusing a null query here lets the other methods use FQuery without testing it.
TQuarDAO::TQuarDAO(std::shared_ptr<iQuarQuery> aQuery) : FQuery(std::move(aQuery)) {
  if (!FQuery) throw platform::Error(QStringLiteral("No query given to the data access object"));
}

// The text must be emptied as well as the result closed, because the builders only append lines.
iQuarDAO& TQuarDAO::CloseQuery() {
  FQuery->Close();
  FQuery->SQL()->Clear();
  return *this;
}

std::shared_ptr<iQuarQuery> TQuarDAO::Query() { return FQuery; }

// Chooses the setter by the holder's declared kind. Callers deal with null beforehand: a null
// Nullable<int> still carries 0, which would be bound as a real 0. The parameter is looked up by
// name, so the text must already contain it.
void TQuarDAO::BindParam(const TProperty& aProperty, const QString& aParamName) {
  if (!aProperty.Value) return;  // not a Nullable: never bound (it counts as null)
  const iNullable& value = *aProperty.Value;
  db::Param& param = FQuery->Query().paramByName(aParamName);
  const QVariant v = value.VariantValue();
  switch (value.Kind()) {
    case TNullableKind::Integer: param.setAsInteger(v.toInt()); break;
    case TNullableKind::LargeInt: param.setAsLargeInt(v.toLongLong()); break;
    case TNullableKind::Float: param.setAsFloat(v.toDouble()); break;
    case TNullableKind::Currency: param.setAsCurrency(v.value<db::Currency>()); break;
    case TNullableKind::DateTime: param.setAsDateTime(v.toDateTime()); break;
    case TNullableKind::String: param.setAsString(v.toString()); break;
    case TNullableKind::Boolean: param.setAsBoolean(v.toBool()); break;
    case TNullableKind::Bytes: param.setAsBlob(v.toByteArray()); break;
    case TNullableKind::Stream: {
      const std::shared_ptr<QIODevice> stream = value.StreamValue();
      // A holder can be assigned an empty pointer without being marked null; the parameter is then
      // cleared.
      if (!stream) {
        param.clear();
        break;
      }
      FQuery->ParamByName(aParamName)->_SetFromStream(*stream);
      break;
    }
    case TNullableKind::Variant: bindVariant(param, aProperty.Name, v); break;
    default: unsupported(aProperty.Name, value.TypeName());
  }
}

// Builds the text and returns the names that received a placeholder, leaving the binding to the
// caller. With CODIGO as auto-increment, NOME assigned and IDADE null, the second line is "(NOME)
// VALUES (:NOME)" and the result holds NOME alone.
QStringList TQuarDAO::BuildInsert(TFieldsAnoni& aMapping) {
  CloseQuery();
  auto sql = FQuery->SQL();
  sql->Add(QStringLiteral("INSERT INTO ") + aMapping.TableName);
  // Kept in a member because InsertReturning needs the name for its last line.
  AutoInc = aMapping.AutoInc;
  QString columns;
  QString values;
  QStringList bound;
  for (const TProperty& property : aMapping.TipoRtti) {
    const QString& name = property.Name;
    if (aMapping.Ignored.contains(name)) continue;
    const bool assigned = hasValue(property);
    // A null column is left out instead of being written, so the server applies the column's
    // default.
    if (assigned && !isNullValue(property) && name != aMapping.AutoInc) {
      columns += aMapping.Sep + name;
      values += aMapping.Sep + QStringLiteral(":") + name;
      // The separator is empty for the first column and a comma from then on, which avoids a
      // leading comma.
      aMapping.Sep = QStringLiteral(",");
      bound.append(name);
    } else if (!assigned && aMapping.NotNull.contains(name) && name != aMapping.AutoInc) {
      throw platform::Error(QStringLiteral("Campo %1 é obrigatório.").arg(name));
    }
  }
  sql->Add(QStringLiteral("(") + columns + QStringLiteral(") VALUES (") + values + QStringLiteral(")"));
  return bound;
}

void TQuarDAO::GetInsert(TFieldsAnoni& aMapping) {
  const QStringList bound = BuildInsert(aMapping);
  for (const TProperty& property : aMapping.TipoRtti)
    if (bound.contains(property.Name)) BindParam(property, property.Name);
}

// Binds for the two UPDATE forms, whose SET list also names null properties. The skip test must
// match the one used to build that list, or a placeholder would stay unbound or a name would not
// be found.
void TQuarDAO::BindAssigned(const TFieldsAnoni& aMapping) {
  for (const TProperty& property : aMapping.TipoRtti) {
    if (aMapping.Ignored.contains(property.Name) || !hasValue(property)) continue;
    // Covers properties without a holder too, which BindParam would leave untouched.
    if (isNullValue(property)) FQuery->ParamByName(property.Name)->Clear();
    else BindParam(property, property.Name);
  }
}

int TQuarDAO::Insert(const TTable& aTable) {
  return ReadMapping(aTable, [&](TFieldsAnoni& aMapping) {
    GetInsert(aMapping);
    FQuery->ExecSQL();
    return FQuery->RowsAffected();
  });
}

int TQuarDAO::InsertReturning(const TTable& aTable) {
  return ReadMapping(aTable, [&](TFieldsAnoni& aMapping) {
    // Parameters are bound after the last line: changing the text drops bound values.
    const QStringList bound = BuildInsert(aMapping);
    // The entity needs an auto-increment property, whose name completes this line.
    FQuery->SQL()->Add(QStringLiteral("RETURNING ") + AutoInc);
    for (const TProperty& property : aMapping.TipoRtti)
      if (bound.contains(property.Name)) BindParam(property, property.Name);
    // RETURNING makes the insert yield a row, so it is opened like a SELECT; the method returns
    // the generated key, not a row count.
    FQuery->Open();
    return FQuery->FieldByName(AutoInc)->_GetInteger();
  });
}

// Writes the assigned columns of the row selected by the primary key. The key appears both in SET
// and in WHERE under one parameter name, so a single binding serves both and the key is rewritten
// with its own value.
int TQuarDAO::Update(const TTable& aTable) {
  return ReadMapping(aTable, [&](TFieldsAnoni& aMapping) {
    CloseQuery();
    auto sql = FQuery->SQL();
    sql->Add(QStringLiteral("UPDATE ") + aMapping.TableName);
    sql->Add(QStringLiteral(" SET "));
    aMapping.Sep.clear();
    for (const TProperty& property : aMapping.TipoRtti) {
      const QString& name = property.Name;
      if (aMapping.Ignored.contains(name)) continue;
      // An unassigned column keeps its stored value, but an unassigned key would leave the WHERE
      // without its value, so it is refused.
      if (!hasValue(property)) {
        if (aMapping.PKs.contains(name))
          throw platform::Error(QStringLiteral("Informe a(s) chave(s) primária(s) para atualizar o registro"));
        continue;
      }
      if (isNullValue(property) && aMapping.NotNull.contains(name))
        throw platform::Error(QStringLiteral("O campo %1 não pode ser nulo.").arg(name));
      sql->Add(aMapping.Sep + name + QStringLiteral("= :") + name);
      aMapping.Sep = QStringLiteral(",");
    }
    sql->Add(QStringLiteral("WHERE "));
    // Reset, or the first key would follow WHERE with the comma left over from SET. Keys EMPRESA
    // and CODIGO give "EMPRESA= :EMPRESA" and " AND CODIGO= :CODIGO".
    aMapping.Sep.clear();
    for (const QString& key : aMapping.PKs) {
      sql->Add(aMapping.Sep + key + QStringLiteral("= :") + key);
      aMapping.Sep = QStringLiteral(" AND ");
    }
    BindAssigned(aMapping);
    FQuery->ExecSQL();
    return FQuery->RowsAffected();
  });
}

int TQuarDAO::UpdateWhere(const TTable& aTable, const QString& aCondition) {
  // A blank condition is refused before the query is touched.
  if (SysUtils::Trim(aCondition).isEmpty())
    throw platform::Error(QStringLiteral("Informe os parâmetros para atualização."));
  return ReadMapping(aTable, [&](TFieldsAnoni& aMapping) {
    CloseQuery();
    auto sql = FQuery->SQL();
    sql->Add(QStringLiteral("UPDATE ") + aMapping.TableName);
    sql->Add(QStringLiteral("SET "));
    aMapping.Sep.clear();
    for (const TProperty& property : aMapping.TipoRtti) {
      const QString& name = property.Name;
      // Unlike Update, an unassigned key is no error here, because the condition selects the rows.
      if (aMapping.Ignored.contains(name) || !hasValue(property)) continue;
      if (isNullValue(property) && aMapping.NotNull.contains(name))
        throw platform::Error(QStringLiteral("O campo %1 não pode ser nulo.").arg(name));
      sql->Add(aMapping.Sep + name + QStringLiteral("= :") + name);
      aMapping.Sep = QStringLiteral(",");
    }
    // The condition enters the text as given. A placeholder in it receives a value only if it
    // bears the name of an assigned property that is not ignored, and then shares the value
    // written by SET.
    sql->Add(QStringLiteral("WHERE ") + aCondition);
    BindAssigned(aMapping);
    FQuery->ExecSQL();
    return FQuery->RowsAffected();
  });
}

// Matches on all assigned properties that are not ignored, not just the key: CODIGO 5 with NOME
// set to null deletes where CODIGO = 5 and NOME IS NULL. Each further assigned property narrows
// the match.
int TQuarDAO::Delete(const TTable& aTable) {
  return ReadMapping(aTable, [&](TFieldsAnoni& aMapping) {
    CloseQuery();
    auto sql = FQuery->SQL();
    sql->Add(QStringLiteral("DELETE FROM ") + aMapping.TableName + QStringLiteral(" "));
    sql->Add(QStringLiteral("WHERE "));
    aMapping.Sep.clear();
    int conditions = 0;
    for (const TProperty& property : aMapping.TipoRtti) {
      const QString& name = property.Name;
      if (aMapping.Ignored.contains(name) || !hasValue(property)) continue;
      // In SQL a comparison "= NULL" is never true, so null needs its own form, which has no
      // parameter.
      if (isNullValue(property)) sql->Add(aMapping.Sep + name + QStringLiteral(" IS NULL "));
      else sql->Add(aMapping.Sep + name + QStringLiteral(" = :") + name);
      aMapping.Sep = QStringLiteral(" AND ");
      ++conditions;
    }
    // Never a delete without a condition: it would be refused by the server at best.
    if (conditions == 0) throw platform::Error(QStringLiteral("Informe ao menos um campo para excluir o registro."));
    // Null properties are skipped because no placeholder was written for them.
    for (const TProperty& property : aMapping.TipoRtti)
      if (!aMapping.Ignored.contains(property.Name) && hasValue(property) && !isNullValue(property))
        BindParam(property, property.Name);
    FQuery->ExecSQL();
    return FQuery->RowsAffected();
  });
}

// Runs the text already in the query. The returned object is the shared query itself, so the next
// write through this object closes its rows.
std::shared_ptr<iQuarQuery> TQuarDAO::Open() {
  FQuery->Open();
  return FQuery;
}

std::shared_ptr<iQuarQuery> TQuarDAO::Open(const QString& aSQL) {
  FQuery->Open(aSQL);
  return FQuery;
}

QString TQuarDAO::Open(const QString& aSQL, const QString& aField) { return FQuery->Open(aSQL, aField); }

int TQuarDAO::ExecSQL() { return FQuery->ExecSQL().RowsAffected(); }

int TQuarDAO::ExecSQL(const QString& aSQL) { return FQuery->ExecSQL(aSQL).RowsAffected(); }

bool TQuarDAO::InTransaction() { return FQuery->Active(); }

// The write methods above do not call these; a caller that needs several writes to stand or fall
// together must bracket them itself.
iQuarDAO& TQuarDAO::StartTransaction() {
  FQuery->StartTransaction();
  return *this;
}

iQuarDAO& TQuarDAO::Commit() {
  FQuery->Commit();
  return *this;
}

iQuarDAO& TQuarDAO::RollBack() {
  FQuery->RollBack();
  return *this;
}
