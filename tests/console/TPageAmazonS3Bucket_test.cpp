// Tab "Amazon S3 Bucket" against a private S3-compatible server: "Versao .Ini" fetches the
// published version file from the update bucket and shows both versions.
#include "console/pages/TPageAmazonS3Bucket.h"
#include "console/ufrmMain.h"
#include "platform/MessageBox.h"
#include "tests/console/ConsoleTestEnv.h"
#include "tests/support/S3Server.h"
#include "tests/transfer/UpdateTestEnv.h"
#include "transfer/Amazon.S3.Controller.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Shared by the settings and the upload below: the page has to look in the same bucket the file
// was published to.
const QString kBucket = QStringLiteral("ostrilo-test");

QStringList Textos(const QPlainTextEdit* aMemo) {
  QStringList textos;
  for (const QString& l : aMemo->toPlainText().split(QLatin1Char('\n'))) {
    // Cuts everything up to and including the five characters "---> ", so a changing prefix does
    // not matter. A line of 80 hyphens lacks the "> " and is kept whole.
    const qsizetype i = l.indexOf(QStringLiteral("---> "));
    textos << (i < 0 ? l : l.mid(i + 5));
  }
  return textos;
}

class TPageAmazonS3BucketTest : public ::testing::Test {
protected:
  // One server serves the whole suite; the application object is created before it.
  static void SetUpTestSuite() {
    consoletest::app();
    server = std::make_unique<testsupport::S3Server>();
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    env.setUp({{QStringLiteral("s3_access_key"), server->AccessKey()},
               {QStringLiteral("s3_secret_key"), server->SecretKey()},
               {QStringLiteral("s3_endpoint"), server->Endpoint()},
               {QStringLiteral("s3_ca_file"), server->CaFile()},
               {QStringLiteral("s3_bucket"), kBucket}},
              QStringLiteral("atualizacaos3"));
    // The local version is 2.0 and the published one 2.1, so the two lines in the memo cannot be
    // confused.
    env.writeLocalVersion(QStringLiteral("2.0"));
    const QString origem = env.path(QStringLiteral("publicado.ini"));
    updatetest::WriteBytes(origem, "[VersaoFTP]\r\nNumero=2.1\r\n");
    // The file is published through the program's own upload, and anything but status 200 stops
    // the test before a window is built.
    ASSERT_EQ(TAmazonS3Controller::New(QString())
                  ->UploadObject()
                  ->SetParamsAccountHalvex()
                  .SetBucket(kBucket)
                  .SetArquivoNome(QStringLiteral("VersaoFTP.ini"))
                  .SetArquivoLocal(origem)
                  .Executar()
                  .StatusCode,
              200);
    boxes = std::make_shared<consoletest::BoxRecorder>();
    platform::SetMessageBoxProvider(boxes);
    window = std::make_unique<TfrmMain>();
    window->FUserBanco = QStringLiteral("SYSDBA");
    page = qobject_cast<TPageAmazonS3Bucket*>(window->Page(QStringLiteral("tabAmazonS3Bucket")));
    // The cast gives null for an unknown page or another type; stopping here avoids using it in
    // the test.
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The window goes first, while the provider and the environment it was built on are still in
    // place.
    window.reset();
    platform::SetMessageBoxProvider(nullptr);
    env.tearDown();
  }

  static std::unique_ptr<testsupport::S3Server> server;
  updatetest::Env env;
  std::shared_ptr<consoletest::BoxRecorder> boxes;
  std::unique_ptr<TfrmMain> window;
  TPageAmazonS3Bucket* page = nullptr;
};

std::unique_ptr<testsupport::S3Server> TPageAmazonS3BucketTest::server;

TEST_F(TPageAmazonS3BucketTest, VersaoIniFetchesThePublishedFile) {
  // With the local copy gone, the byte comparison at the end can only succeed if the click fetched
  // the file.
  QFile::remove(window->FLocalVersaoFTP);
  // click runs the connected handler directly, so the memo is read straight afterwards without
  // waiting.
  page->btnAtualizacaoAmazonS3BucketVersaoIni->click();
  EXPECT_EQ(Textos(page->memAmazonS3Bucket),
            (QStringList{QString(80, u'-'), QStringLiteral("Verifica os arquivos de Versão FTP e Local - Início"),
                         QStringLiteral("Versão Local: 2.0"), QStringLiteral("Versão Ftp:   2.1"),
                         QStringLiteral("Verifica os arquivos de Versão FTP e Local - Fim")}));
  EXPECT_EQ(updatetest::ReadBytes(window->FLocalVersaoFTP), QByteArray("[VersaoFTP]\r\nNumero=2.1\r\n"));
}

}  // namespace
