/*
 * Runs the routine that applies a single update package to real files and two test databases, and
 * checks what it leaves behind. A test writes the starting versions, builds a zip, hands its path
 * to the routine through chained setters and calls Executar. The path runs from extraction through
 * the scripts and the replacement of executables to the recording of the version, so a failure at
 * one step must leave the later ones undone. Results are read from the databases, the files, the
 * version files, the log and the progress calls.
 */
#include "transfer/Ostrilo.Atualizar.h"

#include "foundation/Clock.h"
#include "platform/Error.h"
#include "tests/transfer/UpdateTestEnv.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using updatetest::ZipEntry;

class AtualizarTest : public ::testing::Test {
protected:
  void SetUp() override { env.setUp(); }
  void TearDown() override { env.tearDown(); }

  QString package(int aNumero, const QList<ZipEntry>& aEntries) {
    const QString p = env.path(QStringLiteral("Atualizacao_Versao_%1.zip").arg(aNumero, 5, 10, QLatin1Char('0')));
    updatetest::WriteZip(p, aEntries);
    return p;
  }

  // Gives back the message of a raised platform::Error, or an empty string when Executar succeeds,
  // so a caller that checks for a prefix also fails if nothing was raised. Other exception types
  // pass through and fail the test.
  QString errorOf(const std::shared_ptr<iOstriloAtualizar>& aRoutine) {
    try {
      aRoutine->Executar();
    } catch (const platform::Error& e) {
      return e.message();
    }
    return {};
  }

  updatetest::Env env;
  // As a fixture member the fake clock is in place before SetUp and lasts until after TearDown, so
  // the whole test runs at the fixed time.
  Clock::FakeScope clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
};

