// The shared HTTP client against the loopback S3 stub, which answers unsigned requests with
// 403 and an XML error document.
#include "platform/Http.h"

#include "tests/support/S3Server.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs one TLS and one plain stub for the whole suite. The tests just send requests and store
// nothing there, so they can share both servers.
class HttpTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    https = std::make_unique<testsupport::S3Server>(true);
    http = std::make_unique<testsupport::S3Server>(false);
  }
  static void TearDownTestSuite() {
    https.reset();
    http.reset();
  }
  // Carries the TLS stub's CA file even for plain addresses, so a test that wants an unknown CA
  // has to clear it. The https stub must already exist.
  static HttpRequest Get(const QString& aUrl) {
    HttpRequest r;
    r.url = aUrl;
    r.caFile = https->CaFile();
    return r;
  }
  static std::unique_ptr<testsupport::S3Server> https;
  static std::unique_ptr<testsupport::S3Server> http;
};
// Declared without inline in the class, the static members need these definitions.
std::unique_ptr<testsupport::S3Server> HttpTest::https;
std::unique_ptr<testsupport::S3Server> HttpTest::http;

TEST_F(HttpTest, ErrorStatusIsAnAnswerWithItsHeadersAndBody) {
  const QString target = testsupport::tempDir("http") + "/answer.xml";
  HttpRequest r = Get("https://" + https->Endpoint() + "/ostrilo-test/x.txt");
  r.headers = {{"Accept", "application/xml"}};
  r.responseFile = target;  // only a 2xx body would go there
  const HttpResponse answer = HttpSend(r);
  EXPECT_EQ(answer.status, 403);
  EXPECT_EQ(answer.statusText, "Forbidden");
  EXPECT_FALSE(answer.ok());
  // Header names are matched without regard to case: this lookup is in lower case, the next in
  // upper case.
  EXPECT_EQ(answer.header("content-type"), "application/xml");
  EXPECT_TRUE(answer.hasHeader("X-AMZ-REQUEST-ID"));
  // With an error status the body stays in memory, although responseFile is set.
  EXPECT_TRUE(answer.body.contains("<Code>AccessDenied</Code>"));
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(HttpTest, RefusesWhatIsNotCheckedHttps) {
  struct Case {
    const char* name;
    HttpRequest request;
    const char* text;  // part of the error text
  };
  HttpRequest noCa = Get("https://" + https->Endpoint() + "/");
  noCa.caFile.clear();
  // The CA and the port are right, so the name check is what has to refuse this request.
  HttpRequest wrongName = Get("https://nome-errado.localhost:" + QString::number(https->Port()) + "/");
  HttpRequest plain = Get("http://" + http->Endpoint() + "/");
  HttpRequest ftp = Get("ftp://" + http->Endpoint() + "/");
  HttpRequest missingCa = Get("https://" + https->Endpoint() + "/");
  missingCa.caFile = "/nao/existe/ca.pem";
  const Case cases[] = {
      {"unknown CA", noCa, "certificate"},
      {"host name not in the certificate", wrongName, "subject name"},
      {"plain http", plain, "https"},
      {"other scheme", ftp, "https"},
      {"missing CA file", missingCa, "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      HttpSend(c.request);
      // ADD_FAILURE does not return, so the loop goes on to the remaining rows.
      ADD_FAILURE() << "request went through";
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.text), Qt::CaseInsensitive)) << e.message().toStdString();
    }
  }
  // The same request gets its answer once allowHttp is set, which shows that the client, not the
  // server, refused it above.
  plain.allowHttp = true;
  EXPECT_EQ(HttpSend(plain).status, 403);
}

TEST_F(HttpTest, TransportFailuresCarryLibcurlsText) {
  try {
    HttpSend(Get(QStringLiteral("https://127.0.0.1:1/")));  // nothing listens on port 1
    FAIL();
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains("Couldn't connect to server")) << e.message().toStdString();
  }

  HttpRequest r = Get("https://" + https->Endpoint() + "/");
  // Returning false from progress aborts the request; the FTP client's abort callback stops on
  // true instead.
  r.progress = [](qint64, qint64, qint64, qint64) { return false; };
  try {
    HttpSend(r);
    FAIL();
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains("aborted", Qt::CaseInsensitive)) << e.message().toStdString();
  }
}

}  // namespace
