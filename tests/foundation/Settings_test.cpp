/*
 * Checks where a setting's value comes from: a scoped override beats the environment, the
 * environment beats ostrilo.settings, and a key found nowhere gives an empty string or a default.
 * Each test points the program folder at a temporary directory before it writes a file there.
 * Environment variables belong to the whole process, so a test unsets what it set.
 */
#include "foundation/Settings.h"

#include "foundation/Paths.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>

namespace {

// Truncate replaces the whole file, so keys from an earlier call are gone. The permissions are set
// explicitly because the mode of a new file depends on the umask.
void writeSettings(const QString& dir, const QByteArray& text, QFileDevice::Permissions perms) {
  QFile f(dir + "/ostrilo.settings");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
  f.close();
  ASSERT_TRUE(f.setPermissions(perms));
}

// Mode 600, the one the refusal message asks for.
const auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST(Settings, FileValuesAndEnvironmentWins) {
  const QString dir = testsupport::tempDir("settings");
  Paths::ProgramDirScope scope(dir);
  EXPECT_EQ(Settings::PrivilegedUser(), "");  // no file: empty, nothing built in
  // Section and key names mix upper and lower case, and one list entry has spaces around it, so
  // the lookups below also cover case folding and trimming.
  writeSettings(dir,
                "[Ostrilo]\nPRIVILEGED_USER=ADMINISTRADORQUAR\nprivileged_password=segredo1\n"
                "bucket_clients=12345678000190; 98765432000110 ,11111111000111\ncrypt_key=CHAVE\n",
                kOwnerOnly);
  EXPECT_EQ(Settings::FilePath(), dir + "/ostrilo.settings");
  EXPECT_EQ(Settings::PrivilegedUser(), "ADMINISTRADORQUAR");
  EXPECT_EQ(Settings::Get("Privileged_Password"), "segredo1");
  EXPECT_EQ(Settings::BucketClients(), (QStringList{"12345678000190", "98765432000110", "11111111000111"}));
  EXPECT_EQ(Settings::AdminUser(), "SYSDBA");
  EXPECT_EQ(Settings::AdminPassword1(), "");

  ::setenv("OSTRILO_CRYPT_KEY", "DOAMBIENTE", 1);
  EXPECT_EQ(Settings::CryptKey(), "DOAMBIENTE");
  {
    Settings::Override o("crypt_key", "DOTESTE");
    EXPECT_EQ(Settings::CryptKey(), "DOTESTE");
  }
  EXPECT_EQ(Settings::CryptKey(), "DOAMBIENTE");
  ::unsetenv("OSTRILO_CRYPT_KEY");
  EXPECT_EQ(Settings::CryptKey(), "CHAVE");

  // A rewritten file is read again.
  writeSettings(dir, "[ostrilo]\nprivileged_user=OUTRO\n", kOwnerOnly);
  EXPECT_EQ(Settings::PrivilegedUser(), "OUTRO");
}

TEST(Settings, FileReadableByOthersIsRefused) {
  const QString dir = testsupport::tempDir("settings");
  Paths::ProgramDirScope scope(dir);
  for (auto extra : {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteOther}) {
    // One extra bit on top of 600 is enough for a refusal, giving 640, 604 and 602 in turn.
    writeSettings(dir, "[ostrilo]\nprivileged_password=segredo\n", kOwnerOnly | extra);
    try {
      Settings::PrivilegedPassword();
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_TRUE(e.message().contains(dir + "/ostrilo.settings"));
      EXPECT_TRUE(e.message().contains("chmod 600"));
      EXPECT_FALSE(e.message().contains("segredo"));
    }
  }
  // The environment still answers without touching the file.
  ::setenv("OSTRILO_PRIVILEGED_PASSWORD", "doambiente", 1);
  EXPECT_EQ(Settings::PrivilegedPassword(), "doambiente");
  ::unsetenv("OSTRILO_PRIVILEGED_PASSWORD");
}

}  // namespace
