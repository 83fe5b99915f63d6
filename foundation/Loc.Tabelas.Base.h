#pragma once
// What every table locator shares: the program comment line of the SELECT builders, the check
// of a caller's column list, the join of the SELECT lines, the bound values of a run and the
// open-and-copy step through a data access object for the locator's user.
#include "foundation/Quarlink.DataBase.DAO.h"
#include "foundation/Quarlink.DataSet.FireDAC.h"
#include "foundation/Routine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace LocTabelas {

// "/* " + program file name (without folder) + " : " + aClassName + " */".
QString ComentarioPrograma(const QString& aClassName);

// A caller's column list is taken only as a comma-separated list of plain columns: "*",
// "COL", "T.COL", "T.*", each optionally followed by "[AS] ALIAS". Anything else (text
// constants, expressions, comments, statement words) raises platform::Error naming the list.
void CheckFieldList(const QString& aFields);

// One line per column, each qualified "aTable." and followed by "," but the last.
QStringList ColumnLines(const QString& aTable, const QStringList& aColumns);

// The SELECT lines as one text: every line break becomes one space.
QString JoinLines(const QStringList& aLines);

}  // namespace LocTabelas

// Frame of a locator: user, message, callbacks (TRoutineFrame), the data access object of the
// last run and the values bound to the SELECT under construction.
class TLocTabelasFrame : protected TRoutineFrame {
public:
  // The SELECT of the last run (for inspection; not part of the locator interfaces).
  const QString& Sql() const { return FSqlUltimo; }

protected:
  TLocTabelasFrame(const QString& aClassName, const QString& aUser) : TRoutineFrame(aClassName, aUser) {}

  // Message step of the reporting locators: EvMsg, EvMsgServico (class name, lot 0), then the
  // trimmed text is added to FMsg below a line of 79 "-" when FMsg already holds one.
  void DoMsgAcumulado(TTipoMsg aTipoMsg, const QString& aText);

  // A new table for the caller when the variable holds none.
  static void PrepararDataSet(std::shared_ptr<iQuarDataSet>& aDataSet);
  // FDAO := a data access object for FUser (privileged account when FUser is empty).
  void AbrirDAO();
  // A parameter marker for aValue (":" + aPrefix + index); the value is bound at AbrirSelect.
  QString Bind(const QString& aPrefix, const QVariant& aValue);
  // A comma-separated list of markers, one per value.
  QString BindList(const QString& aPrefix, const QVariantList& aValues);
  // Opens aSql (FDAO must be open) with the bound values and copies its rows into aDataSet.
  void AbrirSelect(const QString& aSql, iQuarDataSet& aDataSet);

  std::shared_ptr<iQuarDAO> FDAO;
  QStringList FSqlTemp;

private:
  struct TBind {
    QString name;
    QVariant value;
  };
  QList<TBind> FBinds;
  QString FSqlUltimo;
};
