// Tab "Atualização Local": the package lists of "Localizar" and the update from the packages
// of the program folder, with the movement-log entry of a failed update.
#include "console/pages/TPageAtualizacaoLocal.h"
#include "console/ufrmMain.h"
#include "foundation/Functions.Msg.Mov.Txt.h"
#include "platform/MessageBox.h"
#include "tests/console/ConsoleTestEnv.h"
#include "tests/transfer/UpdateTestEnv.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QDir>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Pads the number with zeros to five digits in base 10: Pacote(11) gives
// "Atualizacao_Versao_00011.zip". A longer number is not cut.
QString Pacote(int aNumero) { return QStringLiteral("Atualizacao_Versao_%1.zip").arg(aNumero, 5, 10, QLatin1Char('0')); }

class TPageAtualizacaoLocalTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { consoletest::app(); }

  void SetUp() override {
    env.setUp({}, QStringLiteral("atualizacaolocal"));
    // Version 1.0 counts as 10, so a run of packages has to begin with 11.
    env.writeLocalVersion(QStringLiteral("1.0"));
    boxes = std::make_shared<consoletest::BoxRecorder>();
    platform::SetMessageBoxProvider(boxes);
    window = std::make_unique<TfrmMain>();
    window->FUserBanco = QStringLiteral("SYSDBA");
    page = qobject_cast<TPageAtualizacaoLocal*>(window->Page(QStringLiteral("tabAtualizacaoLocal")));
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The window is destroyed before its message-box provider and its folder are taken away.
    window.reset();
    platform::SetMessageBoxProvider(nullptr);
    env.tearDown();
  }

  // Writes a real zip with a single entry named after the package, LEIAME11.txt for 11, so the
  // update has something to unpack.
  void Zip(int aNumero, const QByteArray& aTexto) {
    updatetest::WriteZip(env.path(Pacote(aNumero)), {{QStringLiteral("LEIAME%1.txt").arg(aNumero), aTexto}});
  }

  QString MovimentacaoLog() const {
    QString log;
    // A folder that does not exist simply yields no files, so the result is an empty string rather
    // than an error.
    QDirIterator it(TFunctionsMsgMovTxt::Pasta(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) log += QString::fromLocal8Bit(updatetest::ReadBytes(it.next()));
    return log;
  }

  updatetest::Env env;
  std::shared_ptr<consoletest::BoxRecorder> boxes;
  std::unique_ptr<TfrmMain> window;
  TPageAtualizacaoLocal* page = nullptr;
};

TEST_F(TPageAtualizacaoLocalTest, LocalizarListsAllPackagesThenTheRunFromTheLocalVersion) {
  // No package exists yet, and the memo stays entirely empty: not even the headings are written.
  page->btnAtualizacaoLocalLocalizarArquivos->click();
  EXPECT_TRUE(page->memAtualizacaoLocalArquivosValidos->toPlainText().isEmpty());

  // The gap at 13 separates the two lists. Package 14 appears among all the files found, but the
  // run that starts after 10 goes 11, 12 and ends there.
  for (int n : {11, 12, 14}) Zip(n, "x");
  page->memAtualizacaoLocalArquivosValidos->setPlainText(QStringLiteral("antigo"));
  page->btnAtualizacaoLocalLocalizarArquivos->click();
  const QStringList esperado{QStringLiteral("Arquivo(s) *.Zip Encontrado(s)."),
                             env.path(Pacote(11)),
                             env.path(Pacote(12)),
                             env.path(Pacote(14)),
                             QString(80, u'-'),
                             QStringLiteral("Arquivo(s) *.Zip Encontrado(s) Sequênciais a Partir da Versão Local: 10"),
                             env.path(Pacote(11)),
                             env.path(Pacote(12))};
  EXPECT_EQ(page->memAtualizacaoLocalArquivosValidos->toPlainText().split(QLatin1Char('\n')), esperado);
  // Locating writes to the memo of valid files and leaves the update memo alone.
  EXPECT_TRUE(page->memAtualizacaoLocal->toPlainText().isEmpty());
}

TEST_F(TPageAtualizacaoLocalTest, AtualizarAppliesTheRunAndLogsAFailure) {
  Zip(11, "onze");
  Zip(12, "doze");
  page->memAtualizacaoLocal->setPlainText(QStringLiteral("antes"));
  page->btnAtualizarLocal->click();
  const QString memo = page->memAtualizacaoLocal->toPlainText();
  EXPECT_TRUE(memo.startsWith(QStringLiteral("antes\n"))) << memo.toStdString();  // no clearing, no header
  EXPECT_TRUE(memo.contains(QStringLiteral("Atualização Local Fim"))) << memo.toStdString();
  EXPECT_FALSE(memo.contains(QStringLiteral("Erro:")));
  // Both packages were applied in one click, taking the local version from 10 to 12.
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt, 12);
  EXPECT_FALSE(window->FEvProgress1Visible);
  EXPECT_FALSE(window->FEvProgress2Visible);

  // A package that is no zip: the error lines and one movement-log entry.
  updatetest::WriteBytes(env.path(Pacote(13)), "não é zip");
  QDir(TFunctionsMsgMovTxt::Pasta()).removeRecursively();
  // The button does not clear this memo, so the test does, to keep the lines of the first update
  // out of the search.
  page->memAtualizacaoLocal->clear();
  page->btnAtualizarLocal->click();
  const QStringList linhas = page->memAtualizacaoLocal->toPlainText().split(QLatin1Char('\n'));
  const qsizetype erro = linhas.indexOf(QRegularExpression(QStringLiteral("^Data .*---> Erro:$")));
  // The minimum is 1, not 0, because the line before the heading is read next; a heading that was
  // not found gives -1 and stops here as well.
  ASSERT_GE(erro, 1) << linhas.join(u'\n').toStdString();
  EXPECT_TRUE(linhas.at(erro - 1).endsWith(QString(80, u'-')));
  EXPECT_TRUE(linhas.at(erro + 1).contains(QStringLiteral("Erro ao executar o comando ")));
  const QString log = MovimentacaoLog();
  EXPECT_TRUE(log.contains(QStringLiteral("btnAtualizarLocalClick"))) << log.toStdString();
  // The failed package must not count: the version stays at 12, so 13 is still pending.
  EXPECT_EQ(TOstriloVersaoIni::New(QString())->VersaoLocalLer().VersaoInt, 12);
}

}  // namespace
