#pragma once
// Opening documents, folders and addresses with the desktop's default program (xdg-open),
// started detached with an argument list, never through a command shell.
#include <QString>

namespace platform {

// Opens a file, a folder or a URL. Raises platform::Error when the opener cannot be started
// or a local path does not exist.
void ShellOpen(const QString& aPathOrUrl);
// Opens the folder that holds aFile in the file manager.
void ShowInFolder(const QString& aFile);

}  // namespace platform
