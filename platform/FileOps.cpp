/*
 * Creates, copies, removes and renames folders and files, turning each failed check into an
 * exception through fail(). A folder copy walks the tree recursively and hands plain files to
 * CopyFile and folders to CreateFolder. Nothing is rolled back: entries copied before an error
 * stay in the target.
 */
#include "platform/FileOps.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

[[noreturn]] void fail(const QString& aText, const QString& aPath, const QString& aDetail = {}) {
  // Gives "text path" or, with a detail, "text path (detail)".
  QString text = aText + QLatin1Char(' ') + aPath;
  if (!aDetail.isEmpty()) text += QStringLiteral(" (") + aDetail + QLatin1Char(')');
  throw Error(text);
}

void copyTree(const QString& aSource, const QString& aTarget) {
  CreateFolder(aTarget);
  // Hidden and system entries must be asked for or they would be left out silently; "." and ".."
  // must be excluded or the recursion would not end.
  const QFileInfoList entries =
      QDir(aSource).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& e : entries) {
    const QString target = QDir(aTarget).filePath(e.fileName());
    // Tested before isDir(), which follows links and would copy the linked folder's contents.
    if (e.isSymLink()) {
      // exists() is false for a link whose target is gone, hence the second test. link() does not
      // overwrite, so the old entry goes first.
      if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) QFile::remove(target);
      if (!QFile::link(e.symLinkTarget(), target)) fail(QStringLiteral("Não foi possível copiar o link"), target);
    } else if (e.isDir()) {
      copyTree(e.filePath(), target);
    } else {
      CopyFile(e.filePath(), target);
    }
  }
}

}  // namespace

void CreateFolder(const QString& aPath) {
  if (aPath.trimmed().isEmpty()) throw Error(QStringLiteral("Pasta não informada."));
  const QFileInfo fi(aPath);
  if (fi.isDir()) return;
  if (fi.exists()) fail(QStringLiteral("Já existe um arquivo com o nome da pasta"), aPath);
  // The folder is looked up again, so success rests on what is on disk and not on mkpath's answer
  // alone.
  if (!QDir().mkpath(aPath) || !QFileInfo(aPath).isDir()) fail(QStringLiteral("Não foi possível criar a pasta"), aPath);
}

void CopyFile(const QString& aSource, const QString& aTarget) {
  QFile source(aSource);
  if (!QFileInfo(aSource).isFile()) fail(QStringLiteral("Arquivo não encontrado:"), aSource);
  if (QFileInfo(aTarget).isDir()) fail(QStringLiteral("Já existe uma pasta com o nome do arquivo"), aTarget);
  // Copied under a temporary name and renamed, so a failed copy never leaves half a file.
  const QString temp = aTarget + QStringLiteral(".tmpcopy");
  // A leftover from an interrupted run would make copy() fail, as it never overwrites.
  QFile::remove(temp);
  if (!source.copy(temp)) fail(QStringLiteral("Não foi possível copiar o arquivo"), aSource, source.errorString());
  // rename() does not replace an existing file, so the old one is removed, but only after the copy
  // has succeeded.
  if (QFileInfo::exists(aTarget) && !QFile::remove(aTarget)) {
    QFile::remove(temp);
    fail(QStringLiteral("Não foi possível substituir o arquivo"), aTarget);
  }
  if (!QFile::rename(temp, aTarget)) {
    QFile::remove(temp);
    fail(QStringLiteral("Não foi possível gravar o arquivo"), aTarget);
  }
}

void CopyFolderInto(const QString& aSource, const QString& aTargetParent) {
  const QFileInfo src(aSource);
  if (!src.isDir()) fail(QStringLiteral("Pasta não encontrada:"), aSource);
  CreateFolder(aTargetParent);
  const QString target = QDir(aTargetParent).filePath(src.fileName());
  // Canonical paths resolve links and "..", and are empty for a missing path, so the parent is
  // created first. The added '/' keeps siblings apart: copying /d/src into /d/src2 is allowed,
  // into /d/src/sub refused.
  const QString srcCanon = src.canonicalFilePath();
  const QString targetCanon = QFileInfo(aTargetParent).canonicalFilePath();
  if (targetCanon == srcCanon || targetCanon.startsWith(srcCanon + QLatin1Char('/')))
    fail(QStringLiteral("Não é possível copiar uma pasta para dentro dela mesma:"), aSource);
  copyTree(src.filePath(), target);
}

void RemoveFolder(const QString& aPath) {
  if (aPath.trimmed().isEmpty()) throw Error(QStringLiteral("Pasta não informada."));
  const QFileInfo fi(aPath);
  // A dangling link does not "exist", so it is tested separately and refused below.
  if (!fi.exists() && !fi.isSymLink()) return;
  if (fi.isSymLink() || !fi.isDir()) fail(QStringLiteral("Não é uma pasta:"), aPath);
  // removeRecursively deletes links themselves and does not follow them.
  if (!QDir(aPath).removeRecursively() || QFileInfo::exists(aPath))
    fail(QStringLiteral("Não foi possível remover a pasta"), aPath);
}

void RenameFolder(const QString& aOld, const QString& aNew) {
  if (!QFileInfo(aOld).isDir()) throw Error(QStringLiteral("Pasta não encontrada: ") + aOld);
  // Any existing entry blocks the rename, even an empty folder.
  if (QFileInfo::exists(aNew)) fail(QStringLiteral("Já existe"), aNew);
  if (!QDir().rename(aOld, aNew)) fail(QStringLiteral("Não foi possível renomear a pasta"), aOld);
}

}  // namespace platform
