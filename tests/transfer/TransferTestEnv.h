#pragma once
// Program folder of the transfer tests: a temporary folder made the program folder, with
// formatador.ini pointing at a fresh embedded main database when one is asked for, and the
// settings of the run given as overrides.
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QList>
#include <QVariant>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

namespace transfertest {

// Key of the password scrambler in these tests (17 upper-case letters).
inline const QString kCryptKey = QStringLiteral("ZXCVBNMASDFGHJKLQ");

struct Env {
  QString dir;
  QString mainDb;
  std::unique_ptr<Paths::ProgramDirScope> scope;
  std::unique_ptr<Settings::Override> settings;

  void setUp(bool aWithDatabase, const std::map<QString, QString>& aSettings = {}) {
    dir = testsupport::tempDir(QStringLiteral("transfer"));
    scope = std::make_unique<Paths::ProgramDirScope>(dir);
    std::map<QString, QString> values{
        {QString::fromLatin1(Settings::kPrivilegedUser), QStringLiteral("SYSDBA")},
        {QString::fromLatin1(Settings::kPrivilegedPassword), QStringLiteral("embutido")},
        {QString::fromLatin1(Settings::kCryptKey), kCryptKey},
    };
    for (const auto& [k, v] : aSettings) values[k] = v;
    settings = std::make_unique<Settings::Override>(values);
    if (aWithDatabase) {
      mainDb = testsupport::freshDatabase(QStringLiteral("main"), dir);
      writeFile(QStringLiteral("formatador.ini"),
                QStringLiteral("[Kelvar]\r\nDriverID=FB\r\nDatabase=%1\r\nCharacterSet=WIN1252\r\nSQLDialect=1\r\n")
                    .arg(mainDb)
                    .toUtf8());
    }
  }

  void tearDown() {
    settings.reset();
    scope.reset();
  }

  QString writeFile(const QString& aRelative, const QByteArray& aData) const {
    const QString path = dir + u'/' + aRelative;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(aData);
    return path;
  }

  QByteArray readFile(const QString& aRelative) const {
    QFile f(dir + u'/' + aRelative);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }

  // Runs one statement with positional parameters on the embedded main database, committed.
  void exec(const QString& aSql, const QList<QVariant>& aParams = {}) const {
    db::Connection c;
    testsupport::configureEmbedded(c, mainDb);
    c.connect();
    db::Transaction t(&c);
    t.start();
    db::Query q(&c, &t);
    q.setSql(aSql);
    for (int i = 0; i < aParams.size(); ++i) q.params().at(i).setValue(aParams.at(i));
    q.execSql();
    t.commit();
  }
};

}  // namespace transfertest
