#pragma once
// Folder and file operations that check every step and raise platform::Error (Portuguese text
// naming the path) on the first failure, instead of reporting success regardless.
#include <QString>

namespace platform {

// Creates aPath with its missing parents; an existing folder is fine.
void CreateFolder(const QString& aPath);
// Copies aSource (a file) to aTarget, replacing a file that is there; the target's folder
// must exist.
void CopyFile(const QString& aSource, const QString& aTarget);
// Copies the folder aSource, with everything in it, into aTargetParent (created when missing):
// the copy is aTargetParent/<name of aSource>. Files already there are replaced. Symbolic
// links are copied as links, never followed out of the tree.
void CopyFolderInto(const QString& aSource, const QString& aTargetParent);
// Deletes the folder aPath with everything in it (links removed, not followed). A missing
// folder is no error.
void RemoveFolder(const QString& aPath);
// Renames (moves) a folder; raises "Pasta não encontrada: " + aOld when it is not a folder.
void RenameFolder(const QString& aOld, const QString& aNew);

}  // namespace platform
