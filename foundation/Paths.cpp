/*
 * Finds the program folder and maps Windows-style names onto a case-sensitive disk. A scope
 * override wins over the environment variable, which wins over the executable's folder. Names are
 * joined and normalized by CombineList, then matched component by component in Resolve;
 * ForceDirectories creates what is still missing. The override is the state shared between calls,
 * so it is read and written under one mutex.
 */
#include "foundation/Paths.h"

#include "foundation/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <optional>

namespace Paths {

namespace {
std::mutex& pathsMutex() {
  static std::mutex m;
  return m;
}
std::optional<QString>& overrideDir() {
  static std::optional<QString> dir;
  return dir;
}

// Stops at one character, so the root "/" survives.
QString stripTrailing(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}
}  // namespace

QString ExecutablePath() {
  // The Linux self link works even before an application object exists; the Qt fallback needs that
  // object.
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  if (!self.isEmpty()) return self;
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return {};
}

QString ExecutableName() { return QFileInfo(ExecutablePath()).completeBaseName(); }

QString ProgramDir() {
  {
    std::lock_guard lock(pathsMutex());
    if (overrideDir()) return stripTrailing(*overrideDir());
  }
  const QString env = qEnvironmentVariable("OSTRILO_PROGRAM_DIR");
  // A relative value is taken from the current working directory.
  if (!env.trimmed().isEmpty()) return stripTrailing(QDir(QDir::fromNativeSeparators(env.trimmed())).absolutePath());
  return stripTrailing(QFileInfo(ExecutablePath()).absolutePath());
}

QString CombineList(const QStringList& aParts) {
  QString out;
  for (QString part : aParts) {
    part.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (part.isEmpty()) continue;
    // Only the first non-empty part keeps its leading "/", so it alone decides whether the result
    // is absolute: "/opt/app" and "\\SKELLAN\\a.ini" give "/opt/app/SKELLAN/a.ini".
    if (out.isEmpty()) {
      out = part;
    } else {
      while (part.startsWith(QLatin1Char('/'))) part.remove(0, 1);
      if (part.isEmpty()) continue;
      if (!out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
      out += part;
    }
  }
  // Collapse doubled separators (keeps a leading "/").
  while (out.contains(QStringLiteral("//"))) out.replace(QStringLiteral("//"), QStringLiteral("/"));
  return out;
}

QString Resolve(const QString& aPath) {
  QString path = aPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.isEmpty()) return path;
  const bool absolute = path.startsWith(QLatin1Char('/'));
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  // Once a component is missing, nothing below it can exist, so the rest is appended without
  // listing folders.
  bool onDisk = true;  // every component so far exists
  for (const QString& part : parts) {
    QString chosen = part;
    if (onDisk && part != QLatin1String(".") && part != QLatin1String("..")) {
      const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      if (!QFileInfo::exists(dir.filePath(part))) {
        // Sorted by name, so that among entries differing only in case the choice does not depend
        // on the disk's listing order.
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString& entry : entries) {
          if (entry.compare(part, Qt::CaseInsensitive) == 0) {
            match = entry;
            break;
          }
        }
        if (match.isEmpty())
          onDisk = false;
        else
          chosen = match;
      }
    }
    if (current.isEmpty() || current.endsWith(QLatin1Char('/')))
      current += chosen;
    else
      current += QLatin1Char('/') + chosen;
  }
  return current;
}

QString FromWindows(const QString& aBase, const QString& aRelative) {
  return Resolve(CombineList({aBase, aRelative}));
}

QString ForceDirectories(const QString& aPath) {
  const QString resolved = Resolve(aPath);
  // An empty result therefore stands for an empty path as well as for a failed creation.
  if (resolved.isEmpty()) return {};
  if (QFileInfo(resolved).isDir()) return resolved;
  if (!QDir().mkpath(resolved)) return {};
  return resolved;
}

QString TempFolder() {
  const QString setting = Settings::Get(QString::fromLatin1(Settings::kTempFolder));
  // A configured folder is returned without the case matching that the default gets.
  if (!setting.trimmed().isEmpty()) return stripTrailing(QDir::fromNativeSeparators(setting.trimmed()));
  return FromWindows(ProgramDir(), QStringLiteral("PelundrasTemp"));
}

ProgramDirScope::ProgramDirScope(const QString& aDir) {
  std::lock_guard lock(pathsMutex());
  // Each scope puts back what it found, so nested scopes must end in reverse order of their
  // creation.
  fHadPrevious = overrideDir().has_value();
  if (fHadPrevious) fPrevious = *overrideDir();
  overrideDir() = aDir;
}

ProgramDirScope::~ProgramDirScope() {
  std::lock_guard lock(pathsMutex());
  if (fHadPrevious)
    overrideDir() = fPrevious;
  else
    overrideDir().reset();
}

}  // namespace Paths
