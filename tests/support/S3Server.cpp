/*
 * Runs s3stub.py as a child process for as long as an S3Server object lives. The constructor works
 * in a fixed order: credentials, command line, certificates if https is wanted, then the launch,
 * and it returns once the script has printed its port. From then on the log file is the link
 * between the two: Requests() parses it afresh at each call and ClearLog() empties it.
 */
#include "tests/support/S3Server.h"

#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <stdexcept>

namespace testsupport {

namespace {

QString RandomText(int aLength) {
  static const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789/+";
  QString out;
  // The bound 58 is the length of the alphabet, so the two must change together.
  for (int i = 0; i < aLength; ++i) out += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(58)]);
  return out;
}

// The arguments name files without a path, which resolve in aDir. Merged channels put openssl's
// own error text into the exception.
void RunOpenssl(const QStringList& aArgs, const QString& aDir) {
  QProcess p;
  p.setWorkingDirectory(aDir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("openssl"), aArgs);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error("openssl failed: " + p.readAll().toStdString());
}

}  // namespace

S3Server::S3Server(bool aHttps, const QStringList& aBuckets, const QStringList& aSeeds)
    : fHttps(aHttps), fBuckets(aBuckets) {
  fDir = tempDir(QStringLiteral("s3server"));
  // Dropping '/' and '+' can leave fewer than 12 characters after the prefix, so the key's length
  // varies.
  fAccessKey = QStringLiteral("AKIATEST") + RandomText(12).toUpper().remove(QLatin1Char('/')).remove(QLatin1Char('+'));
  fSecretKey = RandomText(40);
  fLogFile = fDir + QStringLiteral("/requests.log");

  // The script is looked up beside this source file, so the source tree must still be in place at
  // run time.
  QStringList args{QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/s3stub.py"),
                   QStringLiteral("--log"), fLogFile};
  for (const QString& bucket : fBuckets) args << QStringLiteral("--bucket") << bucket;
  for (const QString& seed : aSeeds) args << QStringLiteral("--seed") << seed;

  if (fHttps) {
    // A CA of this run and a server certificate it signs, for localhost and the buckets' names.
    QStringList names{QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")};
    // A bucket "ostrilo-test" adds DNS:ostrilo-test.localhost, which lets host-style bucket
    // addresses pass the client's name check.
    for (const QString& bucket : fBuckets) names << QStringLiteral("DNS:") + bucket + QStringLiteral(".localhost");
    QFile ext(fDir + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write server.ext");
    ext.write(("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\nsubjectAltName=" + names.join(QLatin1Char(',')) + "\n")
                  .toUtf8());
    ext.close();
    // The three runs build on each other: the CA pair, then the server's key and request, then the
    // signature that needs both. -nodes leaves the keys unencrypted, so nothing prompts for a
    // passphrase.
    RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                "-subj", "/CN=Ostrilo Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
               fDir);
    RunOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                "/CN=localhost"},
               fDir);
    RunOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                "server.pem", "-days", "2", "-extfile", "server.ext"},
               fDir);
    // Set only for https; with plain http CaFile() stays empty.
    fCaFile = fDir + QStringLiteral("/ca.pem");
    args << QStringLiteral("--cert") << fDir + QStringLiteral("/server.pem") << QStringLiteral("--key")
         << fDir + QStringLiteral("/server.key");
  }

  fProcess = std::make_unique<QProcess>();
  // setProcessEnvironment replaces the whole environment, so the credentials are added to a copy
  // of the current one.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("S3STUB_ACCESS_KEY"), fAccessKey);
  env.insert(QStringLiteral("S3STUB_SECRET_KEY"), fSecretKey);
  fProcess->setProcessEnvironment(env);
  // Only stderr is passed through to the test's output; stdout stays readable here for the port
  // line.
  fProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  fProcess->start(QStringLiteral("/usr/bin/python3"), args);
  if (!fProcess->waitForStarted(10000)) throw std::runtime_error("s3stub did not start");
  QByteArray out;
  // The line may arrive in pieces, so output is gathered up to the first newline. The 15 s limit
  // applies to each wait, not to the whole loop.
  while (!out.contains('\n')) {
    if (!fProcess->waitForReadyRead(15000)) throw std::runtime_error("s3stub did not report its port");
    out += fProcess->readAllStandardOutput();
  }
  const QByteArray line = out.left(out.indexOf('\n')).trimmed();
  if (!line.startsWith("PORT ")) throw std::runtime_error("s3stub said: " + line.toStdString());
  // "PORT 40123" gives 40123: the prefix with its space is five characters.
  fPort = line.mid(5).toInt();
}

S3Server::~S3Server() {
  if (fProcess && fProcess->state() != QProcess::NotRunning) {
    fProcess->terminate();
    if (!fProcess->waitForFinished(5000)) {
      fProcess->kill();
      fProcess->waitForFinished(5000);
    }
  }
}

QString S3Server::Endpoint() const { return QStringLiteral("localhost:%1").arg(fPort); }

std::vector<nlohmann::json> S3Server::Requests() const {
  std::vector<nlohmann::json> list;
  QFile file(fLogFile);
  if (!file.open(QIODevice::ReadOnly)) return list;
  // Splitting after a final newline yields an empty last piece, which the check skips because
  // parse would throw on it.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) list.push_back(nlohmann::json::parse(line.toStdString()));
  return list;
}

void S3Server::ClearLog() { QFile::resize(fLogFile, 0); }

}  // namespace testsupport
