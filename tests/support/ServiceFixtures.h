#pragma once
// Executables for service tests: a copy of sleep under a suite name, and a script that
// ignores SIGTERM, plus a bounded real-time wait.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Copies the system's sleep to aPath (executable); false when it cannot.
inline bool makeSleepExecutable(const QString& aPath) {
  QFile::remove(aPath);
  if (!QFile::copy(QStringLiteral("/bin/sleep"), aPath)) return false;
  return QFile::setPermissions(aPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A service that ignores SIGTERM; it creates aReadyFile once the trap is in place.
inline bool makeStubbornScript(const QString& aPath, const QString& aReadyFile) {
  QFile f(aPath);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write("#!/bin/sh\ntrap '' TERM\n: > '");
  f.write(QFile::encodeName(aReadyFile));
  f.write("'\nwhile :; do sleep 0.2; done\n");
  f.close();
  return QFile::setPermissions(aPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Polls aCondition every 10 ms for up to aMs of real time.
inline bool waitUntil(const std::function<bool()>& aCondition, int aMs = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(aMs);
  while (!aCondition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The process runs (not gone, not a zombie).
inline bool processAlive(qint64 aPid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(aPid));
  if (aPid <= 0 || !f.open(QIODevice::ReadOnly)) return false;
  const QByteArray stat = f.readAll();
  const qsizetype close = stat.lastIndexOf(')');
  return close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z' && stat.at(close + 2) != 'X';
}

}  // namespace testsupport
