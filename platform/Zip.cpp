/*
 * Lists, tests and unpacks zip archives through QuaZip. Each public function opens its own Reader,
 * whose archive has a single cursor: goToFirstFile and goToNextFile move it, Current() describes
 * the entry under it and Read() streams that entry's data. ExtractAll goes through the archive
 * twice, testing every entry before it writes the first file. Faults found here end in Fail, which
 * throws, and the Reader's destructor then closes the archive.
 */
#include "platform/Zip.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

namespace platform::zip {

namespace {

constexpr qint64 kChunk = 64 * 1024;

QString Normalized(const QString& aName) {
  QString name = aName;
  name.replace(u'\\', u'/');
  return name;
}

[[noreturn]] void Fail(const QString& aArchive, const QString& aText) {
  throw Error(QStringLiteral("Arquivo Zip %1: %2").arg(aArchive, aText));
}

struct Reader {
  explicit Reader(const QString& aArchive) : fArchive(aArchive), fZip(aArchive) {
    if (!QFileInfo(aArchive).isFile()) Fail(aArchive, QStringLiteral("arquivo não encontrado."));
    if (!fZip.open(QuaZip::mdUnzip))
      Fail(aArchive, QStringLiteral("não foi possível abrir (código %1).").arg(fZip.getZipError()));
  }
  ~Reader() {
    if (fZip.isOpen()) fZip.close();
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Also sets fPermissions as a side effect, so that field belongs to the entry asked for last.
  // ExtractAll relies on this and reads it before moving on.
  Entry Current() {
    QuaZipFileInfo64 info;
    if (!fZip.getCurrentFileInfo(&info))
      Fail(fArchive, QStringLiteral("não foi possível ler o índice (código %1).").arg(fZip.getZipError()));
    Entry e;
    e.name = Normalized(info.name);
    e.isDir = e.name.endsWith(u'/');
    e.isLink = info.isSymbolicLink();
    e.size = qint64(info.uncompressedSize);
    // The high byte of versionCreated names the system that made the entry, 3 being Unix, and only
    // then do the upper 16 bits of externalAttr hold a file mode. Other entries get empty
    // permissions, which ExtractAll takes as nothing to apply.
    fPermissions = (info.versionCreated >> 8) == 3 && (info.externalAttr >> 16) != 0 ? info.getPermissions()
                                                                                       : QFile::Permissions();
    return e;
  }

  // Reads the current entry, passing each chunk to aSink; raises on a read or CRC fault.
  template <class F>
  void Read(const Entry& aEntry, F&& aSink) {
    QuaZipFile file(&fZip);
    if (!file.open(QIODevice::ReadOnly))
      Fail(fArchive, QStringLiteral("não foi possível ler a entrada %1 (código %2).")
                         .arg(aEntry.name)
                         .arg(file.getZipError()));
    qint64 total = 0;
    while (true) {
      const QByteArray chunk = file.read(kChunk);
      // An empty chunk can mean the end or an error; the checks after the loop tell them apart.
      if (chunk.isEmpty()) break;
      total += chunk.size();
      aSink(chunk);
    }
    // The error is saved before close(), which sets its own result and is where a CRC mismatch
    // shows up. Comparing total with the size from the index also catches data that ends early.
    const bool readError = file.getZipError() != UNZ_OK;
    file.close();
    if (readError || file.getZipError() != UNZ_OK || total != aEntry.size)
      Fail(fArchive, QStringLiteral("a entrada %1 está corrompida (CRC ou tamanho não confere).").arg(aEntry.name));
  }

  // Checks names and CRCs of every entry.
  QList<Entry> TestAll() {
    QList<Entry> entries;
    for (bool more = fZip.goToFirstFile(); more; more = fZip.goToNextFile()) {
      const Entry e = Current();
      if (!SafeEntryName(e.name))
        Fail(fArchive, QStringLiteral("a entrada %1 sai da pasta de destino.").arg(e.name));
      if (e.isLink) Fail(fArchive, QStringLiteral("a entrada %1 é um link.").arg(e.name));
      // The data is thrown away, but it has to be read to the end for the CRC to be checked.
      if (!e.isDir) Read(e, [](const QByteArray&) {});
      entries.append(e);
    }
    // goToNextFile returns false at the end and on failure alike; only the error code shows which
    // it was.
    if (fZip.getZipError() != UNZ_OK)
      Fail(fArchive, QStringLiteral("índice corrompido (código %1).").arg(fZip.getZipError()));
    return entries;
  }

  QString fArchive;
  QuaZip fZip;
  QFile::Permissions fPermissions;
};

// Creates aRelative's folders under aFolder, refusing a link anywhere on the way.
QString SafeTarget(const QString& aArchive, const QString& aFolder, const QString& aRelative, bool aIsDir) {
  const QStringList parts = aRelative.split(u'/', Qt::SkipEmptyParts);
  QString path = aFolder;
  // For "a/b/c.txt" this visits a, a/b and a/b/c.txt in turn, creating the first two when missing.
  // The last part is created only for a folder entry; for a file the path is just returned. Each
  // step is tested for a link, because a link would send everything below it elsewhere.
  for (qsizetype i = 0; i < parts.size(); ++i) {
    path += u'/' + parts[i];
    const QFileInfo info(path);
    if (info.isSymLink()) Fail(aArchive, QStringLiteral("o destino %1 é um link.").arg(path));
    const bool last = i == parts.size() - 1;
    if ((!last || aIsDir) && !info.isDir()) {
      // Something that exists here but is no folder, such as a file named like it, is a failure
      // and is not replaced.
      if (info.exists() || !QDir().mkdir(path))
        Fail(aArchive, QStringLiteral("não foi possível criar a pasta %1.").arg(path));
    }
  }
  return path;
}

}  // namespace

bool SafeEntryName(const QString& aName) {
  // Backslashes are converted first, so that "..\x" is seen as a ".." component. Only whole
  // components count: "a/../b" is refused, "a..b" is accepted.
  const QString name = Normalized(aName);
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u':') || name.contains(QChar(0))) return false;
  const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return false;
  for (const QString& p : parts)
    if (p == u"." || p == u"..") return false;
  return true;
}

