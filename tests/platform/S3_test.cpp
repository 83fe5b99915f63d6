// Signature Version 4 against AWS's published examples, and the S3 client against the
// signature-checking stub on loopback.
#include "platform/S3.h"

#include "tests/support/S3Server.h"
#include "tests/support/TestDb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <set>

using namespace platform;
using namespace platform::s3;

namespace {

// --- Known answers ---------------------------------------------------------------------------

struct KnownAnswer {
  const char* name;
  SigV4Input input;
  const char* accessKey;
  const char* secretKey;
  const char* signature;
};

const char* kSuiteKey = "AKIDEXAMPLE";
const char* kSuiteSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
const char* kS3Key = "AKIAIOSFODNN7EXAMPLE";
const char* kS3Secret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";

SigV4Input Suite(const char* aMethod, const QByteArray& aUri, Params aQuery) {
  SigV4Input in;
  in.method = aMethod;
  in.canonicalUri = aUri;
  in.query = std::move(aQuery);
  in.headers = {{"Host", "example.amazonaws.com"}, {"X-Amz-Date", "20150830T123600Z"}};
  in.amzDate = "20150830T123600Z";
  in.region = "us-east-1";
  in.service = "service";
  return in;
}

SigV4Input S3Example(const char* aMethod, const QByteArray& aUri, Params aQuery, HttpHeaders aExtra,
                     const QByteArray& aPayloadHash = kEmptyPayloadHash) {
  SigV4Input in;
  in.method = aMethod;
  in.canonicalUri = aUri;
  in.query = std::move(aQuery);
  in.headers = {{"Host", "examplebucket.s3.amazonaws.com"},
                {"x-amz-date", "20130524T000000Z"},
                {"x-amz-content-sha256", aPayloadHash}};
  for (auto& h : aExtra) in.headers.push_back(h);
  in.payloadHash = aPayloadHash;
  in.amzDate = "20130524T000000Z";
  in.region = "us-east-1";
  in.service = "s3";
  return in;
}

TEST(SigV4, MatchesThePublishedExamples) {
  const QByteArray welcome = Sha256Hex("Welcome to Amazon S3.");
  const KnownAnswer cases[] = {
      {"get-vanilla", Suite("GET", "/", {}), kSuiteKey, kSuiteSecret,
       "5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31"},
      {"get-vanilla-query-order-key-case", Suite("GET", "/", {{"Param2", "value2"}, {"Param1", "value1"}}), kSuiteKey,
       kSuiteSecret, "b97d918cfa904a5beff61c982a1b6f458b799221646efd99d3219ec94cdf2500"},
      {"post-vanilla", Suite("POST", "/", {}), kSuiteKey, kSuiteSecret,
       "5da7c1a2acd57cee7505fc6676e4e544621c30862966e37dddb68e92efbe5d6b"},
      {"get-utf8", Suite("GET", UriEncode(QString(QChar(0x1234)).prepend(QLatin1Char('/')).toUtf8(), true), {}),
       kSuiteKey, kSuiteSecret, "8318018e0b0f223aa2bbf98705b62bb787dc9c0e678f255a891fd03141be5d85"},
      {"s3 GET object", S3Example("GET", "/test.txt", {}, {{"Range", "bytes=0-9"}}), kS3Key, kS3Secret,
       "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
      {"s3 PUT object",
       S3Example("PUT", "/" + UriEncode("test$file.text", true), {},
                 {{"Date", "Fri, 24 May 2013 00:00:00 GMT"}, {"x-amz-storage-class", "REDUCED_REDUNDANCY"}}, welcome),
       kS3Key, kS3Secret, "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
      {"s3 list objects", S3Example("GET", "/", {{"prefix", "J"}, {"max-keys", "2"}}, {}), kS3Key, kS3Secret,
       "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Signature(c.input, QString::fromLatin1(c.secretKey)), QByteArray(c.signature));
    const QByteArray auth = AuthorizationHeader(c.input, {QString::fromLatin1(c.accessKey), QString::fromLatin1(c.secretKey)});
    EXPECT_TRUE(auth.startsWith("AWS4-HMAC-SHA256 Credential=" + QByteArray(c.accessKey) + "/" + c.input.amzDate.left(8)));
    EXPECT_TRUE(auth.endsWith(", Signature=" + QByteArray(c.signature))) << auth.constData();
  }
}

TEST(SigV4, CanonicalFormsOfTheSuite) {
  const SigV4Input in = Suite("GET", "/", {{"Param2", "value2"}, {"Param1", "value1"}});
  EXPECT_EQ(CanonicalRequest(in),
            QByteArray("GET\n/\nParam1=value1&Param2=value2\nhost:example.amazonaws.com\nx-amz-date:20150830T123600Z\n\n"
                       "host;x-amz-date\n") + kEmptyPayloadHash);
  EXPECT_EQ(StringToSign(in), QByteArray("AWS4-HMAC-SHA256\n20150830T123600Z\n20150830/us-east-1/service/aws4_request\n"
                                         "816cd5b414d056048ba4f7c5386d6e0533120fb1fcfa93762cf0fc39e2cf19e0"));
  // The documented derivation of a signing key (IAM, 2012-02-15).
  EXPECT_EQ(SigningKey(QString::fromLatin1(kSuiteSecret), "20120215", "us-east-1", "iam").toHex(),
            QByteArray("f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d"));
  EXPECT_EQ(UriEncode("a b/c~d*+%", true), QByteArray("a%20b/c~d%2A%2B%25"));
  EXPECT_EQ(UriEncode("a/b"), QByteArray("a%2Fb"));
}

TEST(S3LocalPath, KeysStayInsideTheTargetFolder) {
  const QString root = QDir::cleanPath(QDir::tempPath() + "/alvo");
  struct Case {
    const char* key;
    QString expected;
  } cases[] = {
      {"a.txt", root + "/a.txt"},
      {"pasta/b.zip", root + "/pasta/b.zip"},
      {" c.txt", root + "/ c.txt"},
      {"../fora.txt", {}},
      {"pasta/../../fora.txt", {}},
      {"/etc/passwd", {}},
      {"..\\fora.txt", {}},
      {"C:\\Windows\\x.dll", {}},
      {"pasta/", {}},
      {"", {}},
      {".", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalPathForKey(root, QString::fromUtf8(c.key)), c.expected) << c.key;
}

// --- Against the stub ------------------------------------------------------------------------

class S3ClientTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::S3Server>(true, QStringList{"ostrilo-test", "ostrilo-lista"},
                                                     QStringList{"ostrilo-lista/lote/arq:2500"});
  }
  static void TearDownTestSuite() { server.reset(); }

  static Config MakeConfig() {
    Config c;
    c.endpoint = server->Endpoint();
    c.caFile = server->CaFile();
    return c;
  }
  static Client MakeClient(const QString& aSecret = {}) {
    return Client({server->AccessKey(), aSecret.isEmpty() ? server->SecretKey() : aSecret}, MakeConfig());
  }

  static std::unique_ptr<testsupport::S3Server> server;
};
std::unique_ptr<testsupport::S3Server> S3ClientTest::server;

TEST_F(S3ClientTest, PutGetHeadAndDeleteAnObjectWithMetadata) {
  const Client client = MakeClient();
  const QByteArray data = "conteúdo do arquivo\n" + QByteArray(100000, 'z');
  const Response put = client.PutObject("ostrilo-test", "pasta/Relatório 1.txt", data, "text/plain",
                                        {{"Obs", "Teste de Upload"}}, Acl::Private);
  ASSERT_EQ(put.status, 200) << put.body.constData();
  EXPECT_EQ(put.statusText, "OK");

  const ObjectProperties head = client.HeadObject("ostrilo-test", "pasta/Relatório 1.txt");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.contentLength, data.size());
  EXPECT_EQ(head.contentType, "text/plain");
  EXPECT_FALSE(head.etag.isEmpty());
  EXPECT_FALSE(head.lastModified.isEmpty());
  ASSERT_EQ(head.metadata.size(), 1u);
  EXPECT_EQ(head.metadata[0], std::make_pair(QString("obs"), QString("Teste de Upload")));

  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  qint64 lastNow = 0;
  const Response get = client.GetObject("ostrilo-test", "pasta/Relatório 1.txt", sink, [&](qint64, qint64 now, qint64, qint64) {
    lastNow = now;
    return true;
  });
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(sink.data(), data);
  EXPECT_EQ(lastNow, data.size());

  const auto requests = server->Requests();
  ASSERT_FALSE(requests.empty());
  bool sawPut = false;
  for (const auto& r : requests) {
    if (r["method"] == "PUT") {
      sawPut = true;
      EXPECT_EQ(r["headers"]["x-amz-acl"], "private");
      EXPECT_EQ(r["headers"]["x-amz-meta-obs"], "Teste de Upload");
      // Virtual-host addressing: the bucket is in the host name.
      EXPECT_EQ(r["headers"]["host"], ("ostrilo-test." + server->Endpoint()).toStdString());
    }
  }
  EXPECT_TRUE(sawPut);

  const Response del = client.DeleteObject("ostrilo-test", "pasta/Relatório 1.txt");
  EXPECT_EQ(del.status, 204);
  EXPECT_EQ(del.statusText, "No Content");
  EXPECT_EQ(client.HeadObject("ostrilo-test", "pasta/Relatório 1.txt").status, 404);

  // Dot segments are part of a key's name and reach the server as they are.
  server->ClearLog();
  ASSERT_EQ(client.PutObject("ostrilo-test", "pasta/../x.txt", "x", {}, {}).status, 200);
  EXPECT_EQ(server->Requests().back()["path"], "/pasta/../x.txt");
  EXPECT_EQ(client.HeadObject("ostrilo-test", "x.txt").status, 404);
}

TEST_F(S3ClientTest, MissingObjectAndWrongSecretAreAnswersNotErrors) {
  const Client client = MakeClient();
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  const Response missing = client.GetObject("ostrilo-test", "nao-existe.zip", sink);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.statusText, "Not Found");
  EXPECT_EQ(missing.errorCode(), "NoSuchKey");
  EXPECT_TRUE(sink.data().isEmpty());

  const ObjectProperties head = MakeClient(QStringLiteral("segredo-errado")).HeadObject("ostrilo-test", "x.txt");
  EXPECT_EQ(head.status, 403);
  EXPECT_EQ(head.statusText, "Forbidden");
  const ListBucketsResult list = MakeClient(QStringLiteral("segredo-errado")).ListBuckets();
  EXPECT_EQ(list.status, 403);
  EXPECT_EQ(list.errorCode(), "SignatureDoesNotMatch");
}

TEST_F(S3ClientTest, ListsOverThousandKeysInPages) {
  const Client client = MakeClient();
  server->ClearLog();
  std::vector<QString> keys;
  QString token;
  int pages = 0;
  ListObjectsResult page;
  do {
    page = client.ListObjects("ostrilo-lista", "lote/", token);
    ASSERT_EQ(page.status, 200);
    ++pages;
    for (const auto& o : page.objects) keys.push_back(o.key);
    token = page.nextContinuationToken;
  } while (page.truncated);
  EXPECT_EQ(pages, 3);
  ASSERT_EQ(keys.size(), 2500u);
  EXPECT_EQ(keys.front(), "lote/arq00001.txt");
  EXPECT_EQ(keys.back(), "lote/arq02500.txt");
  EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()).size(), 2500u);
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]["query"].get<std::string>().find("continuation-token"), std::string::npos);
  EXPECT_NE(requests[1]["query"].get<std::string>().find("continuation-token="), std::string::npos);

  const ListBucketsResult buckets = client.ListBuckets();
  ASSERT_EQ(buckets.status, 200);
  ASSERT_EQ(buckets.buckets.size(), 2u);
  EXPECT_EQ(buckets.buckets[0].name, "ostrilo-lista");
}

