/*
 * Builds and runs the SELECT on PELUNDRAS_LOGS from up to four optional filters. The setters
 * collect values without duplicates; Executar writes one condition per filter in use, joins them
 * with AND, and loads the result into the caller's table. Two small lambdas carry the repeated
 * work: one adds a condition with the right prefix, the other turns integers into bindable values.
 * Around Run stands a handler that reports a platform::Error through DoMsg and passes it on.
 */
#include "foundation/Loc.Tabelas.PelundrasLogs.h"

#include "foundation/SysUtils.h"

std::shared_ptr<iLocTabelasPelundrasLogs> TLocTabelasPelundrasLogs::New(const QString& aUser) {
  return std::make_shared<TLocTabelasPelundrasLogs>(aUser);
}

TLocTabelasPelundrasLogs::TLocTabelasPelundrasLogs(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasPelundrasLogs"), aUser) {}

iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::EvInterromper(TEvInterromper aValue) {
  FEvInterromper = std::move(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::EvMovimentacao(TEvMemo aValue) {
  FEvMovimentacao = std::move(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::SetAddCampoAtivo(bool aValue) {
  FAddCampoAtivo = aValue;
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::SetAddCampoIdSeq(bool aValue) {
  FAddCampoIdSeq = aValue;
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::SetAddFields(const QString& aValue) {
  FAddFields = aValue;
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::SetListaWhereCodigo(int aValue) {
  // Repeats are dropped here because each list entry later becomes its own bound parameter.
  if (!FListaWhereCodigo.contains(aValue)) FListaWhereCodigo.append(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::SetListaWhereCodPelundras(int aValue) {
  if (!FListaWhereCodPelundras.contains(aValue)) FListaWhereCodPelundras.append(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::SetListaWhereId(const QString& aValue) {
  // Ids are compared as exact text, so two spellings that differ in case both stay in the list.
  if (!FListaWhereId.contains(aValue)) FListaWhereId.append(aValue);
  return *this;
}
iLocTabelasPelundrasLogs& TLocTabelasPelundrasLogs::SetWhereTextoErroIsNotNull() {
  FWhereTextoErroIsNotNull = true;
  return *this;
}

void TLocTabelasPelundrasLogs::Executar(std::shared_ptr<iQuarDataSet>& aDataSet) {
  static const QStringList kColumns{
      QStringLiteral("CODIGO"),     QStringLiteral("COD_PELUNDRAS"), QStringLiteral("ID"),
      QStringLiteral("TEXTO"),      QStringLiteral("TEXTO_ERRO"),    QStringLiteral("USUARIO"),
      QStringLiteral("TIPO"),       QStringLiteral("TOTAIS"),        QStringLiteral("LIDO"),
      QStringLiteral("RET_POSITIVO"), QStringLiteral("COD_USUARIO"), QStringLiteral("DATA_INC"),
  };
  // The first condition goes in bare and later ones get "AND " in front, so callers of the lambda
  // need not know their position. With a code filter and an id filter, the lines read CODIGO IN
  // (...) and then AND ... ID IN (...).
  auto condition = [&](const QString& aText) {
    FSqlWhere << (FSqlWhere.isEmpty() ? QString() : QStringLiteral("AND ")) + aText;
  };
  // BindList is given a QVariantList, so the integer lists need this conversion; their order is
  // kept.
  auto ints = [](const QList<int>& aList) {
    QVariantList values;
    for (int v : aList) values << v;
    return values;
  };
  try {
    // The lambda captures by reference, which lets it set the caller's aDataSet and use the two
    // helpers above.
    Run(QStringLiteral("Executar"), [&] {
      FSqlTemp.clear();
      FSqlTemp << QStringLiteral("SELECT ");
      // The trailing commas of these two columns rely on a field list coming next, which both
      // branches below provide.
      if (FAddCampoAtivo) FSqlTemp << QStringLiteral("CAST(0 AS INTEGER) AS ATIVO,");
      if (FAddCampoIdSeq) FSqlTemp << QStringLiteral("ROW_NUMBER() OVER (PARTITION BY 0) AS ID_SEQ,");
      if (!FAddFields.isEmpty()) {
        // Checked first because the list is spliced into the SQL as text, unlike the filter
        // values, which are bound.
        LocTabelas::CheckFieldList(FAddFields);
        FSqlTemp << FAddFields;
      } else {
        FSqlTemp << LocTabelas::ColumnLines(QStringLiteral("PELUNDRAS_LOGS"), kColumns);
      }
      FSqlTemp << QStringLiteral("FROM PELUNDRAS_LOGS");
      // An empty list is skipped altogether, since IN () with nothing inside is not valid standard
      // SQL. With no filter at all, FSqlWhere gains nothing and no WHERE is written on its
      // account.
      if (!FListaWhereCodigo.isEmpty())
        condition(QStringLiteral("PELUNDRAS_LOGS.CODIGO IN (") + BindList(QStringLiteral("CODIGO"), ints(FListaWhereCodigo)) +
                  QLatin1Char(')'));
      if (!FListaWhereCodPelundras.isEmpty())
        condition(QStringLiteral("PELUNDRAS_LOGS.COD_PELUNDRAS IN (") +
                  BindList(QStringLiteral("COD_PELUNDRAS"), ints(FListaWhereCodPelundras)) + QLatin1Char(')'));
      if (!FListaWhereId.isEmpty()) {
        QVariantList ids;
        for (const QString& id : FListaWhereId) ids << id;
        // Ids are bound like the numbers, so quotes inside an id do not alter the statement.
        condition(QStringLiteral("PELUNDRAS_LOGS.ID IN (") + BindList(QStringLiteral("ID"), ids) + QLatin1Char(')'));
      }
      // Needs no parameter, as the condition compares with no value.
      if (FWhereTextoErroIsNotNull) condition(QStringLiteral("PELUNDRAS_LOGS.TEXTO_ERRO IS NOT NULL"));
      if (!FSqlWhere.isEmpty()) FSqlTemp << QStringLiteral("WHERE ") + SysUtils::Trim(LocTabelas::JoinLines(FSqlWhere));
      FSql = SysUtils::Trim(LocTabelas::JoinLines(FSqlTemp));
      // Comes after the SQL is finished: a field list or binding that raises does so before the
      // caller's table is prepared.
      PrepararDataSet(aDataSet);
      AbrirDAO();
      AbrirSelect(FSql, *aDataSet);
    });
  } catch (const platform::Error& e) {
    // Handles platform::Error alone; an exception of an unrelated type leaves Executar without
    // this message.
    DoMsg(tpErro, e.message());
    // A bare throw passes on the same exception object, so the caller receives its original type
    // and text.
    throw;
  }
}
