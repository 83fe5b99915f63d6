/*
 * Lists the files directly inside one folder, optionally filtered by extension. The setters only
 * store the folder and the extensions; Executar resolves the folder, reads its entries and appends
 * each one that passes the filter to the caller's list.
 */
#include "transfer/Ostrilo.ListarArquivos.h"

#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/SysUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kClassName = QStringLiteral("TOstriloListarArquivos");
}  // namespace

std::shared_ptr<iOstriloListarArquivos> TOstriloListarArquivos::New(const QString& aUser) {
  return std::make_shared<TOstriloListarArquivos>(aUser);
}

iOstriloListarArquivos& TOstriloListarArquivos::SetPasta(const QString& aValue) {
  FPasta = SysUtils::Trim(aValue);
  return *this;
}

void TOstriloListarArquivos::AddExtensao(const QString& aExtensao) {
  const QString ext = QLatin1Char('.') + aExtensao;
  if (!FListaExtensoes.contains(ext)) FListaExtensoes.append(ext);
}

iOstriloListarArquivos& TOstriloListarArquivos::SetExtensao(const QString& aValue) {
  QString texto = SysUtils::Trim(aValue);
  // An empty text adds nothing, so it leaves the filter as it was instead of clearing it.
  if (texto.isEmpty()) return *this;
  // "*.txt;sql" becomes "TXT;SQL" and is stored as ".TXT" and ".SQL", the upper-case form that
  // Executar compares with.
  texto.remove(QLatin1Char('.')).remove(QLatin1Char('*'));
  texto = texto.toUpper();
  if (!texto.contains(QLatin1Char(';'))) {
    AddExtensao(texto);
  } else {
    for (const QString& parte : texto.split(QLatin1Char(';'))) AddExtensao(parte);
  }
  return *this;
}

QString TOstriloListarArquivos::Executar(std::shared_ptr<QStringList>& aLista) {
  return RunGuarded(
      kClassName, QStringLiteral("Executar"),
      [&] {
        QString pasta = FPasta.isEmpty() ? Paths::ProgramDir() : FPasta;
        pasta = Paths::Resolve(pasta.replace(QLatin1Char('\\'), QLatin1Char('/')));
        // The full paths are made by plain joining, so the folder must end in a slash.
        if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
        if (!aLista)
          aLista = std::make_shared<QStringList>();
        else
          aLista->clear();
        FVerificarExtensoes = !FListaExtensoes.isEmpty();
        // Hidden and system files are included. The entries come unsorted, so a caller that needs
        // an order must sort the list.
        const QFileInfoList entradas =
            QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo& fi : entradas) {
          FLocalArquivo = pasta + fi.fileName();
          // "nota" has no extension, "nota." has "." and "a.b.txt" has ".txt".
          FExtensaoTemp = fi.suffix().isEmpty() && !fi.fileName().endsWith(QLatin1Char('.'))
                              ? QString()
                              : QLatin1Char('.') + fi.suffix();
          if (FVerificarExtensoes && !FListaExtensoes.contains(FExtensaoTemp.toUpper())) continue;
          aLista->append(FLocalArquivo);
        }
        return QString();
      },
      &FMsg);
}
