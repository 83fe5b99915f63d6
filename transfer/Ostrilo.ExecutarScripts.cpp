/*
 * Sorts SQL script files into two lists by their path and runs each list on its own database
 * connection. Files are added first through the setters, and Executar then runs the Kelvar list
 * before the Ged list. A script that fails does not stop the ones after it: its name goes into
 * FArquivosComFalha, and details go to the movement log.
 */
#include "transfer/Ostrilo.ExecutarScripts.h"

#include "foundation/Conexao.Quarnel.FireDac.h"
#include "foundation/SysUtils.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"

#include <QFileInfo>

namespace {

QString BoolStr(bool aValue) { return aValue ? QStringLiteral("True") : QStringLiteral("False"); }

QString NomeBanco(TOstriloExecutarScripts::TBanco aBanco) {
  return aBanco == TOstriloExecutarScripts::TBanco::Kelvar ? QStringLiteral("Kelvar") : QStringLiteral("Ged");
}

}  // namespace

std::shared_ptr<iOstriloExecutarScripts> TOstriloExecutarScripts::New(const QString& aUser) {
  return std::make_shared<TOstriloExecutarScripts>(aUser);
}

TOstriloExecutarScripts::TOstriloExecutarScripts(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloExecutarScripts"), aUser) {}

// Looks at the whole path, folders included, and ignores case. Kelvar is tested first and is also
// the default: "Ged/kelvar_01.sql" goes to Kelvar, "Ged/01.sql" to Ged, and "x/01.sql" to Kelvar.
TOstriloExecutarScripts::TBanco TOstriloExecutarScripts::Classificar(const QString& aLocalArquivoSql) {
  if (aLocalArquivoSql.contains(QStringLiteral("Kelvar"), Qt::CaseInsensitive)) return TBanco::Kelvar;
  if (aLocalArquivoSql.contains(QStringLiteral("Ged"), Qt::CaseInsensitive)) return TBanco::Ged;
  return TBanco::Kelvar;
}

iOstriloExecutarScripts& TOstriloExecutarScripts::SetAddLocalArquivoSql(const QString& aValue) {
  const QString arquivo = SysUtils::Trim(aValue);
  // An empty path or one that is not an existing file is ignored without an error.
  if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) return *this;
  QStringList& lista = Classificar(arquivo) == TBanco::Kelvar ? FListaSqlsKelvar : FListaSqlsGed;
  // Adding the same path twice runs it once. The comparison is case-sensitive, so two spellings
  // count as two files.
  if (!lista.contains(arquivo)) lista.append(arquivo);
  return *this;
}

iOstriloExecutarScripts& TOstriloExecutarScripts::SetAddLocalArquivosSqls(const QStringList& aValue) {
  for (const QString& arquivo : aValue) SetAddLocalArquivoSql(arquivo);
  return *this;
}

QString TOstriloExecutarScripts::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    auto end = EndOfRun();
    // Cleared before the early return, so that failures from a previous run are not reported
    // again. The script lists are kept, and a second call runs them again.
    FArquivosComFalha.clear();
    if (FListaSqlsKelvar.isEmpty() && FListaSqlsGed.isEmpty()) return QString();
    FProgressCount = 0;
    FProgressTotal = int(FListaSqlsKelvar.size() + FListaSqlsGed.size());
    DoProgressStatus(FProgressTotal, FProgressCount, QStringLiteral("Executando Script(s)..."));
    if (!FListaSqlsKelvar.isEmpty()) ExecutarLista(TBanco::Kelvar);
    if (!FListaSqlsGed.isEmpty()) ExecutarLista(TBanco::Ged);
    return QString();
  });
}

void TOstriloExecutarScripts::ExecutarLista(TBanco aBanco) {
  const QString banco = NomeBanco(aBanco);
  DoMovimentacao(QString(80, u'='));
  DoMovimentacao(QStringLiteral("Executar Scripts %1 - Início").arg(banco));
  std::shared_ptr<db::Connection> conexao;
  // Disconnects when the function is left, also through an exception. It refers to the pointer
  // that is filled further down, so it is declared before the connection opens, and the null test
  // covers an open that delivered nothing.
  struct Desconectar {
    std::shared_ptr<db::Connection>& c;
    ~Desconectar() {
      if (c) c->disconnect();
    }
  } desconectar{conexao};
  if (aBanco == TBanco::Kelvar)
    TConexaoQuarnelFireDac::New(FUser)->SetSecaoKelvar().Executar(conexao);
  else
    TConexaoQuarnelFireDac::New(QString())->SetSecaoGED().Executar(conexao);
  const QStringList& lista = aBanco == TBanco::Kelvar ? FListaSqlsKelvar : FListaSqlsGed;
  for (const QString& arquivo : lista) {
    ExecutarArquivo(*conexao, aBanco, arquivo);
    // Only the main database's files advance the bar; the total counts both.
    if (aBanco == TBanco::Kelvar) DoProgressStatus(FProgressTotal, FProgressCount, FArquivoNome);
  }
  DoMovimentacao(QStringLiteral("Executar Scripts %1 - Fim").arg(banco));
  DoMovimentacao(QString(80, u'='));
}

void TOstriloExecutarScripts::ExecutarArquivo(db::Connection& aConexao, TBanco aBanco,
                                              const QString& aLocalArquivoSql) {
  // Reset first, so that the early return below does not leave the results of the previous script
  // in these fields.
  FValidou = false;
  FExecutou = false;
  FLocalArquivoSql = aLocalArquivoSql;
  FArquivoNome = QFileInfo(aLocalArquivoSql).fileName();
  // The file was checked when it was added but may have gone since. It is then skipped and not
  // listed as failed.
  if (!QFileInfo(aLocalArquivoSql).isFile()) return;
  db::ScriptRunner runner(&aConexao);
  runner.loadFromFile(aLocalArquivoSql);
  DoMovimentacao(QString(80, u'-'));
  DoMovimentacao(QStringLiteral("Arquivo Nome: ") + FArquivoNome);
  DoMovimentacao(QStringLiteral("Script: ") + SysUtils::CRLF + runner.script());
  FValidou = runner.validate();
  // Executed whatever the validation said; the runner commits what succeeded in its own
  // transaction and never leaves it open.
  FExecutou = runner.execute();
  DoMovimentacao(QStringLiteral("Executou Scripts %1: ").arg(NomeBanco(aBanco)) + FArquivoNome);
  DoMovimentacao(QStringLiteral("Validou: ") + BoolStr(FValidou));
  DoMovimentacao(QStringLiteral("Executou: ") + BoolStr(FExecutou));
  for (const db::ScriptError& erro : runner.errors())
    DoMovimentacao(QStringLiteral("Erro (linha %1): %2").arg(erro.line).arg(erro.message));
  // Either result is enough to list the file, so a script that executed but did not validate
  // counts as failed too.
  if (!FValidou || !FExecutou) FArquivosComFalha.append(FArquivoNome);
}
