/*
 * Walks the PE headers of an executable image to its version resource and formats the four file
 * version numbers as text. FileVersion() maps or reads the file and hands the bytes to
 * FileVersionOf(), which goes from the DOS header to the section table, then down three levels of
 * resource directories with firstEntry(). rvaToOffset() turns load addresses into file offsets.
 * Numeric fields are read through Reader, so a truncated image ends in an empty string.
 */
#include "platform/FileVersion.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Little-endian reads that fail (nullopt) instead of leaving the buffer.
class Reader {
public:
  explicit Reader(const QByteArray& aData) : fData(aData) {}
  std::optional<uint16_t> u16(uint64_t aOff) const {
    if (!fits(aOff, 2)) return std::nullopt;
    return uint16_t(byte(aOff) | (byte(aOff + 1) << 8));
  }
  std::optional<uint32_t> u32(uint64_t aOff) const {
    if (!fits(aOff, 4)) return std::nullopt;
    return uint32_t(byte(aOff)) | (uint32_t(byte(aOff + 1)) << 8) | (uint32_t(byte(aOff + 2)) << 16) |
           (uint32_t(byte(aOff + 3)) << 24);
  }
  // The length is compared with what remains after aOff, because aOff + aLen could wrap around for
  // huge values and pass.
  bool fits(uint64_t aOff, uint64_t aLen) const {
    return aOff <= uint64_t(fData.size()) && aLen <= uint64_t(fData.size()) - aOff;
  }

private:
  // The cast to uint8_t stops bytes from 0x80 up being sign-extended into the combined value;
  // callers check fits() first.
  uint32_t byte(uint64_t aOff) const { return uint8_t(fData.at(qsizetype(aOff))); }
  const QByteArray& fData;
};

struct Section {
  uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr int kMaxSections = 96;

// Finds the section holding the range and shifts it to the file: with virtualAddress 0x3000 and
// rawOffset 0x1200, address 0x3010 becomes 0x1210.
std::optional<uint64_t> rvaToOffset(const std::vector<Section>& aSections, uint32_t aRva, uint32_t aLen) {
  for (const Section& s : aSections) {
    // Either size may be the larger one, as raw data is padded to the file alignment and the
    // virtual size can include zero-filled memory.
    const uint64_t span = std::max(s.virtualSize, s.rawSize);
    if (aRva >= s.virtualAddress && uint64_t(aRva) + aLen <= uint64_t(s.virtualAddress) + span) {
      const uint64_t delta = aRva - s.virtualAddress;
      if (delta + aLen > s.rawSize) return std::nullopt;  // not backed by file data
      return uint64_t(s.rawOffset) + delta;
    }
  }
  return std::nullopt;
}

// Offset (from the resource root) of the first entry of a directory, optionally of one id.
std::optional<uint32_t> firstEntry(const Reader& r, uint64_t aRootOff, uint32_t aDirOff, std::optional<uint32_t> aId,
                                   bool aWantDirectory) {
  const auto named = r.u16(aRootOff + aDirOff + 12);
  const auto ids = r.u16(aRootOff + aDirOff + 14);
  if (!named || !ids) return std::nullopt;
  const uint32_t total = uint32_t(*named) + *ids;
  for (uint32_t i = 0; i < total; ++i) {
    const uint64_t entry = aRootOff + aDirOff + 16 + uint64_t(i) * 8;
    const auto name = r.u32(entry);
    const auto target = r.u32(entry + 4);
    if (!name || !target) return std::nullopt;
    // A set high bit means the entry is named by a string, so it cannot match a numeric id.
    if (aId && ((*name & 0x80000000u) || *name != *aId)) continue;
    const bool isDir = (*target & 0x80000000u) != 0;
    if (isDir != aWantDirectory) continue;
    // The high bit only marks a subdirectory; the remaining 31 bits are the offset from the
    // resource root.
    return *target & 0x7FFFFFFFu;
  }
  return std::nullopt;
}

QString fixedFileVersion(const Reader& r, uint64_t aOff, uint32_t aSize) {
  if (!r.fits(aOff, aSize) || aSize < 6) return {};
  const auto length = r.u16(aOff);
  const auto valueLength = r.u16(aOff + 2);
  if (!length || !valueLength || *length > aSize || *valueLength < 52) return {};
  // szKey "VS_VERSION_INFO" (UTF-16, null-terminated), then padding to a 32-bit boundary.
  static const char16_t key[] = u"VS_VERSION_INFO";
  uint64_t p = aOff + 6;
  // The loop includes the terminating null: 15 units of 2 bytes take p from 6 to 36 past the
  // start, already a multiple of 4.
  for (char16_t c : key) {
    const auto ch = r.u16(p);
    if (!ch || *ch != uint16_t(c)) return {};
    p += 2;
  }
  p = aOff + ((p - aOff + 3) & ~uint64_t(3));
  if (p + 52 > aOff + *length) return {};
  const auto signature = r.u32(p);
  const auto ms = r.u32(p + 8);
  const auto ls = r.u32(p + 12);
  if (!signature || *signature != kFixedSignature || !ms || !ls) return {};
  return QStringLiteral("%1.%2.%3.%4").arg(*ms >> 16).arg(*ms & 0xFFFF).arg(*ls >> 16).arg(*ls & 0xFFFF);
}

}  // namespace

