#pragma once
// The console's own settings: accounts, keys, client lists, endpoints. Nothing is built into
// the program; a setting that is nowhere given is empty.
//
// Sources, first wins:
//   1. values of a test Override scope;
//   2. the environment variable OSTRILO_<KEY> (key upper-cased), when set (even to ""),
//      e.g. OSTRILO_PRIVILEGED_USER;
//   3. the settings file "ostrilo.settings" in the program folder, INI form, section [ostrilo].
// The file must be readable by its owner only: on a file that group or others may read or
// write, every read that reaches the file raises platform::Error naming it (chmod 600).
// There is deliberately no way to list or print values; callers never log them.
#include <QString>
#include <QStringList>
#include <map>

namespace Settings {

// Keys.
inline constexpr const char* kPrivilegedUser = "privileged_user";
inline constexpr const char* kPrivilegedPassword = "privileged_password";
inline constexpr const char* kAdminPassword1 = "sysdba_password1";
inline constexpr const char* kAdminPassword2 = "sysdba_password2";
inline constexpr const char* kDbKeyName = "db_key_name";
inline constexpr const char* kDbKeyValue = "db_key_value";
inline constexpr const char* kCryptKey = "crypt_key";
inline constexpr const char* kBucketClients = "bucket_clients";
inline constexpr const char* kPublicIpUrl = "public_ip_url";
inline constexpr const char* kTempFolder = "temp_folder";

QString FilePath();  // <program folder>/ostrilo.settings
inline constexpr const char* kSection = "ostrilo";

// Any setting by key (case-free); "" when not given.
QString Get(const QString& aKey);

// The privileged account of the connection layer.
QString PrivilegedUser();
QString PrivilegedPassword();
// The Firebird administrator account: the name is the server's fixed "SYSDBA".
QString AdminUser();
QString AdminPassword1();
QString AdminPassword2();
// Database-encryption key: short name and its 32-byte value text.
QString DbKeyName();
QString DbKeyValue();
// Key of the password scrambler (17 upper-case letters).
QString CryptKey();
// Clients (14-digit tax ids) updated from the bucket; the setting separates them by
// ";", "," or blanks.
QStringList BucketClients();
// Address of the public what-is-my-IP page.
QString PublicIpUrl();

// Test values: while alive, the given keys read these values ahead of everything else.
// Scopes nest; the destructor restores what was there before.
class Override {
public:
  explicit Override(const std::map<QString, QString>& aValues);
  Override(const QString& aKey, const QString& aValue);
  ~Override();
  Override(const Override&) = delete;
  Override& operator=(const Override&) = delete;

private:
  std::map<QString, QString> fPrevious;  // key -> previous override (absent: none)
  std::map<QString, bool> fHadPrevious;
};

}  // namespace Settings
