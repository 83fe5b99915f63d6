#pragma once
// Program folder of the update tests: formatador.ini with the main (Kelvar) and the document
// (GED) database as fresh embedded copies, the settings as overrides (or as the program
// folder's settings file for a child process), the service stand-in's folder and SKELLAN.
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "platform/db/Charset.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"
#include "tests/transfer/UpdateZip.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

namespace updatetest {

// --- Program folder --------------------------------------------------------------------------

struct Env {
  QString dir;
  QString mainDb;
  QString gedDb;
  std::unique_ptr<Paths::ProgramDirScope> scope;
  std::unique_ptr<Settings::Override> settings;

  std::map<QString, QString> baseSettings() const {
    return {
        {QString::fromLatin1(Settings::kPrivilegedUser), QStringLiteral("SYSDBA")},
        {QString::fromLatin1(Settings::kPrivilegedPassword), QStringLiteral("embutido")},
        {QString::fromLatin1(Settings::kCryptKey), QStringLiteral("ZXCVBNMASDFGHJKLQ")},
        {QStringLiteral("service_manager"), QStringLiteral("folder")},
        {QStringLiteral("service_folder"), dir + QStringLiteral("/ServiceManager")},
        {QStringLiteral("service_stop_wait_ms"), QStringLiteral("3000")},
    };
  }

  // aName must hold neither "kelvar" nor "ged": script paths are routed by those words.
  void setUp(const std::map<QString, QString>& aSettings = {}, const QString& aName = QStringLiteral("pacotes")) {
    dir = QFileInfo(testsupport::tempDir(aName)).absoluteFilePath();
    scope = std::make_unique<Paths::ProgramDirScope>(dir);
    mainDb = testsupport::freshDatabase(QStringLiteral("main"), dir + QStringLiteral("/Dados"));
    gedDb = testsupport::freshDatabase(QStringLiteral("ged"), dir + QStringLiteral("/Dados"));
    WriteBytes(dir + QStringLiteral("/formatador.ini"),
               QStringLiteral("[Kelvar]\r\nDriverID=FB\r\nDatabase=%1\r\nCharacterSet=WIN1252\r\nSQLDialect=1\r\n\r\n"
                              "[GED]\r\nDriverID=FB\r\nDatabase=%2\r\nCharacterSet=WIN1252\r\nSQLDialect=1\r\n")
                   .arg(mainDb, gedDb)
                   .toUtf8());
    QDir().mkpath(dir + QStringLiteral("/SKELLAN"));
    std::map<QString, QString> values = baseSettings();
    for (const auto& [k, v] : aSettings) values[k] = v;
    settings = std::make_unique<Settings::Override>(values);
  }

  void tearDown() {
    settings.reset();
    scope.reset();
  }

  // The settings as the program folder's settings file (for a child process).
  void writeSettingsFile(const std::map<QString, QString>& aSettings) const {
    QString text = QStringLiteral("[ostrilo]\n");
    std::map<QString, QString> values = baseSettings();
    for (const auto& [k, v] : aSettings) values[k] = v;
    for (const auto& [k, v] : values) text += k + u'=' + v + u'\n';
    const QString path = dir + QStringLiteral("/ostrilo.settings");
    WriteBytes(path, text.toUtf8());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  QString path(const QString& aRelative) const { return dir + u'/' + aRelative; }

  void writeVersion(const QString& aFile, const QString& aSection, const QString& aNumero) const {
    WriteBytes(path(QStringLiteral("SKELLAN/") + aFile),
               QStringLiteral("[%1]\r\nNumero=%2\r\n").arg(aSection, aNumero).toUtf8());
  }
  void writeLocalVersion(const QString& aNumero) const {
    writeVersion(QStringLiteral("VersaoLocal.ini"), QStringLiteral("VersaoLocal"), aNumero);
  }

  // Number of rows of a query's first column (or the value) on one of the two databases.
  QVariant scalar(bool aGed, const QString& aSql) const {
    db::Connection c;
    testsupport::configureEmbedded(c, aGed ? gedDb : mainDb);
    c.connect();
    db::Transaction t(&c);
    t.start();
    db::Query q(&c, &t);
    q.setSql(aSql);
    q.open();
    const QVariant v = q.isEmpty() ? QVariant() : q.field(0).value();
    q.close();
    t.rollback();
    c.disconnect();
    return v;
  }

  bool tableExists(bool aGed, const QString& aTable) const {
    return scalar(aGed, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(aTable))
               .toInt() == 1;
  }

  QString updateLog() const {
    // The log file is in the Windows code page.
    return db::charset::fromWin1252(ReadBytes(Paths::Resolve(path(QStringLiteral("Fesklin/")) +
                                                           Paths::ExecutableName() + QStringLiteral("_Log.txt"))));
  }
};

// Lines of a movement collector, each block split at its line breaks, date prefixes cut.
inline QStringList Lines(const QStringList& aBlocks) {
  QStringList out;
  for (const QString& b : aBlocks)
    for (const QString& l : b.split(QStringLiteral("\r\n"))) {
      const qsizetype arrow = l.indexOf(QStringLiteral(" --> "));
      out << (arrow >= 0 && l.startsWith(QStringLiteral("Data ")) ? l.mid(arrow + 5) : l);
    }
  return out;
}

}  // namespace updatetest
