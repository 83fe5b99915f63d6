// Settings of the private Firebird server of the test run (tests/fixtures/fbserver.sh).
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

bool portAnswers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(quint16(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// The server on the port must be the one started on our root, not another run's.
bool ourServerRuns(const QString& root) {
  QFile f(root + QStringLiteral("/firebird.pid"));
  if (!f.open(QIODevice::ReadOnly)) return false;
  bool ok = false;
  const int pid = QString::fromLatin1(f.readAll()).trimmed().toInt(&ok);
  return ok && pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

}  // namespace

ServerSettings server() {
  ServerSettings s;
  s.host = QStringLiteral("127.0.0.1");
  s.sysdbaPassword = env("OSTRILO_TEST_SYSDBA_PASSWORD");
  s.root = env("OSTRILO_TEST_FB_ROOT");
  // The start script takes the next free port when another run holds the configured one.
  s.port = env("OSTRILO_TEST_FB_PORT").toInt();
  QFile portFile(s.root + QStringLiteral("/port"));
  if (!s.root.isEmpty() && portFile.open(QIODevice::ReadOnly)) {
    bool ok = false;
    const int used = QString::fromLatin1(portFile.readAll()).trimmed().toInt(&ok);
    if (ok && used > 0) s.port = used;
  }
  s.available = s.port > 0 && !s.sysdbaPassword.isEmpty() && !s.root.isEmpty() &&
                ourServerRuns(s.root) && portAnswers(s.port);
  return s;
}

QString serverDatabase(const QString& which) {
  static std::atomic<int> counter{0};
  const ServerSettings s = server();
  if (s.root.isEmpty()) return {};
  const QString dir = QStringLiteral("%1/databases/%2_%3_%4")
                          .arg(s.root, which)
                          .arg(::getpid())
                          .arg(++counter);
  QDir().mkpath(dir);
  return freshDatabase(which, dir);
}

}  // namespace testsupport
