/*
 * Reads USUARIOS with up to four optional filters and reports the outcome in a record. Executar
 * notes the start time, prepares the table, opens the data access, gets the statement from
 * SqlParametrosWordOnline and opens it. Both the building step and the opening step have their own
 * handler, which records a detailed message and then throws; the outer handler in Executar stops
 * that exception and sets Erro. FMsg is the shared state that links them: it carries the text and
 * tells the outer handler whether a report was already made.
 */
#include "foundation/Loc.Tabelas.Usuarios.h"

#include "foundation/Clock.h"
#include "foundation/SysUtils.h"

namespace {
// Closing sentence of two of the error texts below, asking the user to contact the system
// administrator.
const QString kAdministrador = QStringLiteral("Entre em contato com o Administrador do Sistema!");
}

std::shared_ptr<iUsuarios> TLocTabelasUsuarios::New(const QString& aUser) {
  return std::make_shared<TLocTabelasUsuarios>(aUser);
}

TLocTabelasUsuarios::TLocTabelasUsuarios(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasUsuarios"), aUser) {}

iUsuarios& TLocTabelasUsuarios::EvInterromper(TEvInterromper aValue) {
  FEvInterromper = std::move(aValue);
  return *this;
}
iUsuarios& TLocTabelasUsuarios::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iUsuarios& TLocTabelasUsuarios::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iUsuarios& TLocTabelasUsuarios::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}
iUsuarios& TLocTabelasUsuarios::SetFields(const QString& aValue) {
  FFields = aValue;
  return *this;
}
iUsuarios& TLocTabelasUsuarios::SetCodUsuario(int aValue) {
  // Zero or a negative number switches this filter off, because only codes above 0 produce a
  // condition.
  FCodUsuario = aValue;
  return *this;
}
iUsuarios& TLocTabelasUsuarios::SetAtivo(bool aValue) {
  // Stored as a number so that "not set" stays distinct: -1 no filter, 0 inactive, 1 active.
  FAtivo = aValue ? 1 : 0;
  return *this;
}
iUsuarios& TLocTabelasUsuarios::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}
iUsuarios& TLocTabelasUsuarios::SetUserBanco(const QString& aValue) {
  FUserBanco = aValue;
  return *this;
}

// Returns the complete SELECT and, as a side effect, binds the filter values in the order their
// conditions appear. On failure it records the message and throws, so no partial statement is
// returned.
QString TLocTabelasUsuarios::SqlParametrosWordOnline() {
  // A lambda run once fills the list, since part of it comes from a loop; later calls reuse it.
  static const QStringList kColumns = [] {
    QStringList columns{QStringLiteral("CODIGO"), QStringLiteral("USERNAME"), QStringLiteral("SENHA")};
    // Adds PERM1 to PERM16; the bound is inclusive.
    for (int i = 1; i <= 16; ++i) columns << QStringLiteral("PERM%1").arg(i);
    // The names are split at single spaces, so each text piece but the last must end with a space,
    // or two column names would merge into one.
    columns << QStringLiteral(
                   "NOME CPF RG GRUPO COD_GRUPO_ATEND HORA_INI_TRAB HORA_FIN_TRAB USER_BANCO COD_USUARIO ATIVO SKIN "
                   "EMAIL ENVIO_EMAIL DATA_INC WORKFLOW_ATIVO TIPO_ATENDIMENTO ENVIAR_SMS ENVIO_SMS ENVIO_COM_EMAIL "
                   "ENVIO_COM_SMS DIGITAL CERTIFICADO AVISO_ATENDIMENTO OPCAO_SENHA OPCAO_SENHA_DIAS COD_DEPARTAMENTO "
                   "CARGO ASSINATURA COD_DEPARTAMENTO_RECEPTOR TAREFAS_PENDENTES OAB MOVIMENTACOES_PENDENTES "
                   "WORKFLOW_WIDTH MENU_CLASSICO DATA_NASCIMENTO CEP ENDERECO COMPLEMENTO BAIRRO CIDADE UF GENERO "
                   "EMAIL_SEC DATA_ATUALIZACAO GRAFICOS_HABILITAR ACESSIBILIDADE USUARIO_PASTADIGITAL "
                   "SENHA_PASTADIGITAL DATA_LIMPA_PASTAS VER_TODOS_COMPROMISSOS ALERTAR_TODOS_COMPROMISSOS "
                   "ASSINATURA_XML CAMINHO_CER SENHA_CER VALIDADE_CER AVISO_CER EMAIL_MICROSOFT PASTA_DOCS_WORD_NAME "
                   "PASTA_DOCS_WORD_ID PASTA_DOCS_WORD_PARENT_DRIVE_ID PASTA_DOCS_WORD_PARENT_ID "
                   "PASTA_DOCS_WORD_PARENT_PATH")
                   .split(QLatin1Char(' '));
    return columns;
  }();
  try {
    QStringList where;
    if (FCodUsuario > 0) where << QStringLiteral("USUARIOS.CODIGO = ") + Bind(QStringLiteral("CODIGO"), FCodUsuario);
    // Tests for 0 and above, not for non-zero, because 0 is a real filter value here.
    if (FAtivo >= 0) where << QStringLiteral("USUARIOS.ATIVO = ") + Bind(QStringLiteral("ATIVO"), FAtivo);
    if (!FUserName.isEmpty()) where << QStringLiteral("USUARIOS.USERNAME = ") + Bind(QStringLiteral("USERNAME"), FUserName);
    if (!FUserBanco.isEmpty())
      where << QStringLiteral("USUARIOS.USER_BANCO = ") + Bind(QStringLiteral("USER_BANCO"), FUserBanco);

    QStringList lines;
    lines << LocTabelas::ComentarioPrograma(FClassName) << QStringLiteral("SELECT");
    if (!FFields.isEmpty()) {
      // Applies to the caller's text only; the default names are constants.
      LocTabelas::CheckFieldList(FFields);
      lines << FFields;
    } else {
      lines << LocTabelas::ColumnLines(QStringLiteral("USUARIOS"), kColumns);
    }
    lines << QStringLiteral("FROM USUARIOS");
    // The first condition gets WHERE and the others AND. Code 7 with active users gives WHERE
    // USUARIOS.CODIGO = ... followed by AND USUARIOS.ATIVO = ..., and an empty list adds no line.
    for (qsizetype i = 0; i < where.size(); ++i) lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + where.at(i);
    QString sql = LocTabelas::JoinLines(lines);
    // Works on the whole text, including the caller's field list: "A" becomes 'A', so a column
    // name in double quotes would turn into a string literal.
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    return sql;
  } catch (const std::exception& e) {
    DoMsgAcumulado(tpErro, WrapText(QStringLiteral("TFiltroTabelasUsuarios"), QStringLiteral("SqlParametrosWordOnline"),
                                    QStringLiteral("Mensagem Original:") + SysUtils::CR + platform::errorText(e) +
                                        SysUtils::CR + kAdministrador,
                                    QStringLiteral("."), SysUtils::CR));
    // Throws the text just recorded, replacing the original exception, whose message is already
    // included in it.
    throw platform::Error(FMsg);
  }
}

