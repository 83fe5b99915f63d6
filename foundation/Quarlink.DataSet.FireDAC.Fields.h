#pragma once
// Typed accessor of one named field of a data set or one named parameter of a query or
// stored procedure. It keeps only the name and a weak reference to the data set: every read
// or write looks the field (or parameter) up at that moment, and fails cleanly once the
// data set is gone.
#include "foundation/Quarlink.DataSet.Types.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Types.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <memory>

class iQuarFields {
public:
  virtual ~iQuarFields() = default;

  virtual void _SetString(const QString& aValue) = 0;
  virtual void _SetInteger(int aValue) = 0;
  virtual void _SetCurrency(db::Currency aValue) = 0;
  virtual void _SetFloat(double aValue) = 0;
  virtual void _SetDateTime(const QDateTime& aValue) = 0;
  virtual void _SetBoolean(bool aValue) = 0;
  virtual void _SetVariant(const QVariant& aValue) = 0;
  virtual void _SetFromFile(const QString& aFileName) = 0;
  virtual void _SetToFile(const QString& aFileName) = 0;
  virtual void _SetFromStream(QIODevice& aStream) = 0;
  virtual void _SetToStream(QIODevice& aStream) = 0;
  virtual void Clear() = 0;
  virtual bool IsNull() = 0;
  virtual iQuarFields& _SetFieldName(const QString& aFieldName) = 0;
  virtual iQuarFields& _SetFieldIndex(int aFieldIndex) = 0;
  virtual void _SetDisplayFormat(const QString& aValue) = 0;
  virtual QString _GetString() = 0;
  virtual int _GetInteger() = 0;
  virtual db::Currency _GetCurrency() = 0;
  virtual double _GetFloat() = 0;
  virtual QDateTime _GetDateTime() = 0;
  virtual bool _GetBoolean() = 0;
  virtual QVariant _GetVariant() = 0;
  virtual QString _GetDisplayFormat() = 0;
};

class TFieldsFireDAC final : public iQuarFields {
public:
  // aDataSet: a memory table, a db::Query or a db::StoredProc (kind Param needs one of the latter).
  static std::shared_ptr<iQuarFields> New(TTypeFields aFieldType, std::weak_ptr<db::DataSet> aDataSet);
  TFieldsFireDAC(TTypeFields aFieldType, std::weak_ptr<db::DataSet> aDataSet);

  void _SetString(const QString& aValue) override;
  void _SetInteger(int aValue) override;
  void _SetCurrency(db::Currency aValue) override;
  void _SetFloat(double aValue) override;
  void _SetDateTime(const QDateTime& aValue) override;
  void _SetBoolean(bool aValue) override;
  void _SetVariant(const QVariant& aValue) override;
  void _SetFromFile(const QString& aFileName) override;
  void _SetToFile(const QString& aFileName) override;
  void _SetFromStream(QIODevice& aStream) override;
  void _SetToStream(QIODevice& aStream) override;
  void Clear() override;
  bool IsNull() override;
  iQuarFields& _SetFieldName(const QString& aFieldName) override;
  iQuarFields& _SetFieldIndex(int aFieldIndex) override;
  void _SetDisplayFormat(const QString& aValue) override;
  QString _GetString() override;
  int _GetInteger() override;
  db::Currency _GetCurrency() override;
  double _GetFloat() override;
  QDateTime _GetDateTime() override;
  bool _GetBoolean() override;
  QVariant _GetVariant() override;
  QString _GetDisplayFormat() override;

private:
  std::shared_ptr<db::DataSet> Lock() const;  // throws when the data set is gone
  db::Param& ParamOf(db::DataSet& aDataSet) const;

  TTypeFields FFieldType;
  QString FFieldName;
  int FFieldIndex = 0;
  std::weak_ptr<db::DataSet> FDataSet;
};
