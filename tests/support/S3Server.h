#pragma once
// A private S3-compatible server on 127.0.0.1 (tests/support/s3stub.py): objects in memory,
// every request's signature checked against the credentials drawn here. https with a
// certificate of a test CA made at start (or plain http), on a port the server picks.
//
//   static std::unique_ptr<testsupport::S3Server> server;
//   static void SetUpTestSuite() { server = std::make_unique<testsupport::S3Server>(); }
//   static void TearDownTestSuite() { server.reset(); }
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace testsupport {

class S3Server {
public:
  // Starts the server; throws std::runtime_error when it does not come up.
  // aSeeds: "bucket/prefix:count" fills a bucket with prefix00001.txt .. prefix<count>.txt.
  explicit S3Server(bool aHttps = true, const QStringList& aBuckets = {QStringLiteral("ostrilo-test")},
                    const QStringList& aSeeds = {});
  ~S3Server();
  S3Server(const S3Server&) = delete;
  S3Server& operator=(const S3Server&) = delete;

  int Port() const { return fPort; }
  bool Https() const { return fHttps; }
  QString AccessKey() const { return fAccessKey; }
  QString SecretKey() const { return fSecretKey; }
  // "localhost:<port>": buckets answer both path-style and as "<bucket>.localhost:<port>".
  QString Endpoint() const;
  QString CaFile() const { return fCaFile; }  // PEM of the test CA (https servers)
  QStringList Buckets() const { return fBuckets; }

  // Requests received since the start (or the last ClearLog), oldest first: method, path,
  // query and headers (names lower-case, Authorization left out).
  std::vector<nlohmann::json> Requests() const;
  void ClearLog();

private:
  bool fHttps;
  QStringList fBuckets;
  QString fDir;
  QString fAccessKey;
  QString fSecretKey;
  QString fCaFile;
  QString fLogFile;
  int fPort = 0;
  std::unique_ptr<QProcess> fProcess;
};

}  // namespace testsupport
