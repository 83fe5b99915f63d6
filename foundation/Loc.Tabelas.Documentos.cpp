/*
 * Reads document templates into the caller's table and reports time, messages and failure in a
 * result record. The setters store filters and callbacks and return the object for chaining;
 * Executar then prepares the table, creates the data access object, lets MontarSql build the
 * statement and opens it. MontarSql and Executar share FMsg: a failure reported while building is
 * recognised in Executar by its text and not reported twice.
 */
#include "foundation/Loc.Tabelas.Documentos.h"

#include "foundation/Clock.h"
#include "foundation/SysUtils.h"

namespace {
const QString kAdministrador = QStringLiteral("Entre em contato com o Administrador do Sistema!");
}

std::shared_ptr<iDocumentos> TLocTabelasDocumentos::New(const QString& aUser) {
  return std::make_shared<TLocTabelasDocumentos>(aUser);
}

TLocTabelasDocumentos::TLocTabelasDocumentos(const QString& aUser)
    : TLocTabelasFrame(QStringLiteral("TLocTabelasDocumentos"), aUser) {}

iDocumentos& TLocTabelasDocumentos::EvInterromper(TEvInterromper aValue) {
  FEvInterromper = std::move(aValue);
  return *this;
}
iDocumentos& TLocTabelasDocumentos::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iDocumentos& TLocTabelasDocumentos::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iDocumentos& TLocTabelasDocumentos::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}
iDocumentos& TLocTabelasDocumentos::SetAddCampoAtivo(bool aValue) {
  FCampoAtivo = aValue;
  return *this;
}
// Stored unchecked; a bad list shows up only at Executar, as a failed result.
iDocumentos& TLocTabelasDocumentos::SetFields(const QString& aValue) {
  FFields = aValue;
  return *this;
}
iDocumentos& TLocTabelasDocumentos::SetCodDocumento(int aValue) {
  FCodDocumento = aValue;
  return *this;
}

