/*
 * Reads the items of one lot, each joined to its text in IA_TEOR, into the caller's table.
 * SetCodLote chooses the lot, and Executar binds that code, creates the data access object and
 * opens the select inside Run. An item without a matching IA_TEOR row does not appear.
 */
#include "foundation/Loc.Tabelas.IALotesItens.h"

std::shared_ptr<iLocTabelasIALotesItens> TLocTabelasIALotesItens::New(const QString& aUser) {
  return std::make_shared<TLocTabelasIALotesItens>(aUser);
}

TLocTabelasIALotesItens::TLocTabelasIALotesItens(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasIALotesItens"), aUser) {}

iLocTabelasIALotesItens& TLocTabelasIALotesItens::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iLocTabelasIALotesItens& TLocTabelasIALotesItens::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iLocTabelasIALotesItens& TLocTabelasIALotesItens::SetUser(const QString& aValue) {
  FUser = aValue;
  return *this;
}
iLocTabelasIALotesItens& TLocTabelasIALotesItens::SetCodLote(int aValue) {
  FCodLote = aValue;
  return *this;
}
iLocTabelasIALotesItens& TLocTabelasIALotesItens::SetTabela(const QString& aValue) {
  FTabela = aValue;
  return *this;
}

// The lambda captures by reference, so a table created by PrepararDataSet reaches the caller's
// pointer.
void TLocTabelasIALotesItens::Executar(std::shared_ptr<iQuarDataSet>& aDataSet) {
  Run(QStringLiteral("Executar"), [&] {
    PrepararDataSet(aDataSet);
    // The lot filter is part of every statement: without SetCodLote it looks for lot 0, not for
    // all lots. Since + binds tighter than <<, the condition and its marker form one line, ending
    // in ":COD_IA_LOTES0" on a new locator.
    FSqlTemp << QStringLiteral("SELECT") << QStringLiteral("IA_LOTES_ITENS.CODIGO,")
             << QStringLiteral("IA_LOTES_ITENS.COD_IA_LOTES,") << QStringLiteral("IA_LOTES_ITENS.COD_IA_TEOR,")
             << QStringLiteral("IA_LOTES_ITENS.LINE,") << QStringLiteral("IA_LOTES_ITENS.COD_USUARIO,")
             << QStringLiteral("IA_LOTES_ITENS.DATA_INC,") << QStringLiteral("IA_TEOR.TABELA,")
             << QStringLiteral("IA_TEOR.TEXTO,") << QStringLiteral("IA_TEOR.CLASSIFICAR,")
             << QStringLiteral("IA_TEOR.COD_TEOR_SCORES") << QStringLiteral("FROM IA_LOTES_ITENS")
             << QStringLiteral("INNER JOIN IA_TEOR ON (IA_LOTES_ITENS.COD_IA_TEOR = IA_TEOR.CODIGO)")
             << QStringLiteral("WHERE IA_LOTES_ITENS.COD_IA_LOTES = ") + Bind(QStringLiteral("COD_IA_LOTES"), FCodLote);
    AbrirDAO();
    QString sql = LocTabelas::JoinLines(FSqlTemp);
    // Changes quotes in the statement text only; the lot code is still a marker here and gets its
    // value in AbrirSelect.
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    AbrirSelect(sql, *aDataSet);
  });
}
