#pragma once
// Reading zip archives (update packages, the console's own package). An archive is tested
// whole before anything is written: every entry is read and its CRC checked, and every entry
// name must stay inside the target folder (no absolute path, drive letter, ".." or link).
// Failures raise platform::Error with a Portuguese text naming the archive and the entry.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::zip {

struct Entry {
  QString name;         // as stored, "\\" read as "/"
  bool isDir = false;
  bool isLink = false;  // a symbolic link (Unix attributes)
  qint64 size = 0;      // uncompressed size
};

// True when aName is a relative path that cannot leave the folder it is extracted into:
// not empty, no leading "/" or "\\", no drive letter ("C:"), no ":" at all, no "." or ".."
// component.
bool SafeEntryName(const QString& aName);

// The entries of an archive, in archive order. Raises when it cannot be opened.
QList<Entry> List(const QString& aArchive);

// Reads every entry and checks its CRC and its name; raises on the first fault.
void Test(const QString& aArchive);

// Tests the archive (as Test), then extracts every entry into aFolder (created when missing),
// replacing files of the same name. Folders of the archive are created. Returns the full paths
// of the extracted files, in archive order.
QStringList ExtractAll(const QString& aArchive, const QString& aFolder);

}  // namespace platform::zip
