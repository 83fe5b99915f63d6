#pragma once
// SMTP sink of the tests (smtpsink.py on Debian's aiosmtpd): STARTTLS on one loopback port,
// implicit TLS on another, a self-signed certificate made at start, one account with a
// password drawn per run. Every received message is saved as <n>.eml with <n>.json beside it
// (the envelope and the message as Python's email module decodes it).
//
//   static testsupport::SmtpServer* smtp;            // per test suite
//   SetUpTestSuite: smtp = new SmtpServer; smtp->start();
//   TearDownTestSuite: delete smtp;
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

class QProcess;

namespace testsupport {

class SmtpServer {
public:
  SmtpServer();
  ~SmtpServer();  // stops the sink
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  // Starts the sink on two free ports and waits until both answer; std::runtime_error on
  // failure. requireStartTls: the STARTTLS port refuses mail before STARTTLS.
  void start(bool requireStartTls = false);
  void stop();
  bool running() const;

  QString host() const { return QStringLiteral("127.0.0.1"); }
  int startTlsPort() const { return fStartTlsPort; }
  int tlsPort() const { return fTlsPort; }
  const QString& user() const { return fUser; }
  const QString& password() const { return fPassword; }
  QString caFile() const;  // the sink's certificate (PEM)
  const QString& folder() const { return fDir; }

  // Saved messages, oldest first: the description (.json) and the raw message (.eml).
  QList<QJsonObject> messages() const;
  QList<QByteArray> rawMessages() const;
  // Waits until at least aCount messages are saved; false on time-out.
  bool waitForMessages(int aCount, int aTimeoutMs = 10000) const;
  void clearMessages();

  // A free loopback TCP port (bound and released).
  static int freePort();

private:
  QStringList files(const QString& aSuffix) const;

  std::unique_ptr<QProcess> fProcess;
  QString fDir;
  QString fUser;
  QString fPassword;
  int fStartTlsPort = 0;
  int fTlsPort = 0;
};

}  // namespace testsupport
