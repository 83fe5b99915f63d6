#pragma once
// Paths of the program folder and its files. Paths are joined with "/"; Windows-style
// relative names ("SKELLAN\\VersaoLocal.ini") are mapped under a base folder, each part
// matched against the disk without regard to case, so "HALVEX\\" and "Halvex\\" are one folder.
#include <QString>
#include <QStringList>

namespace Paths {

// The program folder: $OSTRILO_PROGRAM_DIR when set (and non-empty), else the folder of the
// running executable. No trailing "/".
QString ProgramDir();
// Full path of the running executable, and its file name without extension ("Ostrilo").
QString ExecutablePath();
QString ExecutableName();

// Joins parts with "/": backslashes become "/", empty parts are skipped, no doubled "/".
QString CombineList(const QStringList& aParts);
template <class... T>
QString Combine(const T&... aParts) {
  return CombineList(QStringList{QString(aParts)...});
}

// Resolves every component of aPath against the disk without regard to case (an exact match
// first); a component that does not exist keeps its spelling, and so do the ones after it.
QString Resolve(const QString& aPath);
// aBase + the relative Windows path aRelative ("\\" or "/" separated), resolved as above.
// A trailing separator is dropped.
QString FromWindows(const QString& aBase, const QString& aRelative);
// Creates aPath with its missing parents, reusing folders that exist in another case.
// Returns the resolved path, empty when a folder cannot be created.
QString ForceDirectories(const QString& aPath);

// The suite's temporary folder (Windows "C:\\PelundrasTemp\\"): setting "temp_folder",
// default <program folder>/PelundrasTemp.
QString TempFolder();

// Test helper: while alive, ProgramDir() returns aDir. Scopes nest.
class ProgramDirScope {
public:
  explicit ProgramDirScope(const QString& aDir);
  ~ProgramDirScope();
  ProgramDirScope(const ProgramDirScope&) = delete;
  ProgramDirScope& operator=(const ProgramDirScope&) = delete;

private:
  QString fPrevious;
  bool fHadPrevious;
};

}  // namespace Paths
