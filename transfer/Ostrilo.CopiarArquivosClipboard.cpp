/*
 * Normalises a list of file paths to forward slashes and resolved form, then hands them to the
 * platform clipboard as files.
 */
#include "transfer/Ostrilo.CopiarArquivosClipboard.h"

#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/Clipboard.h"

std::shared_ptr<iOstriloCopiarArquivosClipboard> TOstriloCopiarArquivosClipboard::New(const QString& aUser) {
  return std::make_shared<TOstriloCopiarArquivosClipboard>(aUser);
}

void TOstriloCopiarArquivosClipboard::CopyFileNamesToClipboard(const QStringList& aArquivos) {
  QStringList arquivos;
  arquivos.reserve(aArquivos.size());
  for (const QString& a : aArquivos) {
    const QString caminho = QString(a).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty entry is passed on unresolved, which keeps the list's length and order.
    arquivos.append(caminho.isEmpty() ? caminho : Paths::Resolve(caminho));
  }
  platform::SetClipboardFiles(arquivos);
}