TEST_F(AtualizarTest, AppliesScriptsOnBothDatabasesReplacesExecutablesAndRecordsTheVersion) {
  env.writeLocalVersion(QStringLiteral("1.4.0"));
  // The published version is ahead of the package on purpose of the check below: had the update
  // written its own number there, 1.4.2 would have become 1.4.1.
  env.writeVersion(QStringLiteral("VersaoFTP.ini"), QStringLiteral("VersaoFTP"), QStringLiteral("1.4.2"));
  updatetest::WriteBytes(env.path(QStringLiteral("Halvex.exe")), "versao antiga");
  // Halvex.exe already exists and Drovak.EXE does not, which covers both replacing and adding, and
  // the upper-case extension must still count as an executable. The archive holds three Kelvar
  // scripts, but the one under extra/ is left out, hence the logged counts of 2 executables, 2
  // Kelvar scripts and 1 Ged script.
  const QString zip = package(
      141, {{QStringLiteral("Halvex.exe"), "versao 141", false, false, true},
            {QStringLiteral("Drovak.EXE"), "drovak 141"},
            {QStringLiteral("Script_00001_Kelvar.sql"), "CREATE TABLE UPD_141A (ID INTEGER);"},
            {QStringLiteral("Script_00002_Kelvar.sql"),
             "CREATE TABLE UPD_141B (ID INTEGER);\nINSERT INTO NAO_EXISTE (ID) VALUES (1);\nCREATE TABLE UPD_141C (ID INTEGER);"},
            {QStringLiteral("Script_00003_Ged.sql"), "CREATE TABLE UPD_141G (ID INTEGER);"},
            {QStringLiteral("Leiame.txt"), "nada"},
            {QStringLiteral("extra/Script_00004_Kelvar.sql"), "CREATE TABLE UPD_141X (ID INTEGER);"}});

  QStringList blocks;
  std::vector<std::tuple<int, int>> progress;
  // Created after blocks and progress, so it is destroyed before the two containers its callbacks
  // write to.
  auto routine = TOstriloAtualizar::New(QString());
  routine->EvMovimentacao([&](const QString& b) { blocks << b; })
      .EvProgressStatus([&](int m, int p, const QString&) { progress.emplace_back(m, p); })
      .SetArquivoZip(zip)
      .SetAtualizacaoAutomatizada(true)
      .SetAtualizacaoFTP(true);
  EXPECT_EQ(routine->Executar(), QString());

  // Databases: each script once, on its database; what succeeded in the failing file is kept;
  // a script inside a folder of the archive is not run.
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_141A")));
  // UPD_141B is created before the failing INSERT and UPD_141C after it. Finding both shows that a
  // bad statement neither undoes the earlier ones nor stops the later ones.
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_141B")));
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_141C")));
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_141G")));
  EXPECT_FALSE(env.tableExists(false, QStringLiteral("UPD_141G")));
  EXPECT_FALSE(env.tableExists(false, QStringLiteral("UPD_141X")));

  // Executables replaced (mode kept from the archive for a new one), the temporary copies gone.
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Halvex.exe"))), QByteArray("versao 141"));
  EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Drovak.EXE"))), QByteArray("drovak 141"));
  EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("Halvex.exe.atualizando"))));

  // Versions: local recorded, the published one untouched by an FTP update.
  auto versoes = TOstriloVersaoIni::New(QString());
  EXPECT_EQ(versoes->VersaoLocalLer().VersaoStr, QStringLiteral("1.4.1"));
  EXPECT_EQ(versoes->VersaoFTPLer().VersaoStr, QStringLiteral("1.4.2"));

  // The temporary folder keeps no files; the package stays.
  EXPECT_TRUE(QDir(env.path(QStringLiteral("Fesklin/HalvexZipTemp"))).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(zip));

  // Log lines (the memo got the same blocks the log file received).
  const QStringList lines = updatetest::Lines(blocks);
  const QStringList expectedInOrder = {
      QString(116, u'-'),
      TOstriloAtualizar::LinhaCabecalho(QStringLiteral("Início")),
      QStringLiteral("Atualização Automatizada: Sim"),
      QStringLiteral("Atualização FTP: Sim"),
      QStringLiteral("Atualização Amazon S3 Bucket: Não"),
      QStringLiteral("Leu Arquivo(s) de Versão(ões)"),
      QStringLiteral("Versão Local:       140"),
      QStringLiteral("Versão FTP:         142"),
      QStringLiteral("Versão Atualização: 1.4.1"),
      QStringLiteral("Limpou Pasta Temporária"),
      QStringLiteral("Copiou o Arquivo Zip para Pasta Temporária"),
      QStringLiteral("Extraiu o Arquivo Zip"),
      QStringLiteral("Versão dos Executáveis Antes Substituir"),
      QStringLiteral("Listou Executáveis da Atualização Qtd: 2"),
      QStringLiteral("Listou Scripts Kelvar da Atualização Qtd: 2"),
      QStringLiteral("Listou Scripts Ged da Atualização Qtd:   1"),
      QStringLiteral("Executar Scripts Kelvar - Início"),
      QStringLiteral("Executou: False"),
      QStringLiteral("Executar Scripts Ged - Fim"),
      QStringLiteral("Substituindo Executáveis - Início"),
      QStringLiteral("Substituiu Executável: Drovak.EXE"),
      QStringLiteral("Deletou Executável: ") + env.path(QStringLiteral("Halvex.exe")),
      QStringLiteral("Substituiu Executável: Halvex.exe"),
      QStringLiteral("Substituindo Executáveis - Fim"),
      QStringLiteral("Versão dos Executáveis Após Substituir"),
      QStringLiteral("Limpou Pasta Temporária"),
      QStringLiteral("Atualizou Número Versão Local"),
      QStringLiteral("Leu Arquivo(s) de Versão(ões)"),
      QStringLiteral("Versão Local:       141"),
      QStringLiteral("Versão FTP:         142"),
      QStringLiteral("Scripts com falha (1): Script_00002_Kelvar.sql"),
      TOstriloAtualizar::LinhaCabecalho(QStringLiteral("Fim")),
      QString(116, u'-'),
  };
  // Searching onward from the last hit enforces order while allowing unlisted lines in between. It
  // also lets repeated texts, such as the two cleanings of the temporary folder, match separate
  // lines.
  qsizetype from = 0;
  for (const QString& e : expectedInOrder) {
    const qsizetype at = lines.indexOf(e, from);
    ASSERT_GE(at, 0) << "missing after line " << from << ": " << e.toStdString();
    from = at + 1;
  }
  // from is one past the last match, so equality with the size means that nothing was logged after
  // the closing row of dashes.
  EXPECT_EQ(from, lines.size());
  EXPECT_FALSE(lines.contains(QStringLiteral("Atualizou Número Versão FTP")));
  // The executable's version is listed twice, once before the replacement and once after it. The
  // pattern also fixes the column layout: the 6 letters of the name plus 20 spaces.
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Halvex {20}Versão:"))).size(), 2)
      << lines.join("\n").toStdString();
  // The update log file holds the same lines.
  const QString log = env.updateLog();
  // Matching through the \r\n proves that the list of failed scripts ends there, with no second
  // name after it.
  EXPECT_TRUE(log.contains(QStringLiteral(" --> Scripts com falha (1): Script_00002_Kelvar.sql\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" --> Executou Scripts Ged: Script_00003_Ged.sql\r\n")));

  // Progress 0..21 of 22, then the end.
  std::vector<std::tuple<int, int>> expected;
  for (int i = 0; i < 22; ++i) expected.emplace_back(22, i);
  expected.emplace_back(0, -1);
  EXPECT_EQ(progress, expected);
  // size() counts UTF-16 units, so the accented letter counts as one, although it takes two bytes
  // in UTF-8.
  EXPECT_EQ(TOstriloAtualizar::LinhaCabecalho(QStringLiteral("Início")).size(), 83);
}

// Each case adds one bad entry after a good executable and a good script. The good ones must stay
// unapplied too, which holds only if the whole archive is accepted before any script runs or any
// file is replaced.
TEST_F(AtualizarTest, BrokenOrEscapingPackageTouchesNothing) {
  struct Case {
    const char* label;
    ZipEntry bad;
  };
  const Case cases[] = {
      {"broken CRC", {QStringLiteral("Drovak.exe"), "drovak corrompido", false, true}},
      {"parent path", {QStringLiteral("../Drovak.exe"), "fora"}},
      {"absolute path", {env.path(QStringLiteral("Drovak.exe")), "fora"}},
      {"drive letter", {QStringLiteral("C:\\Quarnel\\Drovak.exe"), "fora"}},
      {"link", {QStringLiteral("Drovak.exe"), "/etc/passwd", true}},
  };
  for (const Case& c : cases) {
    // Version and executables are written anew in each round, so that a change left by one case
    // cannot hide or cause a failure in the next.
    env.writeLocalVersion(QStringLiteral("1.4.0"));
    updatetest::WriteBytes(env.path(QStringLiteral("Halvex.exe")), "versao antiga");
    updatetest::WriteBytes(env.path(QStringLiteral("Drovak.exe")), "drovak antigo");
    const QString zip = package(141, {{QStringLiteral("Halvex.exe"), "versao 141"},
                                      {QStringLiteral("Script_00001_Kelvar.sql"), "CREATE TABLE UPD_RUIM (ID INTEGER);"},
                                      c.bad});
    std::vector<std::tuple<int, int>> progress;
    auto routine = TOstriloAtualizar::New(QString());
    routine->EvProgressStatus([&](int m, int p, const QString&) { progress.emplace_back(m, p); }).SetArquivoZip(zip);
    const QString error = errorOf(routine);
    // The prefix names the step that failed, so an error raised later, for example while replacing
    // executables, would not pass here.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Erro ao executar o comando TOstriloAtualizar.ExtrairZip.\r")))
        << c.label << ": " << error.toStdString();
    EXPECT_FALSE(env.tableExists(false, QStringLiteral("UPD_RUIM"))) << c.label;
    EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Halvex.exe"))), QByteArray("versao antiga")) << c.label;
    EXPECT_EQ(updatetest::ReadBytes(env.path(QStringLiteral("Drovak.exe"))), QByteArray("drovak antigo")) << c.label;
    EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("../Drovak.exe")))) << c.label;
    EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt, 140) << c.label;
    EXPECT_TRUE(QFileInfo::exists(zip)) << c.label;
    // Has to be an ASSERT, since calling back() on an empty vector is undefined. The closing pair
    // 0 and -1 is expected after a failure as well.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_tuple(0, -1)) << c.label;
  }
}

