/*
 * Reads the scores stored for one lot item into the caller's table. SetCodIALotesItens chooses the
 * item; Executar binds its code, creates the data access object for the current user and opens the
 * select inside Run.
 */
#include "foundation/Loc.Tabelas.IATeorScores.h"

std::shared_ptr<iLocTabelasIATeorScores> TLocTabelasIATeorScores::New(const QString& aUser) {
  return std::make_shared<TLocTabelasIATeorScores>(aUser);
}

TLocTabelasIATeorScores::TLocTabelasIATeorScores(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasIATeorScores"), aUser) {}

iLocTabelasIATeorScores& TLocTabelasIATeorScores::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iLocTabelasIATeorScores& TLocTabelasIATeorScores::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iLocTabelasIATeorScores& TLocTabelasIATeorScores::SetUser(const QString& aValue) {
  FUser = aValue;
  return *this;
}
// The code is not checked here or in Executar; one that matches no row simply gives an empty
// table.
iLocTabelasIATeorScores& TLocTabelasIATeorScores::SetCodIALotesItens(int aValue) {
  FCodIALotesItens = aValue;
  return *this;
}

void TLocTabelasIATeorScores::Executar(std::shared_ptr<iQuarDataSet>& aDataSet) {
  Run(QStringLiteral("Executar"), [&] {
    PrepararDataSet(aDataSet);
    // The statement has no ORDER BY, so callers must not rely on the order of the scores. On a new
    // locator the condition ends in ":COD_IA_LOTES_ITENS0".
    FSqlTemp << QStringLiteral("SELECT ") << QStringLiteral("IA_TEOR_SCORES.CODIGO,")
             << QStringLiteral("IA_TEOR_SCORES.COD_IA_LOTES_ITENS,") << QStringLiteral("IA_TEOR_SCORES.SCORE,")
             << QStringLiteral("IA_TEOR_SCORES.COD_USUARIO,") << QStringLiteral("IA_TEOR_SCORES.DATA_INC")
             << QStringLiteral("FROM IA_TEOR_SCORES")
             << QStringLiteral("WHERE IA_TEOR_SCORES.COD_IA_LOTES_ITENS = ") +
                    Bind(QStringLiteral("COD_IA_LOTES_ITENS"), FCodIALotesItens);
    // Must come before AbrirSelect, which works through the query of FDAO.
    AbrirDAO();
    QString sql = LocTabelas::JoinLines(FSqlTemp);
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    AbrirSelect(sql, *aDataSet);
  });
}
