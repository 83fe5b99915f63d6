/*
 * Opens web and mail addresses, files and folders through xdg-open, throwing Error when a path
 * does not exist or the opener cannot be started.
 */
#include "platform/Shell.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

// Windows separators of a caller's path as "/".
QString slashes(const QString& aPath) { return QString(aPath).replace(QLatin1Char('\\'), QLatin1Char('/')); }

bool looksLikeUrl(const QString& aText) {
  const QUrl url(aText, QUrl::StrictMode);
  return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
          url.scheme() == QLatin1String("mailto"));
}

void startOpener(const QString& aArgument) {
  // An argument beginning with "-" would be read as an option of the opener.
  if (aArgument.startsWith(QLatin1Char('-'))) throw Error(QStringLiteral("Caminho inválido: ") + aArgument);
  // True means only that xdg-open was launched; its exit code is not seen here.
  if (!QProcess::startDetached(QStringLiteral("xdg-open"), {aArgument}))
    throw Error(QStringLiteral("Não foi possível abrir: ") + aArgument);
}

}  // namespace

void ShellOpen(const QString& aPathOrUrl) {
  const QString target = aPathOrUrl.trimmed();
  if (looksLikeUrl(target)) {
    startOpener(target);
    return;
  }
  const QFileInfo fi(slashes(target));
  if (target.isEmpty() || !fi.exists()) throw Error(QStringLiteral("Arquivo não encontrado: ") + aPathOrUrl);
  // The absolute path starts with "/", so a file named "-a" passes the check in startOpener.
  startOpener(fi.absoluteFilePath());
}

void ShowInFolder(const QString& aFile) {
  const QFileInfo fi(slashes(aFile.trimmed()));
  if (aFile.trimmed().isEmpty() || !fi.exists()) throw Error(QStringLiteral("Arquivo não encontrado: ") + aFile);
  // Opens the parent folder: /data/a.txt gives /data.
  startOpener(fi.absolutePath());
}

}  // namespace platform
