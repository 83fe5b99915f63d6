/*
 * Reads USUARIO with either the caller's columns or the full default list. Executar first prepares
 * the caller's table and opens the data access, and only then builds the statement and opens it,
 * all inside Run. There are no filter values to bind: the single condition is fixed. The setters
 * just store callbacks, the column list and the user, so they have to be called before Executar.
 */
#include "foundation/Loc.Tabelas.Usuario.h"

std::shared_ptr<iLocTabelasUsuario> TLocTabelasUsuario::New(const QString& aUser) {
  return std::make_shared<TLocTabelasUsuario>(aUser);
}

TLocTabelasUsuario::TLocTabelasUsuario(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasUsuario"), aUser) {}

iLocTabelasUsuario& TLocTabelasUsuario::EvInterromper(TEvInterromper aValue) {
  // Taken by value and moved into place, which saves a second copy of the callable; a later call
  // replaces the earlier callback.
  FEvInterromper = std::move(aValue);
  return *this;
}
iLocTabelasUsuario& TLocTabelasUsuario::EvMovimentacao(TEvMemo aValue) {
  FEvMovimentacao = std::move(aValue);
  return *this;
}
iLocTabelasUsuario& TLocTabelasUsuario::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iLocTabelasUsuario& TLocTabelasUsuario::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iLocTabelasUsuario& TLocTabelasUsuario::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}
iLocTabelasUsuario& TLocTabelasUsuario::SetFields(const QString& aValue) {
  // Stored as given; the check happens in Executar, so a bad list is not noticed at this call. An
  // empty text brings back the default columns.
  FFields = aValue;
  return *this;
}
iLocTabelasUsuario& TLocTabelasUsuario::SetUser(const QString& aValue) {
  // Overwrites the user that the constructor passed to the frame; this class keeps no copy of its
  // own.
  FUser = aValue;
  return *this;
}

TResLocTabelas TLocTabelasUsuario::Executar(std::shared_ptr<iQuarDataSet>& aDataSet) {
  // Built once, on the first call, and used when no field list was set. It includes the logo and
  // signature columns, so a caller that needs only a few values can ask for less through
  // SetFields.
  static const QStringList kColumns{
      QStringLiteral("CODIGO"),         QStringLiteral("NOME"),
      QStringLiteral("ENDERECO"),       QStringLiteral("CIDADE"),
      QStringLiteral("UF"),             QStringLiteral("CEP"),
      QStringLiteral("FONE"),           QStringLiteral("FAX"),
      QStringLiteral("CNPJ"),           QStringLiteral("IE"),
      QStringLiteral("RESPONSAVEL"),    QStringLiteral("RG"),
      QStringLiteral("CARGO"),          QStringLiteral("RESPONSAVEL1"),
      QStringLiteral("RG1"),            QStringLiteral("CARGO1"),
      QStringLiteral("CODMUNIC"),       QStringLiteral("COMARCA"),
      QStringLiteral("EMAIL"),          QStringLiteral("BAIRRO"),
      QStringLiteral("CONTRATO"),       QStringLiteral("RESPONSAVEL_FINANCAS"),
      QStringLiteral("RG_FINANCAS"),    QStringLiteral("CARGO_FINANCAS"),
      QStringLiteral("RESPONSAVEL2"),   QStringLiteral("RG2"),
      QStringLiteral("CARGO2"),         QStringLiteral("COD_USUARIO"),
      QStringLiteral("LOGO"),           QStringLiteral("ASSINATURA"),
      QStringLiteral("ASSINATURA1"),    QStringLiteral("ASSINATURA2"),
      QStringLiteral("DATA_INC"),       QStringLiteral("CODIGO_IBGE"),
      QStringLiteral("COD_PORTADOR_TITULO"), QStringLiteral("DEPARTAMENTO"),
      QStringLiteral("URL"),            QStringLiteral("ASSINATURA_XML"),
      QStringLiteral("USUARIO_ASSINATURA_XML"), QStringLiteral("ASSINAR_XML"),
      QStringLiteral("HABITANTES_IBGE"),
  };
  TResLocTabelas result;
  try {
    Run(QStringLiteral("Executar"), [&] {
      // Runs before the SQL is built, so a field list that is refused below finds the caller's
      // table already prepared.
      PrepararDataSet(aDataSet);
      AbrirDAO();
      FSqlTemp.clear();
      // The program comment, made from FClassName, is placed ahead of the SELECT and so becomes
      // part of the text sent.
      FSqlTemp << LocTabelas::ComentarioPrograma(FClassName) << QStringLiteral("SELECT");
      if (!FFields.isEmpty()) {
        // Column names cannot be bound as parameters, so the list is checked before it joins the
        // statement.
        LocTabelas::CheckFieldList(FFields);
        FSqlTemp << FFields;
      } else {
        FSqlTemp << LocTabelas::ColumnLines(QStringLiteral("USUARIO"), kColumns);
      }
      // Rows with a CODIGO of zero or below, or with none, are left out: codes 0, 1 and 2 would
      // give the rows 1 and 2.
      FSqlTemp << QStringLiteral("FROM USUARIO") << QStringLiteral("WHERE USUARIO.CODIGO > 0");
      FSql = LocTabelas::JoinLines(FSqlTemp);
      AbrirSelect(FSql, *aDataSet);
    });
  } catch (const platform::Error&) {
    result.Erro = true;
    result.Msg = FMsg;
    throw;
  }
  result.Msg = FMsg;
  return result;
}
