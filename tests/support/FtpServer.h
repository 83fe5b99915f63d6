#pragma once
// A private vsftpd on 127.0.0.1 for the FTP tests: its own root folder, self-signed
// certificate, configuration, free control port and passive range, and a local account
// whose password is drawn per test run. Needs root (account set-up, vsftpd's chroot).
//
//   static std::unique_ptr<testsupport::FtpServer> server;
//   static void SetUpTestSuite() { server = std::make_unique<testsupport::FtpServer>(); server->start(); }
//   void SetUp() override { if (!server->running()) GTEST_SKIP() << server->error(); }
#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace testsupport {

class FtpServer {
public:
  struct Options {
    bool tls = true;        // false: plain FTP only (ssl_enable=NO)
    int maxRateBytes = 0;   // vsftpd local_max_rate (bytes/s per session); 0: no limit
  };

  FtpServer();
  explicit FtpServer(Options aOptions);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  // Sets everything up and starts vsftpd in the foreground; false (see error()) on failure.
  bool start();
  // Kills vsftpd with every session it forked (a dropped connection for a running client).
  void stop();
  bool running() const;
  const QString& error() const { return fError; }

  QString host() const { return QStringLiteral("127.0.0.1"); }
  int port() const { return fPort; }
  const QString& user() const { return fUser; }
  const QString& password() const { return fPassword; }
  const QString& caFile() const { return fCertFile; }  // the server's certificate, to trust
  const QString& root() const { return fRoot; }        // the local folder the user sees as "/"

  // Local path of a remote absolute path ("/public/x.txt").
  QString localPath(const QString& aRemotePath) const;
  // Writes a file (parents created) owned by the account, as if uploaded.
  void putFile(const QString& aRemotePath, const QByteArray& aData) const;
  // Creates a folder (and parents) owned by the account.
  void makeDir(const QString& aRemotePath) const;

private:
  bool setUpAccount();
  bool writeCertificate();
  bool writeConfig();
  void chownToUser(const QString& aPath) const;

  Options fOptions;
  QString fDir;
  QString fRoot;
  QString fCertFile;
  QString fKeyFile;
  QString fConfFile;
  QString fLogFile;
  QString fUser;
  QString fPassword;
  uid_t fUid = 0;
  gid_t fGid = 0;
  int fPort = 0;
  int fPasvMin = 0;
  pid_t fPid = 0;
  QString fError;
};

}  // namespace testsupport
