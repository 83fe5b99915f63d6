/*
 * Ends running processes that match a list of executable names. SetAddExecutaveis fills the list,
 * SetPastaCorrente decides whether the folder must match too, and Executar passes each entry to
 * DoFinalizar, which scans the running processes and adds one result line per match to a shared
 * text. The switch is read only during the run, so it may be set before or after the entries.
 */
#include "transfer/Ostrilo.FinalizarExecutaveis.h"

#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/SysUtils.h"
#include "platform/Processes.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kClassName = QStringLiteral("TOstriloFinalizarExecutaveis");
const QString kNaoFinalizado = QStringLiteral(" Não Finalizado");

// Brings two spellings of one path to the same form, links resolved. canonicalFilePath is empty
// for a path that does not exist, so the cleaned absolute path stands in for it.
QString canonical(const QString& aPath) {
  const QString clean = QDir::cleanPath(QFileInfo(aPath).absoluteFilePath());
  const QString c = QFileInfo(clean).canonicalFilePath();
  return c.isEmpty() ? clean : c;
}

}  // namespace

std::shared_ptr<iOstriloFinalizarExecutaveis> TOstriloFinalizarExecutaveis::New(const QString& aUser) {
  return std::make_shared<TOstriloFinalizarExecutaveis>(aUser);
}

iOstriloFinalizarExecutaveis& TOstriloFinalizarExecutaveis::SetAddExecutaveis(const QString& aValue) {
  DoAddExes(aValue);
  return *this;
}

void TOstriloFinalizarExecutaveis::DoAddExes(const QString& aValue) {
  RunGuarded(
      kClassName, QStringLiteral("DoAddExes"),
      [&] {
        const QString texto = SysUtils::Trim(aValue);
        const QStringList partes = texto.contains(QLatin1Char(';')) ? texto.split(QLatin1Char(';')) : QStringList{texto};
        // Blanks around a piece are kept here, as in "a.exe; b.exe"; DoFinalizar trims each entry
        // before using it.
        for (const QString& parte : partes)
          if (!FListaExecutaveis.contains(parte)) FListaExecutaveis.append(parte);
      },
      &FMsg);
}

iOstriloFinalizarExecutaveis& TOstriloFinalizarExecutaveis::SetPastaCorrente(bool aValue) {
  FPastaCorrente = aValue;
  return *this;
}

void TOstriloFinalizarExecutaveis::DoFinalizar(const QString& aExecutavel) {
  RunGuarded(
      kClassName, QStringLiteral("DoFinalizar"),
      [&] {
        const QString entrada = SysUtils::Trim(aExecutavel).replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A trailing ";" leaves an empty piece in the list, which ends here.
        if (entrada.isEmpty()) return;
        const QString nomeArquivo = QFileInfo(entrada).fileName();
        QString pasta = entrada.contains(QLatin1Char('/')) ? QFileInfo(entrada).path() : QString();
        if (pasta.isEmpty() && FPastaCorrente) pasta = Paths::ProgramDir();
        const QString pastaEsperada = FPastaCorrente ? canonical(Paths::Resolve(pasta)) : QString();
        const qint64 self = platform::CurrentProcessId();
        for (const platform::ProcessInfo& p : platform::ListProcesses()) {
          // The console never ends itself here.
          if (p.pid == 0 || p.pid == self) continue;
          if (!platform::SameImageName(p.imageName, nomeArquivo)) continue;
          // Without the switch the image name alone decides, and a folder given in the entry plays
          // no part.
          if (!FPastaCorrente) {
            const bool fim = platform::EndProcess(p.pid);
            FExesFinalizados += nomeArquivo + (fim ? QString() : kNaoFinalizado) + SysUtils::CRLF;
            continue;
          }
          // The folder test needs the path of the process, so an unreadable one raises an error
          // instead of being taken for a match or a mismatch.
          if (p.executablePath.isEmpty())
            RaiseError(QStringLiteral("Não foi possível ler o caminho do processo %1.").arg(p.pid));
          const QString caminho = canonical(p.executablePath);
          const QString pastaProcesso = QFileInfo(caminho).absolutePath();
          // For the expected folder "C:/App", the process "C:/App/Halvex.exe" matches through its
          // own folder; the comparison ignores letter case.
          if (pastaEsperada.compare(caminho, Qt::CaseInsensitive) != 0 &&
              pastaEsperada.compare(pastaProcesso, Qt::CaseInsensitive) != 0)
            continue;
          const bool fim = platform::EndProcess(p.pid);
          FExesFinalizados += nomeArquivo + QStringLiteral(" ProcessID ") + QString::number(p.pid) +
                              (fim ? QString() : kNaoFinalizado) + SysUtils::CRLF;
        }
      },
      &FMsg);
}

QString TOstriloFinalizarExecutaveis::Executar() {
  return RunGuarded(
      kClassName, QStringLiteral("Executar"),
      [&] {
        for (const QString& exe : FListaExecutaveis) DoFinalizar(exe);
        return SysUtils::Trim(FExesFinalizados);
      },
      &FMsg);
}
