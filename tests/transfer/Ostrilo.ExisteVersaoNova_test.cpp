/*
 * Looks up the next update package in the listing of a test FTP server, given the local version
 * number, and checks the returned name, the movement lines and the error for a missing version.
 * The server's files are published once for the suite and only read by the tests. Each test has
 * its own program folder and FTP settings.
 */
#include "transfer/Ostrilo.ExisteVersaoNova.h"

#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "platform/Error.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class ExisteVersaoNovaTest : public ::testing::Test {
protected:
  static inline std::unique_ptr<testsupport::FtpServer> server;
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::FtpServer>();
    server->start();
    // Package 141 is in capitals to prove that the name match ignores case, and VersaoFTP.ini is
    // there as a file that is not a package.
    for (const char* n : {"VersaoFTP.ini", "Atualizacao_Versao_00140.zip", "ATUALIZACAO_VERSAO_00141.ZIP",
                          "Atualizacao_Versao_00142.zip"})
      server->putFile(QStringLiteral("/public/halvexes/Atualizacao/") + QString::fromLatin1(n), "x");
  }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    if (!server->running()) GTEST_SKIP() << server->error().toStdString();
    program = std::make_unique<Paths::ProgramDirScope>(testsupport::tempDir(QStringLiteral("existe")));
    settings = std::make_unique<Settings::Override>(std::map<QString, QString>{
        {QStringLiteral("ftp_host"), server->host()},
        {QStringLiteral("ftp_port"), QString::number(server->port())},
        {QStringLiteral("ftp_user"), server->user()},
        {QStringLiteral("ftp_password"), server->password()},
        {QStringLiteral("ftp_ca_file"), server->caFile()}});
  }
  // googletest builds a new fixture for each test, so both overrides end with it; members are
  // destroyed in reverse order, the settings before the program folder.
  std::unique_ptr<Paths::ProgramDirScope> program;
  std::unique_ptr<Settings::Override> settings;
};

TEST_F(ExisteVersaoNovaTest, FindsTheNextPackageInTheListingWhateverTheCaseOrForm) {
  struct Case {
    const char* local;
    const char* expected;
  };
  // The version is accepted in several forms: "1.4.0" counts as 140 and so finds 141, and "versão
  // 139" finds 140. For "142" there is no package 143, which gives an empty result.
  const Case cases[] = {{"1.4.0", "ATUALIZACAO_VERSAO_00141.ZIP"},
                        {"141", "Atualizacao_Versao_00142.zip"},
                        {"142", ""},
                        {"versão 139", "Atualizacao_Versao_00140.zip"}};
  for (const Case& c : cases) {
    QStringList lines;
    const QString result = TOstriloExisteVersaoNova::New(QString())
                               ->EvMovimentacao([&](const QString& l) { lines << l; })
                               .SetNumeroVersaoLocal(QString::fromUtf8(c.local))
                               .Executar();
    EXPECT_EQ(result, QString::fromLatin1(c.expected)) << c.local;
    // A package that was found is also the only movement line; when there is none, nothing is
    // reported.
    EXPECT_EQ(lines, *c.expected ? QStringList{QString::fromLatin1(c.expected)} : QStringList()) << c.local;
  }
}

// SetNumeroVersaoLocal() is left out, and the same text must then arrive three ways: through
// EvMsg, as a movement line and, behind the command prefix, in the exception.
TEST_F(ExisteVersaoNovaTest, MissingLocalVersionIsReportedAndRaised) {
  QStringList lines;
  QString msg;
  try {
    TOstriloExisteVersaoNova::New(QString())
        ->EvMovimentacao([&](const QString& l) { lines << l; })
        .EvMsg([&](TTipoMsg t, const QString& m) {
          EXPECT_EQ(t, tpErro);
          msg = m;
          return true;
        })
        .Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Erro ao executar o comando TOstriloExisteVersaoNova.Executar:\r\n"
                                          "Informe: \r\nNúmero da versão Local"));
  }
  EXPECT_EQ(msg, QStringLiteral("Informe: \r\nNúmero da versão Local"));
  EXPECT_EQ(lines, QStringList{msg});
}

}  // namespace
