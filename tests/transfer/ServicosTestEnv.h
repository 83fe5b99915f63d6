#pragma once
// Program folder of the service tests: a temporary folder made the program folder, the folder
// service manager chosen by the settings, and helpers that install real service processes.
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "platform/Services.h"
#include "tests/support/ServiceFixtures.h"
#include "tests/support/TestDb.h"
#include "transfer/Functions.Service.h"

#include <QDir>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

namespace servicostest {

struct Env {
  QString dir;     // program folder
  QString outra;   // a folder outside it
  std::unique_ptr<Paths::ProgramDirScope> scope;
  std::unique_ptr<Settings::Override> settings;
  std::shared_ptr<platform::ServiceManager> manager;

  void setUp(int aStopWaitMs = 200) {
    dir = testsupport::tempDir(QStringLiteral("servicos"));
    outra = testsupport::tempDir(QStringLiteral("outra"));
    scope = std::make_unique<Paths::ProgramDirScope>(dir);
    settings = std::make_unique<Settings::Override>(std::map<QString, QString>{
        {QStringLiteral("service_manager"), QStringLiteral("folder")},
        {QStringLiteral("service_folder"), dir + QStringLiteral("/Gerenciador")},
        {QStringLiteral("service_stop_wait_ms"), QString::number(aStopWaitMs)},
    });
    manager = TFunctionsService::ServiceManager();
  }

  void tearDown() {
    if (manager)
      if (const auto all = manager->List())
        for (const platform::ServiceStatus& s : *all)
          if (s.pid > 0) ::kill(pid_t(s.pid), SIGKILL);
    settings.reset();
    scope.reset();
  }

  // A copy of sleep at aFolder/aExe, installed as aName with the argument 600.
  QString installSleep(const QString& aName, const QString& aExe, const QString& aFolder = {},
                       int aStartType = platform::kStartAuto) {
    const QString exe = (aFolder.isEmpty() ? dir : aFolder) + QLatin1Char('/') + aExe;
    EXPECT_TRUE(testsupport::makeSleepExecutable(exe));
    EXPECT_EQ(manager->Install({aName, aName + QStringLiteral(" - Quarnel"), exe, {QStringLiteral("600")}, aStartType}),
              platform::ServiceResult::Ok);
    return exe;
  }

  qint64 start(const QString& aName) {
    EXPECT_EQ(manager->Start(aName), platform::ServiceResult::Ok) << aName.toStdString();
    const auto s = manager->Status(aName);
    return s ? s->pid : 0;
  }

  int state(const QString& aName) {
    const auto s = manager->Status(aName);
    return s ? s->state : 0;
  }
};

}  // namespace servicostest
