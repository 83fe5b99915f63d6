/*
 * Fills a folder with update packages and near misses and checks which ones are listed. With a
 * local version the result is the unbroken run of numbers that follows it; without one it is each
 * matching name, sorted. The list comes back through the shared pointer handed to Executar(),
 * which is created when null and has its old contents replaced otherwise.
 */
#include "transfer/Ostrilo.ListarArquivosVersoesZip.h"

#include "foundation/Paths.h"
#include "tests/support/TestDb.h"
#include "tests/transfer/UpdateZip.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The test folder varies, so the expectations compare bare file names.
QStringList names(const QStringList& aPaths) {
  QStringList out;
  for (const QString& p : aPaths) out << QFileInfo(p).fileName();
  return out;
}

class ListarArquivosVersoesZipTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::tempDir(QStringLiteral("listar"));
    // Number 143 is the gap: it exists only in lower case, under another prefix and, below, as a
    // folder. The folder and the lower-case file differ only in case, so this needs a
    // case-sensitive file system.
    for (const char* n : {"Atualizacao_Versao_00140.zip", "Atualizacao_Versao_00141.zip", "Atualizacao_Versao_00142.zip",
                          "Atualizacao_Versao_00144.zip", "Atualizacao_Versao_141.ZIP", "atualizacao_versao_00143.zip",
                          "Atualizacao_Versao_100000.zip", "Atualizacao_Versao_00145.txt", "Outro_00143.zip"})
      updatetest::WriteBytes(dir + u'/' + QString::fromLatin1(n), "x");
    QDir().mkpath(dir + QStringLiteral("/Atualizacao_Versao_00143.zip"));  // a folder, never a candidate
  }
  QString dir;
};

TEST_F(ListarArquivosVersoesZipTest, TheRunAfterTheLocalVersionEndsAtTheFirstGap) {
  struct Case {
    int local;
    QStringList expected;
  };
  // From 140 the run takes 141 and 142 and stops at the missing 143, although 144 exists. From 143
  // it starts at 144. After 99999 nothing follows, because the six-digit name 100000 is not
  // accepted here.
  const Case cases[] = {
      {140, {"Atualizacao_Versao_00141.zip", "Atualizacao_Versao_00142.zip"}},
      {139, {"Atualizacao_Versao_00140.zip", "Atualizacao_Versao_00141.zip", "Atualizacao_Versao_00142.zip"}},
      {142, {}},
      {143, {"Atualizacao_Versao_00144.zip"}},
      {99999, {}},
  };
  for (const Case& c : cases) {
    std::shared_ptr<QStringList> lista;
    EXPECT_EQ(TOstriloListarArquivosVersoesZip::New(QString())->SetPasta(QStringLiteral(" ") + dir + u' ')
                  .SetNumeroVersaoLocal(c.local)
                  .Executar(lista),
              QString());
    ASSERT_TRUE(lista);
    EXPECT_EQ(names(*lista), c.expected) << c.local;
    // value(0) gives an empty string for an empty list, so one check covers both cases and also
    // proves that full paths are returned.
    EXPECT_EQ(lista->value(0), c.expected.isEmpty() ? QString() : dir + u'/' + c.expected.first()) << c.local;
  }
}

TEST_F(ListarArquivosVersoesZipTest, WithoutALocalVersionEveryPackageNameIsListedSorted) {
  // The old entry must be gone afterwards. Sorting is by text, so 100000 comes after 00144 and
  // before 141.ZIP.
  auto lista = std::make_shared<QStringList>(QStringList{QStringLiteral("antigo")});
  TOstriloListarArquivosVersoesZip::New(QString())->SetPasta(dir).Executar(lista);
  EXPECT_EQ(names(*lista), (QStringList{"Atualizacao_Versao_00140.zip", "Atualizacao_Versao_00141.zip",
                                        "Atualizacao_Versao_00142.zip", "Atualizacao_Versao_00144.zip",
                                        "Atualizacao_Versao_100000.zip", "Atualizacao_Versao_141.ZIP"}));
}

TEST_F(ListarArquivosVersoesZipTest, DefaultsToTheProgramFolderAndAMissingFolderGivesNothing) {
  Paths::ProgramDirScope program(dir);
  std::shared_ptr<QStringList> lista;
  TOstriloListarArquivosVersoesZip::New(QString())->SetNumeroVersaoLocal(141).Executar(lista);
  EXPECT_EQ(names(*lista), QStringList{"Atualizacao_Versao_00142.zip"});
  // The list still holds package 142 from the call above, so an empty result shows that it is
  // cleared even for a missing folder.
  TOstriloListarArquivosVersoesZip::New(QString())->SetPasta(dir + QStringLiteral("/nao-existe")).Executar(lista);
  EXPECT_TRUE(lista->isEmpty());
}

}  // namespace
