#pragma once
// Windows-style INI file held in memory. Section and key names are compared without regard
// to case; a missing section or key reads as ""; values are kept as text (trimmed of blanks
// around "=", nothing else). The first of duplicate sections/keys is the one read and written.
// Writes change memory only: UpdateFile() saves, keeping every other line (comments ";" and
// "#", blank lines, order) as it was.
//
// Encoding: a file that is valid UTF-8 is read as UTF-8 (with or without BOM), any other as
// Windows-1252; it is written back in the same form. New files, and pure-ASCII ones, are
// written as Windows-1252, the code page of the suite's other programs; when a value cannot
// be carried by Windows-1252 the file is written as UTF-8 with BOM instead. Lines end in
// CR LF unless the file read used LF alone.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
  enum class Encoding { Win1252, Utf8, Utf8Bom };

  // Loads aPath when it exists (platform::Error when it exists but cannot be read).
  explicit IniFile(const QString& aPath);

  const QString& FileName() const { return fPath; }
  bool Loaded() const { return fLoaded; }  // the file existed when read
  Encoding FileEncoding() const { return fEncoding; }

  QString ReadString(const QString& aSection, const QString& aKey, const QString& aDefault = {}) const;
  int ReadInteger(const QString& aSection, const QString& aKey, int aDefault) const;
  bool ReadBool(const QString& aSection, const QString& aKey, bool aDefault) const;  // "0" false, other number true
  void WriteString(const QString& aSection, const QString& aKey, const QString& aValue);
  void WriteInteger(const QString& aSection, const QString& aKey, int aValue);
  void WriteBool(const QString& aSection, const QString& aKey, bool aValue);  // "1" / "0"

  bool SectionExists(const QString& aSection) const;
  bool ValueExists(const QString& aSection, const QString& aKey) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& aSection) const;  // key names, file order
  void EraseSection(const QString& aSection);
  void DeleteKey(const QString& aSection, const QString& aKey);

  // Writes the file (creating its folder); platform::Error when it cannot be written.
  void UpdateFile();

private:
  struct Line {
    QString text;     // the raw line as read (or built)
    QString section;  // for a header line: the section name
    QString key;      // for a key line: the key name
    QString value;
    enum Kind { Other, Header, Key } kind = Other;
  };
  int findSection(const QString& aSection) const;  // index of the header line, -1
  int findKey(int aHeader, const QString& aKey) const;
  int sectionEnd(int aHeader) const;  // index after its last non-blank line

  QString fPath;
  bool fLoaded = false;
  Encoding fEncoding = Encoding::Win1252;
  QString fLineBreak = QStringLiteral("\r\n");
  std::vector<Line> fLines;
};
