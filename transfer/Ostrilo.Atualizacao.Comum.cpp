/*
 * These helpers build package names and program-folder paths, write update-log blocks and bring
 * services back after a failed run. No state is shared between calls: the log functions create a
 * new log object per block, hand the written block to the callback if one is set, and return it.
 */
#include "transfer/Ostrilo.Atualizacao.Comum.h"

#include "foundation/Functions.FuncProc.h"
#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "transfer/Ostrilo.LogSalvar.h"

#include <QFileInfo>

namespace OstriloAtualizacao {

// The number 42 becomes "00042", giving "Atualizacao_Versao_00042.zip". The routine that deletes
// old packages rebuilds names here, so a changed pattern would leave earlier packages unmatched.
QString NomeArquivoZip(qint64 aNumero) {
  const QString digitos = TFunctionsFuncProc::New(QString())->SomenteNumerosStr(QString::number(aNumero));
  return kPrefixoArquivoZip + SysUtils::PadLeft(digitos, 5, u'0') + QStringLiteral(".zip");
}

QString LocalNoPrograma(const QString& aNomeArquivo) { return Paths::Combine(Paths::ProgramDir(), aNomeArquivo); }

QString LinhaVersaoExecutavel() {
  const QString exe = Paths::ExecutablePath();
  return QFileInfo(exe).fileName() + QStringLiteral(" Versão: ") +
         TFunctionsFuncProc::New(QString())->GetVersaoArquivo(exe);
}

QString LogLinha(const TEvMemo& aEv, const QString& aTexto) {
  const QString bloco = TOstriloLogSalvar::New(QString())->SetAddTexto(aTexto).Executar();
  if (aEv) aEv(bloco);
  return bloco;
}

QString LogCabecalho(const TEvMemo& aEv, const QString& aSeparador, const QString& aTexto) {
  auto log = TOstriloLogSalvar::New(QString());
  log->SetAddSeparadorIni(aSeparador);
  if (!aTexto.isEmpty()) log->SetAddTexto(aTexto);
  const QString bloco = log->Executar();
  if (aEv) aEv(bloco);
  return bloco;
}

QString Aspas(const QString& aTexto) { return u'"' + aTexto + u'"'; }

// The inner try keeps a failing log call from replacing the failure the caller is already
// handling. Only platform::Error is absorbed; other exception types still leave.
void IniciarServicosAposFalha(const std::function<void()>& aIniciar, const std::function<void(const QString&)>& aLog) {
  try {
    aIniciar();
  } catch (const platform::Error& e) {
    try {
      aLog(QStringLiteral("Falha ao iniciar os Serviços: ") + e.message());
    } catch (const platform::Error&) {
    }
  }
}

}  // namespace OstriloAtualizacao
