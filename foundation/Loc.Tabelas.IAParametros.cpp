/*
 * Reads the rows of IA_PARAMETROS with a code above 0 into the caller's table. There is no filter
 * to set and nothing to bind: only the user and the callbacks can be chosen before Executar.
 */
#include "foundation/Loc.Tabelas.IAParametros.h"

std::shared_ptr<iLocTabelasIAParametros> TLocTabelasIAParametros::New(const QString& aUser) {
  return std::make_shared<TLocTabelasIAParametros>(aUser);
}

TLocTabelasIAParametros::TLocTabelasIAParametros(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasIAParametros"), aUser) {}

iLocTabelasIAParametros& TLocTabelasIAParametros::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iLocTabelasIAParametros& TLocTabelasIAParametros::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iLocTabelasIAParametros& TLocTabelasIAParametros::SetUser(const QString& aValue) {
  FUser = aValue;
  return *this;
}

QString TLocTabelasIAParametros::Executar(std::shared_ptr<iQuarDataSet>& aDataSet) {
  // Split at single blanks, so each name needs exactly one blank between it and the next, also
  // across the two literals.
  static const QStringList kColumns = QStringLiteral(
      "CODIGO API_ID API_URL API_PORT API_URI API_CNPJ API_PASSWORD API_TOKEN CAD_AUTOMATICO QTD_LOTES "
      "CLASSIFICAR_INTIMACAO_SAJ CLASSIFICAR_CITACAO_SAJ CLASSIFICAR_CIT_INT_NOT_PJE COD_USUARIO DATA_INC")
                                          .split(QLatin1Char(' '));
  Run(QStringLiteral("Executar"), [&] {
    PrepararDataSet(aDataSet);
    // ColumnLines leaves the comma off the last name, so FROM can follow directly. No row limit is
    // set: the caller may get none, one or several rows.
    FSqlTemp << QStringLiteral("SELECT") << LocTabelas::ColumnLines(QStringLiteral("IA_PARAMETROS"), kColumns)
             << QStringLiteral("FROM IA_PARAMETROS") << QStringLiteral("WHERE IA_PARAMETROS.CODIGO > 0");
    AbrirDAO();
    AbrirSelect(LocTabelas::JoinLines(FSqlTemp), *aDataSet);
  });
  return {};
}
