/*
 * Collects SQL statements and runs them in the order they were added, reporting each one after it
 * ran. The setters fill FSecao and FListaSQLs; Executar1 then opens its own connection for that
 * section, while Executar2 uses the caller's query and ignores the section. Both pass through
 * ExecutarInterno for the work and FinalizarComponentes for the end. The list is not emptied by a
 * run, so a second run on the same object executes the same statements again.
 */
#include "foundation/FuncoesBD.ExecutarSQLs.h"

#include "foundation/Conexao.Quarnel.FireDac.h"
#include "foundation/SysUtils.h"

#include <QRegularExpression>

std::shared_ptr<iFuncoesBDExecutarSQLs> TFuncoesBDExecutarSQLs::New(const QString& aUser) {
  return std::make_shared<TFuncoesBDExecutarSQLs>(aUser);
}

TFuncoesBDExecutarSQLs::TFuncoesBDExecutarSQLs(const QString& aUser)
    : TRoutineFrame(QStringLiteral("TFuncoesBDExecutarSQLs"), aUser) {}

// The explicit order keeps the connection last even if the member declarations are rearranged.
TFuncoesBDExecutarSQLs::~TFuncoesBDExecutarSQLs() {
  FQryPadrao.reset();
  FTraPadrao.reset();
  FConnQuarnel.reset();
}

iFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::EvMovimentacao(TEvMemo aValue) {
  FEvMovimentacao = std::move(aValue);
  return *this;
}
TFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::EvInterromper(TEvInterromper aValue) {
  FEvInterromper = std::move(aValue);
  return *this;
}
TFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
TFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
TFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}

iFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::SetSecaoKelvar() {
  FSecao = QStringLiteral("Kelvar");
  return *this;
}
iFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::SetSecaoGED() {
  FSecao = QStringLiteral("GED");
  return *this;
}
// The last of the three section setters called wins. A blank value is stored as empty, which
// Executar1 refuses.
iFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::SetSecao(const QString& aValue) {
  FSecao = SysUtils::Trim(aValue);
  return *this;
}
iFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::SetAddSqlString(const QString& aValue) {
  const QString sql = SysUtils::Trim(aValue);
  if (!sql.isEmpty()) FListaSQLs.append(sql);
  return *this;
}
// A null list adds nothing. Each item counts as one complete statement, so a statement spread over
// several items would be sent in pieces.
iFuncoesBDExecutarSQLs& TFuncoesBDExecutarSQLs::SetAddSqlList(const QStringList* aValue) {
  if (aValue)
    for (const QString& item : *aValue) SetAddSqlString(item);
  return *this;
}

QString TFuncoesBDExecutarSQLs::TextoMovimentacao(const QString& aSql) {
  // Group 1 is the column name with its equals sign, group 2 the quoted literal. A doubled quote
  // counts as part of the literal, so 'x''y' is matched as a whole.
  static const QRegularExpression secret(
      QStringLiteral("(\\b(?:\\w*SENHA\\w*|API_PASSWORD|API_TOKEN)\\s*=\\s*)('(?:[^']|'')*'|\"(?:[^\"]|\"\")*\")"),
      QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype last = 0;
  for (auto it = secret.globalMatch(aSql); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QChar quote = m.captured(2).at(0);
    // In SET SENHA = 'x''y' WHERE, group 2 spans positions 12 to 18: the first 12 characters are
    // copied, '***' follows, and copying resumes at 18 with the text after the literal.
    out += aSql.mid(last, m.capturedStart(2) - last) + quote + QStringLiteral("***") + quote;
    last = m.capturedEnd(2);
  }
  return out + aSql.mid(last);
}

void TFuncoesBDExecutarSQLs::CriarDataSets() {
  Step(QStringLiteral("CriarDataSets"), [&] {
    FQryPadrao.reset();
    FTraPadrao.reset();
    FConnQuarnel = std::make_unique<db::Connection>();
    FTraPadrao = std::make_unique<db::Transaction>(FConnQuarnel.get());
    FQryPadrao = std::make_unique<db::Query>(FConnQuarnel.get(), FTraPadrao.get());
    FMemTablePadrao = std::make_unique<db::MemTable>();
  });
}

void TFuncoesBDExecutarSQLs::ExecutarInterno(db::Query& aQry) {
  RunGuarded(FClassName, QStringLiteral("ExecutarInterno"), [&] {
    const int total = int(FListaSQLs.size());
    FProgressTotal = total;
    for (int i = 0; i < total; ++i) {
      FProgress = i + 1;
      const QString& statement = FListaSQLs.at(i);
      if (SysUtils::Trim(statement).isEmpty()) continue;
      const QString text = QStringLiteral("/* Executou SQL %1/%2 */").arg(i + 1).arg(total) + SysUtils::CRLF + statement;
      aQry.close();
      aQry.setSql(text);
      aQry.execSql();
      // Comes after execSql(), so a statement that raised is not reported as executed. Only this
      // copy is masked; the query received the full text.
      DoMovimentacao(SysUtils::CRLF + TextoMovimentacao(text) + SysUtils::CRLF);
    }
  });
}

void TFuncoesBDExecutarSQLs::FinalizarComponentes() {
  try {
    if (FQryPadrao) FQryPadrao->close();
    if (FTraPadrao && FTraPadrao->active()) FTraPadrao->rollback();
    if (FConnQuarnel) FConnQuarnel->disconnect();
  } catch (const platform::Error& e) {
    FMsg = ErrorText(FClassName, QStringLiteral("FinalizarComponentes"), e.message());
  }
  // A separate try, so that ProgressEnd() runs even when closing the components failed. If both
  // fail, FMsg keeps the later error.
  try {
    ProgressEnd();
  } catch (const platform::Error& e) {
    FMsg = ErrorText(FClassName, QStringLiteral("FinalizarComponentes"), e.message());
  }
}

bool TFuncoesBDExecutarSQLs::Executar1() {
  return Run(QStringLiteral("Executar1"), [&] {
    // Declared before the checks, so the progress is ended even when the section is missing; the
    // component pointers may still be null then.
    struct TFim {
      TFuncoesBDExecutarSQLs* self;
      ~TFim() { self->FinalizarComponentes(); }
    } fim{this};
    Require(!FSecao.isEmpty(), QStringLiteral("Informe a Seção de Conexão Kelvar, GED, e etc."));
    CriarDataSets();
    TConexaoQuarnelFireDac::New(FUser)->SetSecao(FSecao).Executar(FConnQuarnel);
    if (FTraPadrao->active()) FTraPadrao->rollback();
    FTraPadrao->start();
    ExecutarInterno(*FQryPadrao);
    // An exception in an earlier step skips this line, and the cleanup then rolls back the
    // transaction that is still active.
    FTraPadrao->commit();
    return true;
  });
}

bool TFuncoesBDExecutarSQLs::Executar2(db::Query* aQry) {
  return Run(QStringLiteral("Executar2"), [&] {
    struct TFim {
      TFuncoesBDExecutarSQLs* self;
      ~TFim() { self->FinalizarComponentes(); }
    } fim{this};
    Require(aQry != nullptr, QStringLiteral("Componente TFDQuery, não está criado"));
    // If statement 3 of 5 raises, the effects of the first two are left to the caller's
    // transaction.
    ExecutarInterno(*aQry);
    return true;
  });
}
