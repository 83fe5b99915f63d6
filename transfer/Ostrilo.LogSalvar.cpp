/*
 * Builds a block of log lines and appends it to a text file named after the running executable.
 * The setters collect the texts, the separators and the date switch; Executar puts the block
 * together through AddLinha in FTextoLogTemp, and LogSalvar then creates the folder and writes
 * that text.
 */
#include "transfer/Ostrilo.LogSalvar.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/db/Charset.h"

#include <QFile>

namespace {
constexpr int kLargura = 116;
}  // namespace

std::shared_ptr<iOstriloLogSalvar> TOstriloLogSalvar::New(const QString& aUser) {
  return std::make_shared<TOstriloLogSalvar>(aUser);
}

TOstriloLogSalvar::TOstriloLogSalvar(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloLogSalvar"), aUser),
      FPastaFesklin(Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("Fesklin"))) {}

iOstriloLogSalvar& TOstriloLogSalvar::SetAddDataHora(bool aValue) {
  FAddDataHora = aValue;
  return *this;
}
iOstriloLogSalvar& TOstriloLogSalvar::SetAddSeparadorIni(const QString& aValue) {
  FAddSeparadorIni = aValue;
  return *this;
}
iOstriloLogSalvar& TOstriloLogSalvar::SetAddSeparadorFim(const QString& aValue) {
  FAddSeparadorFim = aValue;
  return *this;
}
iOstriloLogSalvar& TOstriloLogSalvar::SetAddTexto(const QString& aValue) {
  FListaTexto << aValue;
  return *this;
}

// "abc" is repeated 39 times to 117 characters, then cut to 116, so the last repeat may be
// incomplete.
QString TOstriloLogSalvar::Separador(const QString& aTexto) {
  const QString unidade = SysUtils::Trim(aTexto);
  if (unidade.isEmpty()) return {};  // a blank separator would never reach the width
  QString out;
  while (out.size() < kLargura) out += unidade;
  return out.left(kLargura);
}

// Line breaks stand only between lines. An empty line added while the text is still empty leaves
// no trace, so a blank start separator adds nothing.
void TOstriloLogSalvar::AddLinha(const QString& aLinha) {
  FTextoLogTemp = FTextoLogTemp.isEmpty() ? aLinha : FTextoLogTemp + SysUtils::CRLF + aLinha;
}

void TOstriloLogSalvar::LogSalvar() {
  Run(QStringLiteral("LogSalvar"), [&] {
    // An empty result counts as a folder that could not be created.
    const QString pasta = Paths::ForceDirectories(FPastaFesklin);
    if (pasta.isEmpty()) RaiseError(QStringLiteral("Não foi possível criar a pasta %1").arg(FPastaFesklin));
    FLocalArquivoLog = Paths::Combine(pasta, Paths::ExecutableName() + QStringLiteral("_Log.txt"));
    QFile txtLog(FLocalArquivoLog);
    if (!txtLog.open(QIODevice::WriteOnly | QIODevice::Append))
      RaiseError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(FLocalArquivoLog, txtLog.errorString()));
    // Trimming first and then adding one line break ends each block with exactly one. The length
    // checked below is that of the converted bytes, not of the text.
    const QByteArray bytes = db::charset::toWin1252(SysUtils::Trim(FTextoLogTemp) + SysUtils::CRLF);
    if (txtLog.write(bytes) != bytes.size())
      RaiseError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FLocalArquivoLog, txtLog.errorString()));
    txtLog.close();
  });
}

QString TOstriloLogSalvar::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    FData.clear();
    // The time is read once, so the lines of one block carry the same stamp.
    if (FAddDataHora)
      FData = QStringLiteral("Data ") + SysUtils::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), Clock::Now());
    if (!FAddSeparadorIni.isEmpty()) {
      FSeparador = Separador(FAddSeparadorIni);
      AddLinha(FSeparador);
    }
    // With the date switched off, a line starts directly with " --> "; the leading blank of a
    // first line is then trimmed in the file but kept in the returned text.
    for (const QString& texto : FListaTexto) AddLinha(FData + QStringLiteral(" --> ") + texto);
    if (!FAddSeparadorFim.isEmpty()) {
      FSeparador = Separador(FAddSeparadorFim);
      AddLinha(FSeparador);
    }
    LogSalvar();
    return FTextoLogTemp;
  });
}
