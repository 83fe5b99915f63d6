#pragma once
// File version of a Windows executable, read from its version resource (VS_VERSION_INFO) by our
// own bounds-checked PE reader: the fixed file information's file version as "a.b.c.d".
#include <QByteArray>
#include <QString>

namespace platform {

// Empty for a missing or unreadable file, a file that is not PE, a PE without a version
// resource or with a damaged one.
QString FileVersion(const QString& aPath);
// The same for an image already in memory.
QString FileVersionOf(const QByteArray& aImage);

}  // namespace platform
