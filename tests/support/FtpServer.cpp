// Private vsftpd for the FTP tests (see FtpServer.h).
#include "tests/support/FtpServer.h"

#include "tests/support/TestDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// The environment block of this process, passed to posix_spawn() so vsftpd inherits it.
extern char** environ;

namespace testsupport {

namespace {

const char* const kVsftpd = "/usr/sbin/vsftpd";

QString workRoot() {
  const QString work = qEnvironmentVariable("OSTRILO_TEST_WORK");
  return work.isEmpty() ? QDir::tempPath() : work;
}

// Tells whether a loopback port is unused by binding it for a moment. The socket is closed again
// before returning, so the port is tested but not reserved.
bool canBind(int aPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(quint16(aPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Binding port 0 makes the kernel pick an unused port, and getsockname() reads back which one. The
// socket is closed so that vsftpd can bind the port itself. Returns 0 on failure, which
// writeConfig() treats as no port.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// A completed connect() means something is listening. start() uses this to wait for the server and
// stop() to wait until it is gone.
bool portAnswers(int aPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(quint16(aPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Runs a program; stdin text is fed to it (secrets go there, never on the command line).
bool runTool(const QString& aProgram, const QStringList& aArgs, const QByteArray& aInput, QString* aOutput) {
  QProcess p;
  // Error output is merged in, so aOutput holds the tool's own explanation for fError.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(aProgram, aArgs);
  if (!p.waitForStarted(10000)) {
    if (aOutput) *aOutput = aProgram + QStringLiteral(" did not start");
    return false;
  }
  if (!aInput.isEmpty()) p.write(aInput);
  // The tool sees end of input only once this channel is closed; chpasswd reads until then.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  if (aOutput) *aOutput = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One id for every test process that one ctest run starts: the parent's pid and start time.
QByteArray runId() {
  // The parent is ctest when it starts the test binaries directly, so they all compute the same
  // id. The start time is added because the system may give the same pid to a later process.
  const pid_t parent = ::getppid();
  QFile stat(QStringLiteral("/proc/%1/stat").arg(parent));
  QByteArray start;
  if (stat.open(QIODevice::ReadOnly)) {
    const QByteArray text = stat.readAll();
    // The second field is the program name in parentheses, which may itself hold spaces or a
    // closing parenthesis, so counting starts after the last one. What follows begins with field
    // 3, which makes index 19 field 22.
    const qsizetype close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() > 19) start = fields.at(19);  // field 22: start time
  }
  return QByteArray::number(parent) + ':' + start;
}

QString newPassword() {
  // Leaves out characters that are easily confused: l, o, I, O, 0 and 1.
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString pw;
  // sizeof counts the terminating null, so one is subtracted; bounded() excludes its upper limit,
  // and the index stays within the letters and digits.
  for (int i = 0; i < 20; ++i) pw += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  return pw;
}

// Every process below aRoot, from the parent links in /proc.
QList<pid_t> descendants(pid_t aRoot) {
  // Parent to children, built in one pass over /proc and then searched from aRoot, level by level.
  // aRoot itself is not in the result.
  QMultiMap<pid_t, pid_t> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool ok = false;
    const pid_t pid = pid_t(entry.toInt(&ok));
    if (!ok) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process may end between the listing and this open, so an unreadable entry is skipped.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Counting from field 3 as in runId(), index 1 is field 4, the parent's pid.
    if (fields.size() > 1) children.insert(pid_t(fields.at(1).toInt()), pid);
  }
  QList<pid_t> result;
  QList<pid_t> queue{aRoot};
  while (!queue.isEmpty()) {
    const pid_t parent = queue.takeFirst();
    for (const pid_t child : children.values(parent)) {
      result << child;
      queue << child;
    }
  }
  return result;
}

}  // namespace

FtpServer::FtpServer() : FtpServer(Options{}) {}

// Only stores the options; nothing is created or started until start().
FtpServer::FtpServer(Options aOptions) : fOptions(aOptions) {}

FtpServer::~FtpServer() { stop(); }

// Signal 0 is not delivered and only tests whether the pid exists. fPid must be positive first,
// because kill() gives 0 and negative values a meaning as process groups.
bool FtpServer::running() const { return fPid > 0 && ::kill(fPid, 0) == 0; }

// Maps a path as an FTP client sees it to the disk: /in/a.txt becomes fRoot/in/a.txt, and / or an
// empty path becomes fRoot. Leading slashes are removed because the account is locked into fRoot.
QString FtpServer::localPath(const QString& aRemotePath) const {
  QString rel = aRemotePath;
  while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
  return rel.isEmpty() ? fRoot : fRoot + QLatin1Char('/') + rel;
}

// Uses the ids that setUpAccount() stored, so it has to be called after that step.
void FtpServer::chownToUser(const QString& aPath) const {
  if (::chown(QFile::encodeName(aPath).constData(), fUid, fGid) != 0) {
    // Files stay root's: the test using them will show it.
  }
}

// mkpath() creates the folders as the test process's user, which is root, so each level is handed
// over afterwards: /a/b changes the owner of fRoot/a and then of fRoot/a/b. fRoot itself is done
// in start().
void FtpServer::makeDir(const QString& aRemotePath) const {
  const QString path = localPath(aRemotePath);
  QDir().mkpath(path);
  // Own every folder from the root down, so the account may write in each.
  QString walk = fRoot;
  for (const QString& part : QDir::cleanPath(aRemotePath).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    walk += QLatin1Char('/') + part;
    chownToUser(walk);
  }
}

void FtpServer::putFile(const QString& aRemotePath, const QByteArray& aData) const {
  const QString path = localPath(aRemotePath);
  // The parent folders must exist before the file can be opened for writing.
  makeDir(QFileInfo(aRemotePath).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(aData);
  f.close();
  chownToUser(path);
}

bool FtpServer::setUpAccount() {
  // One account per work folder (build tree); its password is drawn once per ctest run and
  // shared, under a lock, by that run's test processes.
  const QByteArray hash = QCryptographicHash::hash(workRoot().toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
  // Eight hex digits of the hash tell work folders apart while keeping the user name at 14
  // characters.
  fUser = QStringLiteral("ostftp") + QString::fromLatin1(hash);

  const QString shared = workRoot() + QStringLiteral("/ftpserver");
  QDir().mkpath(shared);
  const QString lockPath = shared + QStringLiteral("/account.lock");
  // The lock covers everything from the account lookup to the account file. Without it two test
  // processes could both run useradd, or one could change the password the other has just read.
  const int lock = ::open(QFile::encodeName(lockPath).constData(), O_CREAT | O_RDWR, 0600);
  if (lock < 0) {
    fError = QStringLiteral("cannot open %1").arg(lockPath);
    return false;
  }
  ::flock(lock, LOCK_EX);
  // Releases the lock on every return below, the error returns included.
  struct Unlock {
    int fd;
    ~Unlock() {
      ::flock(fd, LOCK_UN);
      ::close(fd);
    }
  } unlock{lock};

  QString output;
  // The account outlives the run, so useradd is needed only the first time. -M creates no home
  // folder and -d / names one that already exists.
  if (::getpwnam(fUser.toLatin1().constData()) == nullptr &&
      !runTool(QStringLiteral("/usr/sbin/useradd"),
               {QStringLiteral("-M"), QStringLiteral("-d"), QStringLiteral("/"), QStringLiteral("-s"),
                QStringLiteral("/bin/sh"), fUser},
               {}, &output)) {
    fError = QStringLiteral("useradd %1 failed: %2").arg(fUser, output);
    return false;
  }
  // Looked up again because useradd may have just created the entry. The result points to storage
  // that a later getpwnam() may overwrite, so the ids are copied out at once.
  const passwd* pw = ::getpwnam(fUser.toLatin1().constData());
  if (!pw) {
    fError = QStringLiteral("account %1 is missing").arg(fUser);
    return false;
  }
  fUid = pw->pw_uid;
  fGid = pw->pw_gid;
  // vsftpd enters the home folder before local_root: it must exist.
  if (!QFileInfo(QFile::decodeName(pw->pw_dir)).isDir() &&
      !runTool(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("-d"), QStringLiteral("/"), fUser}, {}, &output)) {
    fError = QStringLiteral("usermod %1 failed: %2").arg(fUser, output);
    return false;
  }

  // Holds two lines, the run id and the password. An id from another run doesn't match and leads
  // to a new password.
  QFile accountFile(shared + QStringLiteral("/") + fUser + QStringLiteral(".account"));
  const QByteArray id = runId();
  if (accountFile.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = accountFile.readAll().split('\n');
    accountFile.close();
    // The trailing newline makes split() return a third, empty part, hence at least two.
    if (lines.size() >= 2 && lines.at(0) == id && !lines.at(1).isEmpty()) {
      fPassword = QString::fromLatin1(lines.at(1));
      return true;
    }
  }
  fPassword = newPassword();
  // chpasswd reads user:password lines from its standard input.
  if (!runTool(QStringLiteral("/usr/sbin/chpasswd"), {}, (fUser + QLatin1Char(':') + fPassword + QLatin1Char('\n')).toLatin1(),
               &output)) {
    fError = QStringLiteral("chpasswd for %1 failed: %2").arg(fUser, output);
    return false;
  }
  // Written only after chpasswd succeeded, so other processes don't pick up a password the account
  // doesn't have.
  if (!accountFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    fError = QStringLiteral("cannot write %1").arg(accountFile.fileName());
    return false;
  }
  // The mode is narrowed before the password is written, so it doesn't sit in a file others can
  // read.
  accountFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  accountFile.write(id + '\n' + fPassword.toLatin1() + '\n');
  return true;
}

// Makes a self-signed certificate valid for two days. -nodes leaves the key without a passphrase,
// which vsftpd would otherwise have to be given at startup. The address is set as subjectAltName
// because clients check an IP address against that entry.
bool FtpServer::writeCertificate() {
  fCertFile = fDir + QStringLiteral("/cert.pem");
  fKeyFile = fDir + QStringLiteral("/key.pem");
  QString output;
  if (!runTool(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), fKeyFile, QStringLiteral("-out"), fCertFile,
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")},
               {}, &output)) {
    fError = QStringLiteral("openssl failed: %1").arg(output);
    return false;
  }
  QFile::setPermissions(fKeyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

bool FtpServer::writeConfig() {
  fPort = freePort();
  // Looks for a passive port base between 40000 and 59999, so the range end, base + 30, stays at
  // or below 60029. The loop runs only while fPasvMin is 0: a base found by an earlier start() is
  // kept, whereas the control port is drawn anew.
  for (int attempt = 0; attempt < 50 && fPasvMin == 0; ++attempt) {
    const int base = 40000 + QRandomGenerator::global()->bounded(20000);
    if (canBind(base) && canBind(base + 1) && canBind(base + 2)) fPasvMin = base;
  }
  if (fPort == 0 || fPasvMin == 0) {
    fError = QStringLiteral("no free port");
    return false;
  }
  // background=NO keeps vsftpd in the spawned process, so fPid stays the pid of the listener. The
  // options further down lock the account into fRoot, which it may also write to.
  QStringList lines{
      QStringLiteral("listen=YES"),
      QStringLiteral("listen_ipv6=NO"),
      QStringLiteral("listen_address=127.0.0.1"),
      QStringLiteral("listen_port=%1").arg(fPort),
      QStringLiteral("background=NO"),
      QStringLiteral("seccomp_sandbox=NO"),
      QStringLiteral("anonymous_enable=NO"),
      QStringLiteral("local_enable=YES"),
      QStringLiteral("write_enable=YES"),
      QStringLiteral("local_umask=022"),
      QStringLiteral("pasv_enable=YES"),
      QStringLiteral("pasv_min_port=%1").arg(fPasvMin),
      QStringLiteral("pasv_max_port=%1").arg(fPasvMin + 30),
      QStringLiteral("local_root=%1").arg(fRoot),
      QStringLiteral("chroot_local_user=YES"),
      QStringLiteral("allow_writeable_chroot=YES"),
      QStringLiteral("secure_chroot_dir=/var/run/vsftpd/empty"),
      QStringLiteral("pam_service_name=vsftpd"),
      QStringLiteral("userlist_enable=NO"),
      QStringLiteral("xferlog_enable=YES"),
      QStringLiteral("log_ftp_protocol=YES"),
      QStringLiteral("vsftpd_log_file=%1").arg(fLogFile),
  };
  // Zero or less leaves transfers at full speed.
  if (fOptions.maxRateBytes > 0) lines << QStringLiteral("local_max_rate=%1").arg(fOptions.maxRateBytes);
  if (fOptions.tls) {
    lines << QStringLiteral("ssl_enable=YES") << QStringLiteral("rsa_cert_file=%1").arg(fCertFile)
          << QStringLiteral("rsa_private_key_file=%1").arg(fKeyFile) << QStringLiteral("force_local_logins_ssl=YES")
          << QStringLiteral("force_local_data_ssl=YES")
          // vsftpd's strict default: data connections must resume the control connection's
          // TLS session (the client does so over TLS 1.2).
          << QStringLiteral("require_ssl_reuse=YES");
  } else {
    lines << QStringLiteral("ssl_enable=NO");
  }
  QFile conf(fConfFile);
  if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    fError = QStringLiteral("cannot write %1").arg(fConfFile);
    return false;
  }
  conf.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  return true;
}

// Brings the server up in a fixed order and returns true only once its port answers. The account
// comes first because chownToUser() needs its ids, and the certificate comes before the
// configuration, which contains its paths. On failure it returns false with the reason in fError;
// a second call while running does nothing.
bool FtpServer::start() {
  if (running()) return true;
  fError.clear();
  // Adding accounts, changing owners and serving local users all need root.
  if (::geteuid() != 0) {
    fError = QStringLiteral("the FTP test server needs root");
    return false;
  }
  if (!QFileInfo::exists(QString::fromLatin1(kVsftpd))) {
    fError = QStringLiteral("vsftpd is not installed");
    return false;
  }
  // tempDir() can throw; the exception is turned into fError so that start() reports failure in
  // one way.
  try {
    fDir = tempDir(QStringLiteral("ftpserver"));
  } catch (...) {
    fError = QStringLiteral("cannot create the server folder");
    return false;
  }
  fRoot = fDir + QStringLiteral("/root");
  fConfFile = fDir + QStringLiteral("/vsftpd.conf");
  fLogFile = fDir + QStringLiteral("/vsftpd.log");
  QDir().mkpath(fRoot);
  // vsftpd refuses sessions when its secure_chroot_dir is missing.
  QDir().mkpath(QStringLiteral("/var/run/vsftpd/empty"));
  if (!setUpAccount()) return false;
  chownToUser(fRoot);
  if (fOptions.tls && !writeCertificate()) return false;
  if (!writeConfig()) return false;

  // Sessions orphaned by stop() are handed to this process, which reaps them.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const QString outPath = fDir + QStringLiteral("/vsftpd.out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray out = QFile::encodeName(outPath);
  // Standard output goes to a file and standard error follows it, so the text can be read back if
  // vsftpd exits early.
  posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);  // own group: stop() reaches the sessions too
  const QByteArray conf = QFile::encodeName(fConfFile);
  char* argv[] = {const_cast<char*>(kVsftpd), const_cast<char*>(conf.constData()), nullptr};
  const int rc = ::posix_spawn(&fPid, kVsftpd, &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn() returns the error number itself. fPid is then reset so that running() and stop()
  // don't act on an undefined value.
  if (rc != 0) {
    fPid = 0;
    fError = QStringLiteral("vsftpd did not start: %1").arg(QString::fromLocal8Bit(strerror(rc)));
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 10000) {
    int status = 0;
    // Asked before the port so that a rejected configuration is reported at once with vsftpd's own
    // message instead of after ten seconds. waitpid() has reaped the process here, and clearing
    // fPid keeps stop() from signalling a pid that may be in use again.
    if (::waitpid(fPid, &status, WNOHANG) == fPid) {
      fPid = 0;
      QFile f(outPath);
      f.open(QIODevice::ReadOnly);
      fError = QStringLiteral("vsftpd ended: %1").arg(QString::fromLocal8Bit(f.readAll()));
      return false;
    }
    if (portAnswers(fPort)) return true;
    QThread::msleep(20);
  }
  // Ends the process that never answered, so a later start() doesn't take it for a running server.
  stop();
  fError = QStringLiteral("vsftpd did not answer on port %1").arg(fPort);
  return false;
}

// Kills the server and its sessions, reaps them and returns once the port is quiet. Without a
// started server it does nothing, so the destructor may call it after an explicit stop().
void FtpServer::stop() {
  if (fPid <= 0) return;
  // vsftpd runs each session in a process group of its own: end every descendant too.
  const QList<pid_t> sessions = descendants(fPid);
  // The list has to be taken before the kills: once vsftpd is gone its sessions get a new parent
  // and can't be found from fPid.
  for (const pid_t pid : sessions) ::kill(pid, SIGKILL);
  ::kill(-fPid, SIGKILL);
  // Blocks until the process has ended; SIGKILL can't be caught or ignored, so the wait is short.
  int status = 0;
  ::waitpid(fPid, &status, 0);
  fPid = 0;
  // The sessions come to us (child subreaper): reap them.
  QElapsedTimer timer;
  // The two seconds are shared by all sessions, not given to each.
  timer.start();
  // waitpid() returns 0 while a child is still running; a pid that isn't our child gives -1, which
  // ends the wait for it.
  for (const pid_t pid : sessions)
    while (::waitpid(pid, &status, WNOHANG) == 0 && timer.elapsed() < 2000) QThread::msleep(5);
  // Wait until the port is free again, so a restart can reuse it.
  for (int i = 0; i < 100 && portAnswers(fPort); ++i) QThread::msleep(10);
}

}  // namespace testsupport