TEST_F(S3ClientTest, DownloadToFileReplacesOnlyAfterACompleteAnswer) {
  const Client client = MakeClient();
  const QString dir = testsupport::tempDir("s3get");
  const QString target = dir + "/pacote.zip";
  auto writeOld = [&] {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("versao antiga");
  };
  auto content = [&] {
    QFile f(target);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
  };

  ASSERT_EQ(client.PutObject("ostrilo-test", "pacote.zip", QByteArray(300000, 'p'), "application/zip", {}).status, 200);
  ASSERT_EQ(client.PutObject("ostrilo-test", "__truncate__pacote.zip", QByteArray(300000, 't'), {}, {}).status, 200);

  writeOld();
  EXPECT_EQ(client.GetObjectToFile("ostrilo-test", "pacote.zip", target).status, 200);
  EXPECT_EQ(content(), QByteArray(300000, 'p'));

  writeOld();
  EXPECT_EQ(client.GetObjectToFile("ostrilo-test", "nao-existe.zip", target).status, 404);
  EXPECT_EQ(content(), "versao antiga");  // an error document never lands in the file

  writeOld();
  EXPECT_THROW(client.GetObjectToFile("ostrilo-test", "__truncate__pacote.zip", target), platform::Error);
  EXPECT_EQ(content(), "versao antiga");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"pacote.zip"});  // no temporary left behind
}