QString FileVersionOf(const QByteArray& aImage) {
  const Reader r(aImage);
  if (!r.fits(0, 64) || aImage.at(0) != 'M' || aImage.at(1) != 'Z') return {};
  const auto peOff = r.u32(0x3C);
  if (!peOff || !r.fits(*peOff, 24) || aImage.mid(qsizetype(*peOff), 4) != QByteArray("PE\0\0", 4)) return {};
  const uint64_t coff = uint64_t(*peOff) + 4;
  const auto sectionCount = r.u16(coff + 2);
  const auto optSize = r.u16(coff + 16);
  if (!sectionCount || !optSize || *sectionCount == 0 || *sectionCount > kMaxSections) return {};
  const uint64_t opt = coff + 20;
  const auto magic = r.u16(opt);
  if (!magic) return {};
  uint64_t dirCountOff = 0;
  if (*magic == 0x10B) dirCountOff = 92;       // PE32
  else if (*magic == 0x20B) dirCountOff = 108;  // PE32+
  else return {};
  const auto dirCount = r.u32(opt + dirCountOff);
  // The resource directory is the third entry of 8 bytes, so a PE32 optional header must hold at
  // least 92 + 4 + 24 = 120 bytes.
  if (!dirCount || *dirCount < 3 || dirCountOff + 4 + 3 * 8 > *optSize) return {};
  const auto resRva = r.u32(opt + dirCountOff + 4 + 2 * 8);
  const auto resSize = r.u32(opt + dirCountOff + 4 + 2 * 8 + 4);
  if (!resRva || !resSize || *resRva == 0 || *resSize == 0) return {};

  std::vector<Section> sections;
  const uint64_t secTable = opt + *optSize;
  for (uint32_t i = 0; i < *sectionCount; ++i) {
    const uint64_t s = secTable + uint64_t(i) * 40;
    const auto vsize = r.u32(s + 8), vaddr = r.u32(s + 12), rsize = r.u32(s + 16), roff = r.u32(s + 20);
    if (!vsize || !vaddr || !rsize || !roff) return {};
    sections.push_back({*vaddr, *vsize, *rsize, *roff});
  }
  const auto root = rvaToOffset(sections, *resRva, 16);
  if (!root) return {};

  // Type RT_VERSION -> first name -> first language -> data entry.
  const auto typeDir = firstEntry(r, *root, 0, kRtVersion, true);
  if (!typeDir) return {};
  const auto nameDir = firstEntry(r, *root, *typeDir, std::nullopt, true);
  if (!nameDir) return {};
  const auto dataEntry = firstEntry(r, *root, *nameDir, std::nullopt, false);
  if (!dataEntry) return {};
  // Unlike the directory offsets, the data entry holds a load address, which has to go through the
  // section table again.
  const auto dataRva = r.u32(*root + *dataEntry);
  const auto dataSize = r.u32(*root + *dataEntry + 4);
  if (!dataRva || !dataSize) return {};
  const auto data = rvaToOffset(sections, *dataRva, *dataSize);
  if (!data) return {};
  return fixedFileVersion(r, *data, *dataSize);
}

QString FileVersion(const QString& aPath) {
  QFile f(aPath);
  if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return {};
  // Mapped, not read: executables can be large and only a few pages are looked at.
  if (uchar* map = f.map(0, f.size())) {
    // fromRawData() copies nothing, so the version must be complete before unmap(); the returned
    // QString owns its text.
    const QString version = FileVersionOf(QByteArray::fromRawData(reinterpret_cast<const char*>(map), qsizetype(f.size())));
    f.unmap(map);
    return version;
  }
  return FileVersionOf(f.readAll());
}

}  // namespace platform