TResLocTabelas TLocTabelasUsuarios::Executar(std::shared_ptr<iQuarDataSet>& aValue) {
  TResLocTabelas result;
  try {
    // Taken before the table is prepared, so the measured time covers opening the data access as
    // well as the query.
    FTimeInicial = Clock::Now();
    PrepararDataSet(aValue);
    AbrirDAO();
    FSqlUsuarios = SqlParametrosWordOnline();
    try {
      // Has its own handler so that the message can include the SQL that failed.
      AbrirSelect(FSqlUsuarios, *aValue);
    } catch (const std::exception& e) {
      // The original unit names this step by its argument.
      DoMsgAcumulado(tpErro, WrapText(QStringLiteral("aValue"), QString(),
                                      SysUtils::CR + FSqlUsuarios + SysUtils::CR + SysUtils::CR +
                                          QStringLiteral("Mensagem Original:") + SysUtils::CR + platform::errorText(e),
                                      QString(), SysUtils::CR));
      // Caught by the outer handler of this same method, so it does not reach the caller.
      throw platform::Error(FMsg);
    }
    FTimeFinal = Clock::Now();
    // A start at 10:00:00.000 and an end at 10:00:01.250 give 1250.
    FTimeTotal = FTimeInicial.msecsTo(FTimeFinal);
    // Reached only after a successful open; on failure Tempo stays empty.
    result.Tempo = SysUtils::FormatElapsed(QStringLiteral("hh:nn:ss.zzz"), FTimeTotal) +
                   QStringLiteral(" Tempo total TFiltroTabelasUsuarios.Executar.");
  } catch (const std::exception& e) {
    result.Erro = true;
    // The inner steps fill FMsg before they throw, and a second report would repeat their text. An
    // empty FMsg means that the failure came from elsewhere, such as preparing the table or
    // opening the data access.
    if (FMsg.isEmpty())
      DoMsgAcumulado(tpErro, WrapText(QStringLiteral("na TFiltroTabelasUsuarios"), QStringLiteral("Executar"),
                                      SysUtils::CR + QStringLiteral("FSqlCampo") + SysUtils::CR + SysUtils::CR +
                                          QStringLiteral("Mensagem Original:") + SysUtils::CR + platform::errorText(e) +
                                          SysUtils::CR + kAdministrador,
                                      QStringLiteral(": "), SysUtils::CR));
  }
  result.Msg = FMsg;
  return result;
}