TEST_F(S3ClientTest, TlsNeedsTheTrustedCaAndHttpsIsEnforced) {
  Config noCa = MakeConfig();
  noCa.caFile.clear();
  try {
    Client({server->AccessKey(), server->SecretKey()}, noCa).ListBuckets();
    FAIL() << "an unknown CA was accepted";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("certificate", Qt::CaseInsensitive)) << e.message().toStdString();
  }

  Config plain = MakeConfig();
  plain.endpoint = "http://" + server->Endpoint();
  EXPECT_THROW(Client({server->AccessKey(), server->SecretKey()}, plain).ListBuckets(), platform::Error);

  // Path style reaches the same objects, with the bucket in the path.
  Config path = MakeConfig();
  path.pathStyle = true;
  const Client client({server->AccessKey(), server->SecretKey()}, path);
  EXPECT_EQ(client.ObjectUrl("ostrilo-test", "a b.txt"), "https://" + server->Endpoint() + "/ostrilo-test/a%20b.txt");
  EXPECT_EQ(MakeClient().ObjectUrl("ostrilo-test", "a b.txt"), "https://ostrilo-test." + server->Endpoint() + "/a%20b.txt");
  ASSERT_EQ(client.PutObject("ostrilo-test", "a b.txt", "x", {}, {}).status, 200);
  EXPECT_EQ(client.HeadObject("ostrilo-test", "a b.txt").status, 200);
}

class S3HttpClientTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { server = std::make_unique<testsupport::S3Server>(false); }
  static void TearDownTestSuite() { server.reset(); }
  static std::unique_ptr<testsupport::S3Server> server;
};
std::unique_ptr<testsupport::S3Server> S3HttpClientTest::server;

TEST_F(S3HttpClientTest, PlainHttpOnlyWhenAllowed) {
  Config config;
  config.endpoint = "http://" + server->Endpoint();
  EXPECT_THROW(Client({server->AccessKey(), server->SecretKey()}, config).ListBuckets(), platform::Error);
  config.allowHttp = true;
  const ListBucketsResult list = Client({server->AccessKey(), server->SecretKey()}, config).ListBuckets();
  EXPECT_EQ(list.status, 200);
  ASSERT_EQ(list.buckets.size(), 1u);
  EXPECT_EQ(list.buckets[0].name, "ostrilo-test");
}

}  // namespace