// Builds the statement and adds its bound value to FBinds, so it must run before AbrirSelect. It
// also trims FFields in place.
QString TLocTabelasDocumentos::MontarSql() {
  // Built once, on the first call. The names are split at single blanks and empty parts are kept:
  // each literal but the last must end in one blank, as a missing one would fuse two names and a
  // double one would give an empty column.
  static const QStringList kColumns = QStringLiteral(
      "CODIGO DESCRICAO GRUPO DESPESAS PROCESSAR PRAZO SOB_SUS EXT_ARQ TIPO SUB_GRUPO SUBSEQUENTES COD_DESPESA "
      "QTDE_DESPESA QTDE_MESES POLO REGISTRA_EMISSAO QTDE_DESPACHO QTDE_COPIAS AGRUPAR_DESAGRUPAR EXIGIR_CPF "
      "EXIGIR_RG EXIGIR_ENDER_COM EXIGIR_ENDER_PAR FIXA_COPIAS SEL_COPIAS SELEC_COPIAS INCL_COPIAS INCLUI_COPIAS "
      "TIPO_COPIAS EXIGIR_ENDER_COM1 EXIGIR_ENDER_PAR1 FORMATO PROCESSO QTDE_EXDOS EXIBIR_ENDER_PAR "
      "EXIBIR_ENDER_CDA TP_CADASTRO PROCESSO_POST PARTE_IMPRIME ASSINATURA_DIGITAL CODIGO_BARRAS HABILITA_GRUPO "
      "LIMITE_SUSP_SOB ATUALIZAR_DIVIDA TP_CADASTRO1 COD_FASE TIPO_PESQ_CRI IMPRIMI_EXTINTO COD_SUBGRUPO "
      "COD_GRUPO DOCUMENTO DOCPROC ASSINATURA DATAPROCESSOINI DATAPROCESSOFIM CANCELA_ACORDO "
      "DESPACHO_EXPEDIENTE EXPEDIENTE_ADM_GRUPO COD_TPCADASTRO OFICIO IMPRIMI_APENSADO AVISO_LEILAO "
      "AVISO_LEILAO_ENCONTRAR GERAR_PENDENCIA COD_ATO AVISO_BLOQUEIO_LEILAO PARTE_IMPRIME_SEL IMPRIMI_SUSPENSO "
      "DOCUMENTOS_SUSPENSO MESES_SUSPENSO ARQUIVADO VERSAO IMPRIMIR_ENDER_ADICIONAL OS_EXPEDIENTE "
      "CUMPRIMENTO_EXPEDIENTE COD_USUARIO DATA_INC CLASSE COD_TIPO_PEDIDO PARTE_IMPRIME_CITACAO "
      "COD_TIPO_DOC_PJE IMPRIMIR_ELETRONICO INCLUIR_ELETRONICO EXIBIR_ALERTA DESPESAS_PARTES MODELO "
      "MODELO_TIPO FINALIZADO COD_PROCESSO COD_AUTOR CONTENCIOSO EXIGIR_ANEXO CONTATO_IMPRIME_SEL "
      "EXIBIR_GESTAO_PARTES UTILIZACAO INSTANCIA DESCRICAO_TIPO COD_PUBLICACAO COD_DOC_ANEXADO "
      "COD_USUARIO_EDICAO COD_PROCESSO_GERADO COD_DOC_ORIGINAL DATA_USUARIO_EDICAO OD_NAME OD_ID "
      "OD_PARENT_DRIVE_ID OD_PARENT_ID OD_PARENT_PATH OD_WEB_URL OD_WEB_URL_EMBED OD_WEB_URL_EMBED_ID "
      "WORD_ONLINE NRO_CARGA").split(QLatin1Char(' '));
  try {
    QStringList where;
    // Codes of 0 or below mean no filter, so all templates are read. On a new locator, code 15
    // gives "DOCUMENTOS.CODIGO = :CODIGO0" with 15 bound to CODIGO0.
    if (FCodDocumento > 0) where << QStringLiteral("DOCUMENTOS.CODIGO = ") + Bind(QStringLiteral("CODIGO"), FCodDocumento);

    QStringList lines;
    lines << LocTabelas::ComentarioPrograma(FClassName) << QStringLiteral("SELECT");
    // A constant 0 column placed first. Its trailing comma is right in both branches below, since
    // each adds at least one column.
    if (FCampoAtivo) lines << QStringLiteral("CAST(0 AS INTEGER) AS ATIVO,");
    FFields = SysUtils::Trim(FFields);
    // Empty and a lone "*" both take the fixed list, which settles the columns and their order.
    // Any other list, "DOCUMENTOS.*" included, goes into the text as given once CheckFieldList
    // accepts it.
    if (!FFields.isEmpty() && FFields != QLatin1String("*")) {
      LocTabelas::CheckFieldList(FFields);
      lines << FFields;
    } else {
      lines << LocTabelas::ColumnLines(QStringLiteral("DOCUMENTOS"), kColumns);
    }
    lines << QStringLiteral("FROM DOCUMENTOS");
    // The first condition gets WHERE and later ones AND; with no condition, no line is added.
    for (qsizetype i = 0; i < where.size(); ++i) lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + where.at(i);
    QString sql = LocTabelas::JoinLines(lines);
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    return sql;
  } catch (const std::exception& e) {
    // Reports here, where the failing step is known. DoMsgAcumulado fills FMsg, and that text is
    // then raised to Executar.
    DoMsgAcumulado(tpErro, WrapText(QStringLiteral("TFiltroTabelasDocumentos"), QStringLiteral("Sql"),
                                    QStringLiteral("Mensagem Original:") + SysUtils::CR + platform::errorText(e) +
                                        SysUtils::CR + kAdministrador,
                                    QStringLiteral("."), SysUtils::CR));
    throw platform::Error(FMsg);
  }
}

// Failures derived from std::exception end up in the result, so the caller must look at Erro
// before using the rows. The table may already have been created by then, without rows.
TResLocTabelas TLocTabelasDocumentos::Executar(std::shared_ptr<iQuarDataSet>& aValue) {
  TResLocTabelas result;
  try {
    FTimeInicial = Clock::Now();
    PrepararDataSet(aValue);
    AbrirDAO();
    FSql = MontarSql();
    AbrirSelect(FSql, *aValue);
    FTimeFinal = Clock::Now();
    // In milliseconds: a start at 10:00:00.000 and an end at 10:00:01.250 give 1250. Tempo is set
    // on success only.
    FTimeTotal = FTimeInicial.msecsTo(FTimeFinal);
    result.Tempo = SysUtils::FormatElapsed(QStringLiteral("hh:nn:ss.zzz"), FTimeTotal) +
                   QStringLiteral(" Tempo total TFiltroTabelasDocumentos.Executar.");
  } catch (const std::exception& e) {
    result.Erro = true;
    // FMsg already holds text when MontarSql failed, and reporting again would call the callbacks
    // twice. For a failure in AbrirSelect it is normally still empty, so the message is made here
    // and includes the statement.
    if (FMsg.isEmpty())
      DoMsgAcumulado(tpErro, WrapText(QStringLiteral("na TFiltroTabelasDocumentos"), QStringLiteral("Executar"),
                                      SysUtils::CR + FSql + SysUtils::CR + SysUtils::CR +
                                          QStringLiteral("Mensagem Original:") + SysUtils::CR + platform::errorText(e) +
                                          SysUtils::CR + kAdministrador,
                                      QStringLiteral(": "), SysUtils::CR));
  }
  result.Msg = FMsg;
  return result;
}
