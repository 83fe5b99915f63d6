/*
 * Builds and runs the SELECT on PELUNDRAS. The setters only store choices; Executar turns them
 * into SQL lines, joins these into FSql, and then prepares the caller's table, opens the data
 * access and loads the rows. The whole sequence runs inside Run, which receives the operation
 * name. Status values travel as bound parameters, whereas column names become part of the SQL
 * text.
 */
#include "foundation/Loc.Tabelas.Pelundras.h"

#include "foundation/SysUtils.h"

std::shared_ptr<iLocTabelasPelundras> TLocTabelasPelundras::New(const QString& aUser) {
  return std::make_shared<TLocTabelasPelundras>(aUser);
}

TLocTabelasPelundras::TLocTabelasPelundras(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasPelundras"), aUser) {}

iLocTabelasPelundras& TLocTabelasPelundras::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iLocTabelasPelundras& TLocTabelasPelundras::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iLocTabelasPelundras& TLocTabelasPelundras::SetAddCampoAtivo(bool aValue) {
  FAddCampoAtivo = aValue;
  return *this;
}
iLocTabelasPelundras& TLocTabelasPelundras::SetAddCampoIdSeq(bool aValue) {
  FAddCampoIdSeq = aValue;
  return *this;
}
iLocTabelasPelundras& TLocTabelasPelundras::SetAddFields(const QString& aValue) {
  FAddFields = aValue;
  return *this;
}
iLocTabelasPelundras& TLocTabelasPelundras::SetListaStatus(int aValue) {
  // One parameter is bound per entry, so dropping repeats keeps the IN list short; order of first
  // use is kept.
  if (!FListaStatus.contains(aValue)) FListaStatus.append(aValue);
  return *this;
}

void TLocTabelasPelundras::Executar(std::shared_ptr<iQuarDataSet>& aDataSet) {
  // Default columns, used when FAddFields is empty. Being static, the list is built once, on the
  // first call.
  static const QStringList kColumns{
      QStringLiteral("CODIGO"),        QStringLiteral("TIPO"),
      QStringLiteral("ID"),            QStringLiteral("NRO_LOTE"),
      QStringLiteral("STATUS"),        QStringLiteral("COD_USUARIO"),
      QStringLiteral("DATA_INC"),      QStringLiteral("COD_DADOS"),
      QStringLiteral("CAMINHO"),       QStringLiteral("CAMINHO_JSON"),
      QStringLiteral("COD_INTIMACAO"), QStringLiteral("SISTEMA_JUDICIARIO"),
      QStringLiteral("COD_DOC"),       QStringLiteral("TRIBUNAL"),
      QStringLiteral("COD_INTERCOMUNICACAO"), QStringLiteral("COD_CITACAO"),
  };
  Run(QStringLiteral("Executar"), [&] {
    FSqlTemp.clear();
    FSqlTemp << QStringLiteral("SELECT");
    // Both optional columns end with a comma, so they have to stand before the field list that
    // follows in either branch.
    if (FAddCampoAtivo) FSqlTemp << QStringLiteral("CAST(0 AS INTEGER) AS ATIVO,");
    if (FAddCampoIdSeq) FSqlTemp << QStringLiteral("ROW_NUMBER() OVER (PARTITION BY 0) AS ID_SEQ,");
    if (!FAddFields.isEmpty()) {
      // The caller's list goes into the statement as text and cannot be bound, hence the check
      // before it is added.
      LocTabelas::CheckFieldList(FAddFields);
      FSqlTemp << FAddFields;
    } else {
      FSqlTemp << LocTabelas::ColumnLines(QStringLiteral("PELUNDRAS"), kColumns);
    }
    FSqlTemp << QStringLiteral("FROM PELUNDRAS");
    if (!FListaStatus.isEmpty()) {
      QVariantList values;
      for (int status : FListaStatus) values << status;
      // One bound parameter per status.
      FWhereStatus = BindList(QStringLiteral("STATUS"), values);
      // Statuses 1 and 3 give PELUNDRAS.STATUS IN (...) with two markers inside the brackets. The
      // AND prefix is for a condition that is not the first in the list.
      FSqlWhere << (FSqlWhere.isEmpty() ? QString() : QStringLiteral("AND ")) + QStringLiteral("PELUNDRAS.STATUS IN (") +
                       FWhereStatus + QLatin1Char(')');
    }
    if (!FSqlWhere.isEmpty()) FSqlTemp << QStringLiteral("WHERE ") + SysUtils::Trim(LocTabelas::JoinLines(FSqlWhere));
    FSql = SysUtils::Trim(LocTabelas::JoinLines(FSqlTemp));
    // The statement is complete before the table is touched, so an exception while building it
    // leaves the caller's variable as it was.
    PrepararDataSet(aDataSet);
    AbrirDAO();
    AbrirSelect(FSql, *aDataSet);
  });
}
