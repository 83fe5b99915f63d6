/*
 * Runs the smtpsink.py script as a child process and reads the mail it receives from a shared
 * folder. start() chooses the folder, account and ports, launches the script, then waits first for
 * its READY line and then for both ports to accept connections. Messages never pass through the
 * process's pipes: the readers list the folder's files at each call, so waitForMessages() should
 * come before messages() or rawMessages() when mail is still on its way.
 */
#include "tests/support/SmtpServer.h"

#include "tests/support/TestDb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Prefers the script beside this source file; if the source tree is not there at run time, it is
// found relative to the fixtures folder named by the environment.
QString scriptPath() {
  const QString here = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/smtpsink.py");
  if (QFileInfo::exists(here)) return here;
  return QDir(qEnvironmentVariable("OSTRILO_TEST_FIXTURES")).absoluteFilePath(QStringLiteral("../support/smtpsink.py"));
}

QString randomText(int aLength) {
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString out;
  // The -1 leaves out the string's terminating NUL.
  for (int i = 0; i < aLength; ++i) out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  return out;
}

// A bare connect that is closed at once, without any SMTP exchange; a refused connection counts as
// not answering.
bool portAnswers(int aPort) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(aPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(s);
  return ok;
}

}  // namespace

SmtpServer::SmtpServer() = default;

SmtpServer::~SmtpServer() { stop(); }

// Binding to port 0 makes the kernel pick a port, and getsockname tells which one. Nothing holds
// the port after the return, so it should be used soon.
int SmtpServer::freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) throw std::runtime_error("socket() failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(s);
    throw std::runtime_error("no free port");
  }
  const int port = ntohs(addr.sin_port);
  ::close(s);
  return port;
}

void SmtpServer::start(bool requireStartTls) {
  // Allows a restart on the same object. Each start draws a new folder, account and ports, so
  // values read earlier from the getters no longer apply.
  stop();
  fDir = tempDir(QStringLiteral("smtpsink"));
  fUser = QStringLiteral("conta%1@exemplo.com.br").arg(randomText(6));
  fPassword = randomText(20);
  fStartTlsPort = freePort();
  // The first port is already released, so the kernel may hand out the same number again.
  do fTlsPort = freePort();
  while (fTlsPort == fStartTlsPort);

  fProcess = std::make_unique<QProcess>();
  fProcess->setProcessChannelMode(QProcess::SeparateChannels);
  QStringList args{scriptPath(),
                   QStringLiteral("--dir"), fDir,
                   QStringLiteral("--starttls-port"), QString::number(fStartTlsPort),
                   QStringLiteral("--tls-port"), QString::number(fTlsPort),
                   QStringLiteral("--user"), fUser,
                   QStringLiteral("--password"), fPassword};
  if (requireStartTls) args << QStringLiteral("--require-starttls");
  // Kept out of stdout, where READY is looked for, and read back below to explain a failed start.
  fProcess->setStandardErrorFile(QDir(fDir).filePath(QStringLiteral("sink.err")));
  // Debian's interpreter: the one that has python3-aiosmtpd.
  fProcess->start(QStringLiteral("/usr/bin/python3"), args);
  if (!fProcess->waitForStarted(10000)) throw std::runtime_error("the SMTP sink did not start");

  QByteArray out;
  QDeadlineTimer deadline(30000);
  // Waits in 200 ms slices so that a script that exits early is noticed without using up the 30 s.
  // Output accumulates, so a READY split over two reads is still found.
  while (!out.contains("READY") && !deadline.hasExpired()) {
    if (fProcess->state() != QProcess::Running) break;
    fProcess->waitForReadyRead(200);
    out += fProcess->readAllStandardOutput();
  }
  if (!out.contains("READY")) {
    QFile err(QDir(fDir).filePath(QStringLiteral("sink.err")));
    err.open(QIODevice::ReadOnly);
    const QByteArray why = err.readAll();
    stop();
    throw std::runtime_error("the SMTP sink is not ready: " + why.toStdString());
  }
  // Uses what is left of the same 30 s deadline, so both waits together are bounded by it.
  while (!(portAnswers(fStartTlsPort) && portAnswers(fTlsPort))) {
    if (deadline.hasExpired()) {
      stop();
      throw std::runtime_error("the SMTP sink's ports do not answer");
    }
    QThread::msleep(50);
  }
}

// Does nothing without a process, so repeated calls are harmless. Each step is harsher than the
// last: closed stdin, terminate, kill, with waits of at most 5 + 3 + 3 = 11 s. fDir is kept, so
// saved messages can still be read afterwards.
void SmtpServer::stop() {
  if (!fProcess) return;
  if (fProcess->state() != QProcess::NotRunning) {
    fProcess->closeWriteChannel();  // the sink ends when its stdin closes
    if (!fProcess->waitForFinished(5000)) {
      fProcess->terminate();
      if (!fProcess->waitForFinished(3000)) {
        fProcess->kill();
        fProcess->waitForFinished(3000);
      }
    }
  }
  fProcess.reset();
}

bool SmtpServer::running() const { return fProcess && fProcess->state() == QProcess::Running; }

QString SmtpServer::caFile() const { return QDir(fDir).filePath(QStringLiteral("cert.pem")); }

// Names are sorted as text, so the order is oldest first as long as the sink's file names sort
// that way.
QStringList SmtpServer::files(const QString& aSuffix) const {
  QDir dir(fDir);
  QStringList names = dir.entryList({QStringLiteral("*") + aSuffix}, QDir::Files, QDir::Name);
  for (QString& n : names) n = dir.filePath(n);
  return names;
}

QList<QJsonObject> SmtpServer::messages() const {
  QList<QJsonObject> out;
  for (const QString& path : files(QStringLiteral(".json"))) {
    QFile f(path);
    // A file that cannot be opened is skipped, while one that does not parse yields an empty
    // object.
    if (f.open(QIODevice::ReadOnly)) out << QJsonDocument::fromJson(f.readAll()).object();
  }
  return out;
}

QList<QByteArray> SmtpServer::rawMessages() const {
  QList<QByteArray> out;
  for (const QString& path : files(QStringLiteral(".eml"))) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) out << f.readAll();
  }
  return out;
}

bool SmtpServer::waitForMessages(int aCount, int aTimeoutMs) const {
  QDeadlineTimer deadline(aTimeoutMs);
  // Counts all saved descriptions, including those from before the call; use clearMessages() first
  // to wait for new ones only. The count is checked before the deadline, so even a zero time-out
  // looks once.
  while (files(QStringLiteral(".json")).size() < aCount) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

void SmtpServer::clearMessages() {
  // Only message files go; the certificate and error log in the same folder stay, so caFile()
  // remains valid for the running sink.
  for (const QString& suffix : {QStringLiteral(".json"), QStringLiteral(".eml")})
    for (const QString& path : files(suffix)) QFile::remove(path);
}

}  // namespace testsupport
