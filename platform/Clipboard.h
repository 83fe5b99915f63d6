#pragma once
// The system clipboard, as text and as a list of files (text/uri-list). It needs a running
// QGuiApplication (the window's); without one every call raises platform::Error. Call from
// the thread of the application object.
#include <QString>
#include <QStringList>

namespace platform {

bool ClipboardAvailable();
QString ClipboardText();
void SetClipboardText(const QString& aText);
// Replaces the clipboard's contents by the files (absolute paths, in order); an empty list
// leaves an empty file list.
void SetClipboardFiles(const QStringList& aFiles);
// The files on the clipboard (local files of its uri list), in order.
QStringList ClipboardFiles();

}  // namespace platform
