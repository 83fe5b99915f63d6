/*
 * Reads classification lots with their executing user into the caller's table, filtered by lot
 * codes, by execution state, by both or by neither. The setters collect the filters; Executar
 * turns them into conditions with bound markers, joins the lines and opens the select inside Run.
 * Lots whose executing user has no row in USUARIOS are left out by the inner join.
 */
#include "foundation/Loc.Tabelas.IALotes.h"

#include "foundation/SysUtils.h"

std::shared_ptr<iLocTabelasIALotes> TLocTabelasIALotes::New(const QString& aUser) {
  return std::make_shared<TLocTabelasIALotes>(aUser);
}

TLocTabelasIALotes::TLocTabelasIALotes(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasIALotes"), aUser) {}

iLocTabelasIALotes& TLocTabelasIALotes::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iLocTabelasIALotes& TLocTabelasIALotes::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iLocTabelasIALotes& TLocTabelasIALotes::SetAddCampoAtivo(bool aValue) {
  FAddCampoAtivo = aValue;
  return *this;
}
// 0 is a real state, shown as "0 = Gerando", so only a negative value turns the filter off.
iLocTabelasIALotes& TLocTabelasIALotes::SetSequenciaExec(int aValue) {
  FSequenciaExec = aValue;
  return *this;
}
// Replaces the user given to New; it counts only if called before Executar, where AbrirDAO reads
// it.
iLocTabelasIALotes& TLocTabelasIALotes::SetUser(const QString& aValue) {
  FUser = aValue;
  return *this;
}
// Adds to the codes of earlier calls rather than replacing them, and drops duplicates: "5,
// 7,abc,5,-2" leaves 5 and 7. Text that is no number becomes 0 and fails the test. If the list
// stays empty, there is no filter by code.
iLocTabelasIALotes& TLocTabelasIALotes::SetCodigosLote(const QString& aValue) {
  for (const QString& piece : aValue.split(QLatin1Char(','))) {
    const int codigo = SysUtils::StrToIntDef(SysUtils::Trim(piece), 0);
    if (codigo > 0 && !FListaCodigosLote.contains(codigo)) FListaCodigosLote.append(codigo);
  }
  return *this;
}

QString TLocTabelasIALotes::Executar(std::shared_ptr<iQuarDataSet>& aDataSet) {
  Run(QStringLiteral("Executar"), [&] {
    QVariantList codigos;
    for (int codigo : FListaCodigosLote) codigos << codigo;
    PrepararDataSet(aDataSet);
    FSqlTemp << QStringLiteral("SELECT ");
    if (FAddCampoAtivo) FSqlTemp << QStringLiteral("CAST(0 AS INTEGER) AS ATIVO,");
    // The CASE has no ELSE, so a SEQUENCIA_EXEC outside 0 to 3 gives a null STATUS.
    FSqlTemp << QStringLiteral("IA_LOTES.CODIGO,") << QStringLiteral("IA_LOTES.GUID,") << QStringLiteral("IA_LOTES.QTD,")
             << QStringLiteral("IA_LOTES.COD_USUARIO_EXEC || \"-\" || USUARIOS.USER_BANCO AS USUARIO,")
             << QStringLiteral("CAST(CASE") << QStringLiteral("WHEN IA_LOTES.SEQUENCIA_EXEC = 0 THEN \"0 = Gerando\"")
             << QStringLiteral("WHEN IA_LOTES.SEQUENCIA_EXEC = 1 THEN \"1 = Gerado\"")
             << QStringLiteral("WHEN IA_LOTES.SEQUENCIA_EXEC = 2 THEN \"2 = Enviado\"")
             << QStringLiteral("WHEN IA_LOTES.SEQUENCIA_EXEC = 3 THEN \"3 = Finalizado\"")
             << QStringLiteral("END AS VARCHAR(30)) STATUS ,") << QStringLiteral("IA_LOTES.PROCESSAMENTO_BLOQUEADO,")
             << QStringLiteral("IA_LOTES.TIPO_PROCESSAMENTO,") << QStringLiteral("IA_LOTES.IMEDIATO,")
             << QStringLiteral("IA_LOTES.DATA_INICIO,") << QStringLiteral("IA_LOTES.DATA_FIM,")
             << QStringLiteral("IA_LOTES.JSON_RETORNO,") << QStringLiteral("IA_LOTES.COD_USUARIO,")
             << QStringLiteral("IA_LOTES.DATA_INC") << QStringLiteral("FROM IA_LOTES")
             << QStringLiteral("INNER JOIN USUARIOS ON (IA_LOTES.COD_USUARIO_EXEC = USUARIOS.CODIGO)");
    // Puts "AND " before every condition but the first. On a new locator, codes 5 and 7 with state
    // 2 give "IA_LOTES.CODIGO IN (:CODIGO0, :CODIGO1) AND IA_LOTES.SEQUENCIA_EXEC =
    // :SEQUENCIA_EXEC2"; the last index is 2 because two values were bound before it.
    auto condition = [&](const QString& aText) {
      FSqlWhere << (FSqlWhere.isEmpty() ? QString() : QStringLiteral("AND ")) + aText;
    };
    // One bound parameter per lot code.
    if (!codigos.isEmpty())
      condition(QStringLiteral("IA_LOTES.CODIGO IN (") + BindList(QStringLiteral("CODIGO"), codigos) + QLatin1Char(')'));
    if (FSequenciaExec >= 0)
      condition(QStringLiteral("IA_LOTES.SEQUENCIA_EXEC = ") + Bind(QStringLiteral("SEQUENCIA_EXEC"), FSequenciaExec));
    if (!FSqlWhere.isEmpty()) FSqlTemp << QStringLiteral("WHERE ") + SysUtils::Trim(LocTabelas::JoinLines(FSqlWhere));
    AbrirDAO();
    // The text constants stay double-quoted: the main database's dialect reads them as strings.
    AbrirSelect(LocTabelas::JoinLines(FSqlTemp), *aDataSet);
  });
  // The text returned is empty on success; the rows come back through aDataSet.
  return {};
}
