/*
 * Reads and writes the system clipboard through one accessor that raises an error when there is no
 * GUI application, so the public functions need no check of their own. ClipboardAvailable asks the
 * same question without raising.
 */
#include "platform/Clipboard.h"

#include "platform/Error.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace platform {

namespace {

QClipboard* clipboard() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw Error(QStringLiteral("Área de transferência indisponível: o programa não tem janela."));
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) throw Error(QStringLiteral("Área de transferência indisponível."));
  return cb;
}

}  // namespace

bool ClipboardAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QString ClipboardText() { return clipboard()->text(); }

void SetClipboardText(const QString& aText) { clipboard()->setText(aText); }

void SetClipboardFiles(const QStringList& aFiles) {
  QClipboard* cb = clipboard();
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  urls.reserve(aFiles.size());
  // Relative names are resolved against the current folder now, since a receiving program may have
  // another one.
  for (const QString& f : aFiles) urls.append(QUrl::fromLocalFile(QFileInfo(f).absoluteFilePath()));
  mime->setUrls(urls);
  // Keeps the list format present, with no bytes, when there are no files.
  if (urls.isEmpty()) mime->setData(QStringLiteral("text/uri-list"), QByteArray());
  cb->setMimeData(mime);  // the clipboard takes ownership
}

QStringList ClipboardFiles() {
  QStringList files;
  const QMimeData* mime = clipboard()->mimeData();
  if (!mime) return files;
  const QList<QUrl> urls = mime->urls();
  // Web addresses and other non-local entries are skipped.
  for (const QUrl& u : urls)
    if (u.isLocalFile()) files.append(u.toLocalFile());
  return files;
}

}  // namespace platform
