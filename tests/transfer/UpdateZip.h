/*
 * Builds zip archives in memory and writes them to disk, giving tests control over details that an
 * ordinary zip tool would not let them spoil. Entries are stored without compression: their
 * headers and data go out one after another while the central directory grows in a second buffer,
 * which is appended at the end with a closing record. Small helpers write numbers low byte first
 * and read or write whole files.
 */
#pragma once
// A small zip writer for the update tests: stored entries, with room for broken CRCs, names
// that leave the target folder and links.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <array>
#include <gtest/gtest.h>

namespace updatetest {

// The table is filled once, on the first call, and then shared. Empty data gives 0, since the
// start value is inverted back unchanged.
inline quint32 Crc32(const QByteArray& aData) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
      quint32 c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  quint32 crc = 0xFFFFFFFFu;
  for (char ch : aData) crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

struct ZipEntry {
  QString name;
  QByteArray data;
  bool link = false;        // a symbolic link (Unix attributes), data = its target
  bool corrupt = false;     // one byte of the stored data changed after the CRC was taken
  bool executable = false;  // Unix mode 0755 instead of 0644
};

// Writes the low byte first whatever the machine's own byte order: 0x0800 becomes 00 08.
inline void Put16(QByteArray& b, quint16 v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}
inline void Put32(QByteArray& b, quint32 v) {
  Put16(b, quint16(v & 0xFFFF));
  Put16(b, quint16(v >> 16));
}

inline QByteArray ZipBytes(const QList<ZipEntry>& aEntries) {
  QByteArray out;
  QByteArray central;
  for (const ZipEntry& e : aEntries) {
    // The length fields count these UTF-8 bytes, not characters; an accented letter such as "ç"
    // takes two.
    const QByteArray name = e.name.toUtf8();
    const quint32 crc = Crc32(e.data);
    QByteArray data = e.data;
    // Runs after the CRC was taken and leaves the size alone, so only the checksum disagrees. An
    // entry without data has no byte to change and stays valid.
    if (e.corrupt && !data.isEmpty()) data[data.size() / 2] = char(data[data.size() / 2] ^ 0x5A);
    // Must be taken before the local header is written, as the central directory points to the
    // start of that header.
    const quint32 offset = quint32(out.size());
    const quint16 dosTime = 0, dosDate = (44 << 9) | (1 << 5) | 1;  // 01/01/2024
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, 0x0800);
    Put16(out, 0);
    Put16(out, dosTime);
    Put16(out, dosDate);
    Put32(out, crc);
    Put32(out, quint32(data.size()));
    Put32(out, quint32(data.size()));
    Put16(out, quint16(name.size()));
    Put16(out, 0);
    out.append(name);
    out.append(data);

    const bool dir = e.name.endsWith(u'/');
    // A link wins over a trailing slash, and that over the executable flag.
    const quint32 mode = e.link ? 0120777 : dir ? 040755 : e.executable ? 0100755 : 0100644;
    Put32(central, 0x02014b50);
    Put16(central, (3 << 8) | 20);
    Put16(central, 20);
    Put16(central, 0x0800);
    Put16(central, 0);
    Put16(central, dosTime);
    Put16(central, dosDate);
    Put32(central, crc);
    Put32(central, quint32(data.size()));
    Put32(central, quint32(data.size()));
    Put16(central, quint16(name.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    // The Unix mode sits in the upper 16 bits; readers look for it there because the 3 in the
    // "made by" field above names Unix as the host system.
    Put32(central, (mode << 16) | (dir ? 0x10 : 0));
    Put32(central, offset);
    central.append(name);
  }
  // Taken before the directory is appended, so it marks where the directory starts.
  const quint32 centralOffset = quint32(out.size());
  out.append(central);
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, quint16(aEntries.size()));
  Put16(out, quint16(aEntries.size()));
  Put32(out, quint32(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}

// ASSERT_TRUE returns from this function only, which is why it is void; the caller goes on after a
// failed open.
inline void WriteBytes(const QString& aPath, const QByteArray& aData) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile f(aPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << aPath.toStdString();
  f.write(aData);
}

// A file that cannot be opened reads the same as an empty one.
inline QByteArray ReadBytes(const QString& aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteZip(const QString& aPath, const QList<ZipEntry>& aEntries) { WriteBytes(aPath, ZipBytes(aEntries)); }

}  // namespace updatetest