// The folder standing at Halvex.exe is not empty, so it cannot simply be removed like a file or an
// empty folder. The package must then fail as a whole: the version stays at 140, so the same
// package is still the next one due, and the .atualizando copy is cleaned up.
TEST_F(AtualizarTest, AnExecutableThatCannotBeReplacedFailsThePackageAndKeepsTheVersion) {
  env.writeLocalVersion(QStringLiteral("1.4.0"));
  // A folder in the executable's place: the new file cannot take its name.
  QDir().mkpath(env.path(QStringLiteral("Halvex.exe/ocupado")));
  const QString zip = package(141, {{QStringLiteral("Halvex.exe"), "versao 141"}});
  auto routine = TOstriloAtualizar::New(QString());
  routine->SetArquivoZip(zip).SetAtualizacaoFTP(true);
  const QString text = errorOf(routine);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao executar o comando TOstriloAtualizar.SubstituirExecutaveis.\r")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Não foi possível substituir o executável"))) << text.toStdString();
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt, 140);
  EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("Halvex.exe.atualizando"))));
}

TEST_F(AtualizarTest, KeepsTheFiveNewestPackagesAndALocalUpdateRecordsThePublishedVersion) {
  struct Case {
    int package;
    QList<int> kept;
  };
  // With package 12 applied, 1 to 7 are deleted and 8 to 12 remain. With package 5 there are
  // exactly five up to that number, so none of them may go. Both rounds share one environment, so
  // 8 to 12 are still on disk when the second begins; the check looks only at numbers up to
  // c.package.
  const Case cases[] = {
      {12, {8, 9, 10, 11, 12}},
      {5, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    for (int k = 1; k <= c.package; ++k) package(k, {{QStringLiteral("Leiame.txt"), "x"}});
    env.writeLocalVersion(QString::number(c.package - 1));
    QStringList blocks;
    auto routine = TOstriloAtualizar::New(QString());
    // Only the FTP option is set, and it is set to false. The log must tell this apart from
    // options never given: "Não" for FTP, but "Não Informado" for the automated and S3 ones.
    routine->EvMovimentacao([&](const QString& b) { blocks << b; })
        .SetArquivoZip(env.path(QStringLiteral("Atualizacao_Versao_%1.zip").arg(c.package, 5, 10, QLatin1Char('0'))))
        .SetAtualizacaoFTP(false);
    routine->Executar();
    QList<int> kept;
    for (int k = 1; k <= c.package; ++k)
      if (QFileInfo::exists(env.path(QStringLiteral("Atualizacao_Versao_%1.zip").arg(k, 5, 10, QLatin1Char('0')))))
        kept << k;
    EXPECT_EQ(kept, c.kept) << c.package;
    const QStringList lines = updatetest::Lines(blocks);
    EXPECT_TRUE(lines.contains(QStringLiteral("Atualização Automatizada: Não Informado")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Atualização FTP: Não")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Atualização Amazon S3 Bucket: Não Informado")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Atualizou Número Versão FTP")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Substituiu Executável: Leiame.txt")));
    // With the FTP option false the published version follows the package, unlike in the FTP
    // update tested above, where it stays as it was.
    EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoFTPLer().VersaoInt, c.package);
  }
}

