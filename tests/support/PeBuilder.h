#pragma once
// Builder of minimal PE32 images with a version resource, for tests of file versions.
#include <QByteArray>

#include <cstdint>

namespace testsupport {

inline void put16(QByteArray& b, int aOff, uint16_t v) {
  b[aOff] = char(v & 0xFF);
  b[aOff + 1] = char(v >> 8);
}
inline void put32(QByteArray& b, int aOff, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[aOff + i] = char((v >> (8 * i)) & 0xFF);
}

// A minimal PE32 image: DOS header, PE header, one ".rsrc" section holding a resource tree
// type -> name 1 -> language 0x409 -> VS_VERSIONINFO with its fixed file information.
inline QByteArray buildPe(uint32_t aResourceType, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  QByteArray img(0x400, '\0');
  img[0] = 'M';
  img[1] = 'Z';
  put32(img, 0x3C, 0x40);
  img.replace(0x40, 4, QByteArray("PE\0\0", 4));
  const int coff = 0x44;
  put16(img, coff, 0x14C);       // i386
  put16(img, coff + 2, 1);       // one section
  put16(img, coff + 16, 224);    // optional header size
  put16(img, coff + 18, 0x0102);
  const int opt = coff + 20;
  put16(img, opt, 0x10B);        // PE32
  put32(img, opt + 92, 16);      // data directories
  const uint32_t rsrcRva = 0x1000, rsrcSize = 0x100;
  put32(img, opt + 96 + 2 * 8, rsrcRva);
  put32(img, opt + 96 + 2 * 8 + 4, rsrcSize);
  const int sec = opt + 224;
  img.replace(sec, 5, QByteArray(".rsrc"));
  put32(img, sec + 8, rsrcSize);
  put32(img, sec + 12, rsrcRva);
  put32(img, sec + 16, 0x200);   // raw size
  put32(img, sec + 20, 0x200);   // raw offset

  const int r = 0x200;
  put16(img, r + 14, 1);  // root: one id entry
  put32(img, r + 16, aResourceType);
  put32(img, r + 20, 0x80000000u | 0x18);
  put16(img, r + 0x18 + 14, 1);  // names
  put32(img, r + 0x18 + 16, 1);
  put32(img, r + 0x18 + 20, 0x80000000u | 0x30);
  put16(img, r + 0x30 + 14, 1);  // languages
  put32(img, r + 0x30 + 16, 0x409);
  put32(img, r + 0x30 + 20, 0x48);  // data entry
  const int vs = 0x58;
  put32(img, r + 0x48, rsrcRva + vs);
  put32(img, r + 0x48 + 4, 92);
  put16(img, r + vs, 92);      // wLength
  put16(img, r + vs + 2, 52);  // wValueLength
  const char16_t key[] = u"VS_VERSION_INFO";
  for (int i = 0; i < 16; ++i) put16(img, r + vs + 6 + 2 * i, uint16_t(key[i]));
  const int fixed = r + vs + 40;  // 6 + 32 bytes, padded to 4
  put32(img, fixed, 0xFEEF04BD);
  put32(img, fixed + 4, 0x00010000);
  put32(img, fixed + 8, (uint32_t(a) << 16) | b);
  put32(img, fixed + 12, (uint32_t(c) << 16) | d);
  put32(img, fixed + 16, 0x00090009);  // product version differs on purpose
  return img;
}

}  // namespace testsupport
