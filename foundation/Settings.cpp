/*
 * Looks up a setting by key in the test overrides, then the environment, then the settings file,
 * and gives an empty text when none has it. The named getters all go through Get, which holds one
 * mutex over the override map and the file cache. Override changes that map for its lifetime and
 * restores it when destroyed.
 */
#include "foundation/Settings.h"

#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <mutex>
#include <memory>

namespace Settings {

namespace {

// A function-local static exists from its first use, so settings can be read even while other
// static objects are being built.
std::mutex& settingsMutex() {
  static std::mutex m;
  return m;
}

std::map<QString, QString>& overrides() {  // key (lower case) -> value
  static std::map<QString, QString> values;
  return values;
}

// The settings file as last read, reread when it changes.
struct FileCache {
  QString path;
  QDateTime modified;
  qint64 size = -1;
  std::unique_ptr<IniFile> ini;
};
FileCache& cache() {
  static FileCache c;
  return c;
}

QString normalKey(const QString& aKey) { return aKey.trimmed().toLower(); }

// Reads key from the file; caller holds the mutex.
QString fromFile(const QString& key) {
  // A missing file is no error and gives an empty value. The permission test precedes the cache,
  // so a file opened to others after it was read is refused as well.
  const QString path = FilePath();
  const QFileInfo info(path);
  if (!info.exists()) return {};
#ifndef _WIN32
  const auto open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                    QFileDevice::WriteOther;
  // One of the four bits is enough to refuse: mode 640 fails, 600 passes.
  if (info.permissions() & open)
    throw platform::Error(QStringLiteral("O arquivo de configurações \"") + path +
                          QStringLiteral("\" pode ser lido ou alterado por outros usuários; "
                                         "restrinja o acesso ao dono (chmod 600)."));
#endif
  FileCache& c = cache();
  // Size is compared beside the time because two writes may carry the same timestamp.
  if (!c.ini || c.path != path || c.modified != info.lastModified() || c.size != info.size()) {
    // The file is read before the marks are updated; if reading throws, the old marks stay and the
    // next call tries again.
    c.ini = std::make_unique<IniFile>(path);
    c.path = path;
    c.modified = info.lastModified();
    c.size = info.size();
  }
  return c.ini->ReadString(QString::fromLatin1(kSection), key);
}

}  // namespace

QString FilePath() { return Paths::Combine(Paths::ProgramDir(), QStringLiteral("ostrilo.settings")); }

QString Get(const QString& aKey) {
  const QString key = normalKey(aKey);
  if (key.isEmpty()) return {};
  std::lock_guard lock(settingsMutex());
  if (auto it = overrides().find(key); it != overrides().end()) return it->second;
  // The key is already trimmed and lower-cased: " Temp_Folder" is looked up as
  // OSTRILO_TEMP_FOLDER.
  const QByteArray envName = "OSTRILO_" + key.toUpper().toUtf8();
  if (qEnvironmentVariableIsSet(envName.constData())) return qEnvironmentVariable(envName.constData());
  return fromFile(key);
}

QString PrivilegedUser() { return Get(QString::fromLatin1(kPrivilegedUser)); }
QString PrivilegedPassword() { return Get(QString::fromLatin1(kPrivilegedPassword)); }
QString AdminUser() { return QStringLiteral("SYSDBA"); }
QString AdminPassword1() { return Get(QString::fromLatin1(kAdminPassword1)); }
QString AdminPassword2() { return Get(QString::fromLatin1(kAdminPassword2)); }
QString DbKeyName() { return Get(QString::fromLatin1(kDbKeyName)); }
QString DbKeyValue() { return Get(QString::fromLatin1(kDbKeyValue)); }
QString CryptKey() { return Get(QString::fromLatin1(kCryptKey)); }
QString PublicIpUrl() { return Get(QString::fromLatin1(kPublicIpUrl)); }

QStringList BucketClients() {
  // A run of separators counts as one, so "a; b,,c" gives a, b and c; leading or trailing
  // separators add no empty entry.
  static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
  return Get(QString::fromLatin1(kBucketClients)).split(separators, Qt::SkipEmptyParts);
}

Override::Override(const std::map<QString, QString>& aValues) {
  std::lock_guard lock(settingsMutex());
  for (const auto& [k, v] : aValues) {
    const QString key = normalKey(k);
    // "Crypt_Key" and "crypt_key" become one key. Without this skip the second would record the
    // first's value as the previous one, and the destructor would leave that test value behind.
    if (fHadPrevious.count(key)) continue;  // the first value given for a key wins
    auto it = overrides().find(key);
    fHadPrevious[key] = it != overrides().end();
    if (it != overrides().end()) fPrevious[key] = it->second;
    overrides()[key] = v;
  }
}

Override::Override(const QString& aKey, const QString& aValue)
    : Override(std::map<QString, QString>{{aKey, aValue}}) {}

Override::~Override() {
  std::lock_guard lock(settingsMutex());
  // The flag tells a previous override of "" from no override at all; only the latter is erased,
  // which uncovers the environment and the file again. Nested scopes must end in reverse order.
  for (const auto& [key, had] : fHadPrevious) {
    if (had)
      overrides()[key] = fPrevious[key];
    else
      overrides().erase(key);
  }
}

}  // namespace Settings
