#pragma once
// Program folder of the console tests: an embedded main database, formatador.ini, the
// settings file (owner-only) and application users with scrambled passwords; the Qt
// application object and a recorder of the message boxes.
#include "foundation/Paths.h"
#include "foundation/Scrambler.h"
#include "platform/MessageBox.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace consoletest {

// Key of the scrambler in these tests (17 upper-case letters).
inline const QString kCryptKey = QStringLiteral("ZXCVBNMASDFGHJKLQ");

inline QApplication& app() {
  static int argc = 1;
  // QApplication keeps referring to argc and argv, so they must live as long as it does, hence the
  // statics. The instance is shared by all callers and never deleted here.
  static char name[] = "console_test";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!instance) instance = new QApplication(argc, argv);
  return *instance;
}

inline void writeFile(const QString& aPath, const QByteArray& aText) {
  QFile f(aPath);
  // A failed ASSERT only leaves the current function: the test is marked as failed, but the caller
  // goes on with its next line.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << aPath.toStdString();
  f.write(aText);
}

// Uses the same key that setUp writes as crypt_key, so that stored passwords and settings match.
inline QString scrambled(const QString& aSenha) {
  return Scrambler::CryptWithKey(QStringLiteral("C"), aSenha, kCryptKey, Scrambler::kExact);
}

struct Env {
  QString dir;
  QString mainDb;
  // Empty until setUp has finished; it then keeps the scope open for as long as this Env lives.
  std::unique_ptr<Paths::ProgramDirScope> scope;

  void setUp(const QString& aBucketClients = {}) {
    dir = testsupport::tempDir(QStringLiteral("console"));
    mainDb = testsupport::freshDatabase(QStringLiteral("main"), dir);
    // The folder of the seed script comes from the environment. If the script cannot be opened,
    // setUp stops here, before the files are written and the scope is opened.
    QFile seed(qEnvironmentVariable("OSTRILO_TEST_FIXTURES") + QStringLiteral("/main-seed.sql"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly)) << seed.fileName().toStdString();
    testsupport::runSql(mainDb, QString::fromUtf8(seed.readAll()));
    writeFile(dir + QStringLiteral("/formatador.ini"),
              QStringLiteral("[Kelvar]\r\nDriverID=FB\r\nDatabase=%1\r\nCharacterSet=WIN1252\r\nSQLDialect=1\r\n")
                  .arg(mainDb)
                  .toUtf8());
    // Embedded connections take no password; the value only has to be a setting.
    const QString settings = QStringLiteral("[ostrilo]\nprivileged_user=SYSDBA\nprivileged_password=%1\ncrypt_key=%2\n"
                                            "bucket_clients=%3\ndb_key_name=KEY\ndb_key_value=%4\n")
                                 .arg(QUuid::createUuid().toString(QUuid::Id128), kCryptKey, aBucketClients,
                                      QUuid::createUuid().toString(QUuid::Id128));
    const QString path = dir + QStringLiteral("/ostrilo.settings");
    writeFile(path, settings.toUtf8());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    scope = std::make_unique<Paths::ProgramDirScope>(dir);
  }

  void addUsuario(int aCodigo, const QString& aUserName, const QString& aUserBanco, const QString& aSenha,
                  int aAtivo = 1) const {
    // Each arg call fills the lowest markers left: aCodigo takes %1, the three texts %2 to %4 and
    // aAtivo %5, so their order matters. The user name goes into both USERNAME and NOME.
    testsupport::runSql(mainDb, QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, NOME, USER_BANCO, SENHA, ATIVO) "
                                               "VALUES (%1, '%2', '%2', '%3', '%4', %5);")
                                    .arg(aCodigo)
                                    .arg(aUserName, aUserBanco, scrambled(aSenha))
                                    .arg(aAtivo));
  }
};

// Records every box instead of showing it; answers Ok (Yes for questions when asked to).
struct BoxRecorder : platform::MessageBoxProvider {
  struct Box {
    platform::MessageKind kind;
    QString caption;
    QString text;
  };
  std::vector<Box> boxes;
  // Questions are answered No unless the test sets this.
  bool answerYes = false;
  platform::MessageAnswer Show(platform::MessageKind aKind, const QString& aCaption, const QString& aText,
                               platform::MessageButtons aButtons) override {
    // Stored before the answer is chosen, so boxes holds every call in order; the button set
    // itself is not kept.
    boxes.push_back({aKind, aCaption, aText});
    if (aButtons == platform::MessageButtons::YesNo)
      return answerYes ? platform::MessageAnswer::Yes : platform::MessageAnswer::No;
    return platform::MessageAnswer::Ok;
  }
};

}  // namespace consoletest
