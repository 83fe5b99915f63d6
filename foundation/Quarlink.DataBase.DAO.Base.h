#pragma once
// Entities written by the data access object. C++ has no run-time description of a class's
// properties, so an entity describes itself: its table attribute and its ordered list of
// properties, each with its attributes and a Nullable value holder.
#include "platform/db/Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <memory>
#include <type_traits>
#include <vector>

class TTableName;
class TFields;

// Kinds of value a Nullable can hold.
enum class TNullableKind { Integer, LargeInt, Float, Currency, DateTime, String, Boolean, Bytes, Stream, Variant };

// The three operations the data access object asks of a mapped property.
class iNullable {
public:
  virtual ~iNullable() = default;
  virtual bool GetHasValue() const = 0;  // a value (or null) was assigned
  virtual bool GetIsNull() const = 0;    // the value assigned is null
  virtual TNullableKind Kind() const = 0;
  virtual QString TypeName() const = 0;  // "Nullable<System.TDateTime>", ...
  virtual QVariant VariantValue() const = 0;  // the value (not for streams)
  virtual std::shared_ptr<QIODevice> StreamValue() const { return nullptr; }
};

template <typename T>
struct TNullableTraits;
template <> struct TNullableTraits<int> {
  static constexpr TNullableKind kind = TNullableKind::Integer;
  static QString name() { return QStringLiteral("Nullable<Integer>"); }
};
template <> struct TNullableTraits<qint64> {
  static constexpr TNullableKind kind = TNullableKind::LargeInt;
  static QString name() { return QStringLiteral("Nullable<Int64>"); }
};
template <> struct TNullableTraits<double> {
  static constexpr TNullableKind kind = TNullableKind::Float;
  static QString name() { return QStringLiteral("Nullable<Double>"); }
};
template <> struct TNullableTraits<db::Currency> {
  static constexpr TNullableKind kind = TNullableKind::Currency;
  static QString name() { return QStringLiteral("Nullable<Currency>"); }
};
template <> struct TNullableTraits<QDateTime> {
  static constexpr TNullableKind kind = TNullableKind::DateTime;
  static QString name() { return QStringLiteral("Nullable<System.TDateTime>"); }
};
template <> struct TNullableTraits<QString> {
  static constexpr TNullableKind kind = TNullableKind::String;
  static QString name() { return QStringLiteral("Nullable<String>"); }
};
template <> struct TNullableTraits<bool> {
  static constexpr TNullableKind kind = TNullableKind::Boolean;
  static QString name() { return QStringLiteral("Nullable<Boolean>"); }
};
template <> struct TNullableTraits<QByteArray> {
  static constexpr TNullableKind kind = TNullableKind::Bytes;
  static QString name() { return QStringLiteral("Nullable<Bytes>"); }
};
template <> struct TNullableTraits<std::shared_ptr<QIODevice>> {
  static constexpr TNullableKind kind = TNullableKind::Stream;
  static QString name() { return QStringLiteral("Nullable<Stream>"); }
};
template <> struct TNullableTraits<QVariant> {
  static constexpr TNullableKind kind = TNullableKind::Variant;
  static QString name() { return QStringLiteral("Nullable<Variant>"); }
};

// A value that is unassigned, assigned a value, or assigned null.
template <typename T>
class Nullable final : public iNullable {
public:
  Nullable() = default;
  Nullable(const T& aValue) : FValue(aValue), FHasValue(true) {}  // assigned from plain values

  Nullable& operator=(const T& aValue) {
    FValue = aValue;
    FHasValue = true;
    FIsNull = false;
    return *this;
  }
  void SetNull() {
    FValue = T{};
    FHasValue = true;
    FIsNull = true;
  }
  void Clear() {  // back to unassigned
    FValue = T{};
    FHasValue = false;
    FIsNull = false;
  }

  const T& GetValue() const { return FValue; }
  bool GetHasValue() const override { return FHasValue; }
  bool GetIsNull() const override { return FIsNull; }
  TNullableKind Kind() const override { return TNullableTraits<T>::kind; }
  QString TypeName() const override { return TNullableTraits<T>::name(); }
  QVariant VariantValue() const override {
    if constexpr (std::is_same_v<T, std::shared_ptr<QIODevice>>) return {};
    else if constexpr (std::is_same_v<T, QVariant>) return FValue;
    else return QVariant::fromValue(FValue);
  }
  std::shared_ptr<QIODevice> StreamValue() const override {
    if constexpr (std::is_same_v<T, std::shared_ptr<QIODevice>>) return FValue;
    else return nullptr;
  }

private:
  T FValue{};
  bool FHasValue = false;
  bool FIsNull = false;
};

// One property of an entity: its name (the column and parameter name), its value holder
// (null: a property that is not a Nullable, which counts as assigned and null) and its
// attributes.
struct TProperty {
  QString Name;
  const iNullable* Value = nullptr;
  std::vector<std::shared_ptr<const TFields>> Attributes;
};

// Base class of every entity.
class TTable {
public:
  virtual ~TTable();
  // Class attributes; the first gives the table name (none: empty name).
  virtual std::vector<TTableName> TableAttributes() const;
  // The properties in declaration order, built from this object at each call.
  virtual std::vector<TProperty> Properties() const = 0;
};