QList<Entry> List(const QString& aArchive) {
  // Reads the index only: no data is checked, and a returned name may still fail SafeEntryName.
  Reader reader(aArchive);
  QList<Entry> entries;
  for (bool more = reader.fZip.goToFirstFile(); more; more = reader.fZip.goToNextFile())
    entries.append(reader.Current());
  return entries;
}

void Test(const QString& aArchive) {
  Reader reader(aArchive);
  reader.TestAll();
}

QStringList ExtractAll(const QString& aArchive, const QString& aFolder) {
  Reader reader(aArchive);
  // Must come before the folder is created, so that a faulty archive leaves nothing on disk. It
  // moves the cursor to the end, hence the fresh goToFirstFile below.
  reader.TestAll();
  if (!QDir().mkpath(aFolder)) Fail(aArchive, QStringLiteral("não foi possível criar a pasta %1.").arg(aFolder));
  const QString folder = QFileInfo(aFolder).absoluteFilePath();
  QStringList files;
  for (bool more = reader.fZip.goToFirstFile(); more; more = reader.fZip.goToNextFile()) {
    const Entry e = reader.Current();
    const QString target = SafeTarget(aArchive, folder, e.name, e.isDir);
    if (e.isDir) continue;
    if (QFileInfo(target).isDir()) Fail(aArchive, QStringLiteral("o destino %1 é uma pasta.").arg(target));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      Fail(aArchive, QStringLiteral("não foi possível gravar %1: %2").arg(target, out.errorString()));
    reader.Read(e, [&](const QByteArray& aChunk) {
      if (out.write(aChunk) != aChunk.size())
        Fail(aArchive, QStringLiteral("não foi possível gravar %1: %2").arg(target, out.errorString()));
    });
    out.close();
    // Owner read and write are always added, so a stored mode of 0444 ends up as 0644 and the
    // owner can still overwrite the file.
    if (reader.fPermissions != QFile::Permissions())
      out.setPermissions(reader.fPermissions | QFile::ReadOwner | QFile::WriteOwner);
    files.append(target);
  }
  return files;
}

}  // namespace platform::zip
