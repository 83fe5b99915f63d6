/*
 * Downloads the Ostrilo.zip archive from a test FTP server, a test S3 server or both, and checks
 * what ends up in a program folder that already holds an Ostrilo.exe. Both servers live for the
 * whole suite, while each test gets its own folder, settings that point at the servers and a fixed
 * clock. A test publishes an archive, calls run() with one switch per source and reads the folder
 * back. Since the servers are shared, whatever one test publishes has to be removed before the
 * next relies on its absence.
 */
#include "transfer/Ostrilo.BaixarOstriloExe.h"

#include "foundation/Clock.h"
#include "platform/Error.h"
#include "tests/support/FtpServer.h"
#include "tests/support/S3Server.h"
#include "tests/transfer/UpdateTestEnv.h"
#include "transfer/Amazon.S3.Controller.h"

#include <gtest/gtest.h>
#include <map>

namespace {

const QString kZipFtp = QStringLiteral("/public/halvexes/Atualizacao/Ostrilo.zip");

class BaixarOstriloExeTest : public ::testing::Test {
protected:
  static inline std::unique_ptr<testsupport::FtpServer> ftp;
  static inline std::unique_ptr<testsupport::S3Server> s3;
  static void SetUpTestSuite() {
    ftp = std::make_unique<testsupport::FtpServer>();
    ftp->start();
    s3 = std::make_unique<testsupport::S3Server>();
  }
  static void TearDownTestSuite() {
    ftp.reset();
    s3.reset();
  }

  void SetUp() override {
    // googletest still calls TearDown() after a skip here, so env.tearDown() also runs when
    // env.setUp() never did.
    if (!ftp->running()) GTEST_SKIP() << ftp->error().toStdString();
    // The server outlives each test, so an archive left by an earlier one would be downloaded
    // again and WhenNothingArrivesTheWorkingExecutableStays would find a new executable.
    QFile::remove(ftp->localPath(kZipFtp));
    env.setUp({{QStringLiteral("ftp_host"), ftp->host()},
               {QStringLiteral("ftp_port"), QString::number(ftp->port())},
               {QStringLiteral("ftp_user"), ftp->user()},
               {QStringLiteral("ftp_password"), ftp->password()},
               {QStringLiteral("ftp_ca_file"), ftp->caFile()},
               {QStringLiteral("s3_access_key"), s3->AccessKey()},
               {QStringLiteral("s3_secret_key"), s3->SecretKey()},
               {QStringLiteral("s3_endpoint"), s3->Endpoint()},
               {QStringLiteral("s3_ca_file"), s3->CaFile()},
               {QStringLiteral("s3_bucket"), s3->Buckets().first()},
               {QStringLiteral("s3_http_endpoint"), QString()}},
              QStringLiteral("baixar"));
    // The old content is a marker: reading it back later proves the executable was kept, any other
    // text proves it was replaced.
    updatetest::WriteBytes(env.path(QStringLiteral("Ostrilo.exe")), "ostrilo antigo");
  }
  void TearDown() override { env.tearDown(); }

  QString run(bool aFtp, bool aBucket) {
    return TOstriloBaixarOstriloExe::New(QString())->SetDownloadFTP(aFtp).SetDownloadBucketAmazonS3(aBucket).Executar();
  }

  updatetest::Env env;
  Clock::FakeScope clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
};

TEST_F(BaixarOstriloExeTest, InstallsEveryFileOfTheFtpArchiveAndKeepsItWhenTheBucketHasNone) {
  ftp->putFile(kZipFtp, updatetest::ZipBytes({{QStringLiteral("Ostrilo.exe"), "ostrilo novo", false, false, true},
                                              {QStringLiteral("DLLs/extra.dll"), "extra"}}));
  // Both sources on; the bucket lacks the object, which must not cost the FTP copy.
  EXPECT_EQ(run(true, true), env.path(QStringLiteral("Ostrilo.exe")));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Ostrilo.exe"))), QByteArray("ostrilo novo"));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("DLLs/extra.dll"))), QByteArray("extra"));
  // A successful run leaves neither the downloaded archive nor the temporary executable behind.
  EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("Ostrilo.zip"))));
  EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("Ostrilo.exe.atualizando"))));
}

TEST_F(BaixarOstriloExeTest, TheBucketCopyReplacesTheFtpCopy) {
  ftp->putFile(kZipFtp, updatetest::ZipBytes({{QStringLiteral("Ostrilo.exe"), "ostrilo do ftp"}}));
  // Built in a subfolder so that this zip cannot be mistaken for the Ostrilo.zip the routine puts
  // in the program folder itself.
  const QString local = env.path(QStringLiteral("envio/Ostrilo.zip"));
  updatetest::WriteZip(local, {{QStringLiteral("Ostrilo.exe"), "ostrilo do bucket"}});
  auto up = TAmazonS3Controller::New(QString())->UploadObject();
  up->SetParamsAccountHalvex().SetBucket(s3->Buckets().first()).SetArquivoNome(QStringLiteral("Ostrilo.zip")).SetArquivoLocal(local);
  // Stops here if the upload failed, because the FTP copy would then be installed and the
  // comparison below would fail for a misleading reason.
  ASSERT_EQ(up->Executar().StatusCode, 200);
  run(true, true);
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Ostrilo.exe"))), QByteArray("ostrilo do bucket"));
  // The bucket is shared by the suite, and the first test needs it to have no Ostrilo.zip.
  auto del = TAmazonS3Controller::New(QString())->DeleteObject();
  del->SetParamsAccountHalvex().SetBucket(s3->Buckets().first()).SetArquivoNome(QStringLiteral("Ostrilo.zip"));
  del->Executar();
}

TEST_F(BaixarOstriloExeTest, WhenNothingArrivesTheWorkingExecutableStays) {
  // The path of the executable is returned even though no archive was published.
  EXPECT_EQ(run(true, false), env.path(QStringLiteral("Ostrilo.exe")));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Ostrilo.exe"))), QByteArray("ostrilo antigo"));
  EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("Ostrilo.zip"))));
}

TEST_F(BaixarOstriloExeTest, ABrokenArchiveIsRaisedAndReplacesNothing) {
  // Unlike the other archives, this entry sets its fourth field, and the run is expected to fail
  // on it.
  ftp->putFile(kZipFtp, updatetest::ZipBytes({{QStringLiteral("Ostrilo.exe"), "ostrilo corrompido", false, true}}));
  try {
    run(true, false);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao executar o comando TOstriloBaixarOstriloExe.Executar: \r\n")))
        << e.what();
  }
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Ostrilo.exe"))), QByteArray("ostrilo antigo"));
  // After a failure the archive stays in the folder, whereas a successful run removes it.
  EXPECT_TRUE(QFileInfo::exists(env.path(QStringLiteral("Ostrilo.zip"))));
}

}  // namespace
