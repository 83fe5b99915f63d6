#pragma once
// Statements of the data layer. A Query's result is fetched whole into its own row store
// (it is a DataSet), so grids, copies and navigation need no open cursor.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

enum class ParamType { Input, Output, InputOutput, Result };

class Param {
public:
  explicit Param(QString name = {}, FieldType type = FieldType::Unknown, ParamType kind = ParamType::Input)
      : fName(std::move(name)), fType(type), fKind(kind) {}

  const QString& name() const { return fName; }
  FieldType dataType() const { return fType; }
  void setDataType(FieldType t) { fType = t; }
  ParamType paramType() const { return fKind; }
  void setParamType(ParamType k) { fKind = k; }
  int size() const { return fSize; }
  void setSize(int s) { fSize = s; }

  bool isNull() const { return fValue.isNull(); }
  const QVariant& value() const { return fValue; }
  void setValue(const QVariant& v);  // Unknown type is taken from the value
  void clear() { fValue = QVariant(); }

  // Each setter also sets the data type, as the platform does.
  void setAsString(const QString& v);
  void setAsMemo(const QString& v);       // large text (blob sub_type text)
  void setAsInteger(int v);
  void setAsSmallInt(int v);
  void setAsLargeInt(qint64 v);
  void setAsFloat(double v);
  void setAsCurrency(Currency v);
  void setAsDateTime(const QDateTime& v);
  void setAsDate(const QDate& v);
  void setAsTime(const QTime& v);
  void setAsBoolean(bool v);
  void setAsBlob(const QByteArray& v);

  QString asString() const;
  int asInteger() const;
  qint64 asLargeInt() const;
  double asFloat() const;
  Currency asCurrency() const;
  QDateTime asDateTime() const;
  bool asBoolean() const;
  QByteArray asBytes() const;

private:
  QString fName;
  FieldType fType;
  ParamType fKind;
  int fSize = 0;
  QVariant fValue;
};

class Params {
public:
  int count() const { return int(fItems.size()); }
  Param& at(int i) { return *fItems[size_t(i)]; }
  const Param& at(int i) const { return *fItems[size_t(i)]; }
  Param* find(const QString& name);              // case-insensitive; null when none
  const Param* find(const QString& name) const;
  Param& byName(const QString& name);            // throws db::Error "Parameter 'X' not found"
  Param& add(const QString& name, FieldType type = FieldType::Unknown, ParamType kind = ParamType::Input);
  void clear() { fItems.clear(); }
  QStringList names() const;

private:
  std::vector<std::unique_ptr<Param>> fItems;
};

// Macro of a SQL text. "!name" inserts the value's text as it stands; "&name" inserts it by
// kind: Raw as it stands, String as a quoted literal ('' doubled), Identifier as a checked
// plain identifier, Integer/Float as a number.
struct Macro {
  enum class Kind { Raw, String, Identifier, Integer, Float };
  QString name;
  Kind kind = Kind::Raw;
  QVariant value;
  void setAsRaw(const QString& v) { kind = Kind::Raw; value = v; }
  void setAsString(const QString& v) { kind = Kind::String; value = v; }
  void setAsIdentifier(const QString& v) { kind = Kind::Identifier; value = v; }
  void setAsInteger(qint64 v) { kind = Kind::Integer; value = v; }
};

class Macros {
public:
  int count() const { return int(fItems.size()); }
  Macro& at(int i) { return fItems[size_t(i)]; }
  Macro* find(const QString& name);
  Macro& byName(const QString& name);  // throws db::Error "Macro 'X' not found"
  void clear() { fItems.clear(); }
  void sync(const QStringList& names);  // keeps values of names still present

private:
  std::vector<Macro> fItems;
};

class Query : public DataSet {
public:
  explicit Query(Connection* connection = nullptr, Transaction* transaction = nullptr);
  ~Query() override;

  void setConnection(Connection* c);
  Connection* connection() const { return fConnection; }
  // Null: each execution runs in a transaction of its own that is committed at once.
  void setTransaction(Transaction* t) { fTransaction = t; }
  Transaction* transaction() const { return fTransaction; }

  // SQL text. Changing it rebuilds the parameter list from the ":name" markers found outside
  // strings and comments (values are not kept) and the macro list ("!name", "&name").
  void setSql(const QString& text);
  void addSql(const QString& line);
  void clearSql();
  QString sql() const;          // lines joined with "\n"
  QStringList sqlLines() const { return fLines; }

  Params& params() { return fParams; }
  Param& paramByName(const QString& name) { return fParams.byName(name); }
  Param* findParam(const QString& name) { return fParams.find(name); }
  Macros& macros() { return fMacros; }
  Macro& macroByName(const QString& name) { return fMacros.byName(name); }

  // Per-query switches; unset ones follow the connection.
  void setMacroExpand(bool on);
  bool macroExpand() const;
  void setEscapeExpand(bool on);
  bool escapeExpand() const;
  // Off: ":name" markers are left alone and no parameter is made (scripts, PSQL bodies).
  void setParamCheck(bool on);
  bool paramCheck() const { return fParamCheck; }

  // Runs a statement that returns rows and fetches them all; closes first.
  void open();
  void open(const QString& sql);  // replaces the text (no parameter values), then opens
  // Runs a statement; does not close the current result. After "... RETURNING a, b" the
  // returned row is the query's result (one row); with the escape "{INTO :a, :b}" (escape
  // expansion on) the values also go into those parameters, created as outputs when missing.
  void execSql();
  void execSql(const QString& sql);  // closes, replaces the text (no parameter values), runs
  void close();                      // result gone; text, parameters and transaction stay
  int rowsAffected() const { return fRowsAffected; }

  // Text as sent to the server after macros and escapes ("?" for parameters); for tests.
  QString preparedSql() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  Connection* fConnection = nullptr;
  Transaction* fTransaction = nullptr;
  QStringList fLines;
  Params fParams;
  Macros fMacros;
  int fMacroExpand = -1;   // -1: connection's
  int fEscapeExpand = -1;
  bool fParamCheck = true;
  int fRowsAffected = 0;
};

// Stored procedure called by name. Parameters are described by the server at prepare
// (inputs, then outputs). execProc runs "EXECUTE PROCEDURE" and puts outputs into the
// output parameters; open runs a selectable procedure and fetches its rows.
class StoredProc : public DataSet {
public:
  explicit StoredProc(Connection* connection = nullptr, Transaction* transaction = nullptr);
  ~StoredProc() override;

  void setConnection(Connection* c);
  Connection* connection() const { return fConnection; }
  void setTransaction(Transaction* t) { fTransaction = t; }
  void setStoredProcName(const QString& name);  // clears the parameter list
  const QString& storedProcName() const { return fName; }

  void prepare();  // reads the parameter list from the server; done by execProc/open when needed
  Params& params() { return fParams; }
  Param& paramByName(const QString& name);  // prepares first when needed
  void execProc();
  void open();
  void close();

private:
  Connection* fConnection = nullptr;
  Transaction* fTransaction = nullptr;
  QString fName;
  Params fParams;
  bool fPrepared = false;
};

}  // namespace db