// No zip path is set, so the routine stops at its first check. The same text must reach three
// places: the message callback, the log file and the raised error.
TEST_F(AtualizarTest, MissingPackageIsReportedLoggedAndRaised) {
  QString msg;
  QStringList blocks;
  std::vector<std::tuple<int, int>> progress;
  auto routine = TOstriloAtualizar::New(QString());
  routine->EvMsg([&](TTipoMsg, const QString& m) {
    msg = m;
    return true;
  });
  routine->EvMovimentacao([&](const QString& b) { blocks << b; });
  routine->EvProgressStatus([&](int m, int p, const QString&) { progress.emplace_back(m, p); });
  const QString text = errorOf(routine);
  const QString informe = QStringLiteral("Informe: \r\nArquivo Zip\r\nArquivo Zip não encontrado");
  // The raised error puts the name of the failing method in front of the text, while the callback
  // receives the text alone.
  EXPECT_EQ(text, QStringLiteral("Erro ao executar o comando TOstriloAtualizar.Executar:\r\n") + informe);
  EXPECT_EQ(msg, informe);
  EXPECT_TRUE(env.updateLog().contains(QStringLiteral(" --> Informe: ")));
  // Just the closing call arrives, so the missing package is noticed before the first of the 22
  // steps is reported.
  EXPECT_EQ(progress, (std::vector<std::tuple<int, int>>{{0, -1}}));
}

}  // namespace
