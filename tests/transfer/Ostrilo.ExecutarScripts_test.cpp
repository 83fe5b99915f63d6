/*
 * Runs SQL scripts against a main (Kelvar) and a document (Ged) test database, checking how files
 * are routed, what is logged, how progress is reported and what is committed. Each test writes
 * scripts into a fresh folder, queues their paths, attaches lambdas that record the events and
 * calls Executar(). In the env helpers, false selects the main database and true the document one.
 */
#include "transfer/Ostrilo.ExecutarScripts.h"

#include "platform/Error.h"
#include "tests/transfer/UpdateTestEnv.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using updatetest::WriteBytes;

class ExecutarScriptsTest : public ::testing::Test {
protected:
  void SetUp() override { env.setUp({}, QStringLiteral("scripts")); }
  void TearDown() override { env.tearDown(); }

  // Writes the text as UTF-8 below the test folder and returns the full path, which is the form
  // the routine is given.
  QString script(const QString& aRelative, const QString& aText) {
    const QString p = env.path(aRelative);
    WriteBytes(p, aText.toUtf8());
    return p;
  }

  updatetest::Env env;
};

TEST_F(ExecutarScriptsTest, RoutesByPathKelvarFirstThenGedIgnoringCaseAndSkipsMissingAndRepeats) {
  struct Case {
    const char* relative;
    bool ged;
  };
  // A path goes to Ged only when it contains "ged" in some letter case and not "kelvar". Folder
  // names count too: PastaGeD/qualquer.sql goes to Ged, while ged/Script_kelvar.sql holds both
  // words and stays with Kelvar, as does Script_00003.sql, which holds neither.
  const std::vector<Case> cases = {
      {"s/Script_00001_Kelvar.sql", false}, {"s/Script_00002_Ged.sql", true},  {"s/Atualiza_GED.sql", true},
      {"s/Script_00003.sql", false},        {"PastaGeD/qualquer.sql", true}, {"ged/Script_kelvar.sql", false},
      {"s/KELVAR_e_ged.sql", false},
  };
  auto routine = std::make_shared<TOstriloExecutarScripts>(QString());
  QStringList kelvar, ged;
  for (const Case& c : cases) {
    const QString p = script(QString::fromLatin1(c.relative), QStringLiteral("SELECT 1 FROM RDB$DATABASE;"));
    EXPECT_EQ(TOstriloExecutarScripts::Classificar(p) == TOstriloExecutarScripts::TBanco::Ged, c.ged) << c.relative;
    // The blanks around the path have to be trimmed, because the lists are compared with the bare
    // paths further down.
    routine->SetAddLocalArquivoSql(QStringLiteral("  ") + p + QStringLiteral(" "));
    (c.ged ? ged : kelvar) << p;
  }
  // Neither this repeat nor the empty and missing paths of the next call may add an entry, so both
  // lists must still equal what the loop collected.
  routine->SetAddLocalArquivoSql(kelvar.first());  // the same path again
  routine->SetAddLocalArquivosSqls({QString(), env.path(QStringLiteral("s/nao_existe_Kelvar.sql"))});
  EXPECT_EQ(routine->ListaSqlsKelvar(), kelvar);
  EXPECT_EQ(routine->ListaSqlsGed(), ged);
}

TEST_F(ExecutarScriptsTest, FailingCommandIsReportedCommitsTheRestAndTheNextFileRuns) {
  const QString falha = script(QStringLiteral("s/Script_00001_Kelvar.sql"),
                               QStringLiteral("CREATE TABLE UPD_T1 (ID INTEGER);\n"
                                              "SELEC 1 FROM RDB$DATABASE;\n"
                                              "CREATE TABLE UPD_T2 (ID INTEGER);\n"
                                              "INSERT INTO UPD_T1 (ID) VALUES (7);\n"));
  const QString segundo = script(QStringLiteral("s/Script_00002.sql"), QStringLiteral("CREATE TABLE UPD_T3 (ID INTEGER);\n"));
  const QString doc = script(QStringLiteral("s/Script_00003_Ged.sql"), QStringLiteral("CREATE TABLE UPD_DOC (ID INTEGER);\n"));

  // The lambdas capture these by reference, so they are declared before the routine and outlive
  // it.
  QStringList lines;
  std::vector<std::tuple<int, int, QString>> progress;
  auto routine = TOstriloExecutarScripts::New(QString());
  // The document script is queued first on purpose: Kelvar files run before Ged files whatever the
  // order of the calls.
  routine->EvMovimentacao([&](const QString& l) { lines << l; })
      .EvProgressStatus([&](int m, int p, const QString& s) { progress.emplace_back(m, p, s); })
      .SetAddLocalArquivosSqls({doc, falha, segundo});
  // A failing command does not make Executar() throw or return text; it shows up in the movement
  // lines and in ArquivosComFalha().
  EXPECT_EQ(routine->Executar(), QString());

  // Movement lines of the failing file, in order.
  const qsizetype at = lines.indexOf(QStringLiteral("Arquivo Nome: Script_00001_Kelvar.sql"));
  // indexOf() gives -1 when the line is missing, and the index at - 1 below would then be invalid.
  // Three lines come before the first file: the '=' rule, the title and the '-' rule.
  ASSERT_GE(at, 3);
  EXPECT_EQ(lines[0], QString(80, u'='));
  EXPECT_EQ(lines[1], QStringLiteral("Executar Scripts Kelvar - Início"));
  EXPECT_EQ(lines[at - 1], QString(80, u'-'));
  EXPECT_TRUE(lines[at + 1].startsWith(QStringLiteral("Script: \r\nCREATE TABLE UPD_T1")));
  EXPECT_EQ(lines[at + 2], QStringLiteral("Executou Scripts Kelvar: Script_00001_Kelvar.sql"));
  EXPECT_EQ(lines[at + 3], QStringLiteral("Validou: False"));
  EXPECT_EQ(lines[at + 4], QStringLiteral("Executou: False"));
  // The reported number is the line inside the script file, here that of the SELEC command.
  EXPECT_TRUE(lines[at + 5].startsWith(QStringLiteral("Erro (linha 2): "))) << lines[at + 5].toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Executou Scripts Kelvar: Script_00002.sql")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Executou Scripts Ged: Script_00003_Ged.sql")));
  // Two of the three files succeed, Script_00002.sql and Script_00003_Ged.sql; the file with the
  // error reports False although its other commands were committed.
  EXPECT_EQ(lines.count(QStringLiteral("Executou: True")), 2);
  EXPECT_EQ(lines.mid(lines.size() - 2),
            (QStringList{QStringLiteral("Executar Scripts Ged - Fim"), QString(80, u'=')}));

  // What succeeded is committed, on the right database; each file ran once.
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_T1")));
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_T2")));
  EXPECT_EQ(env.scalar(false, QStringLiteral("SELECT COUNT(*) FROM UPD_T1")).toInt(), 1);
  EXPECT_TRUE(env.tableExists(false, QStringLiteral("UPD_T3")));
  EXPECT_TRUE(env.tableExists(true, QStringLiteral("UPD_DOC")));
  EXPECT_FALSE(env.tableExists(false, QStringLiteral("UPD_DOC")));
  EXPECT_EQ(routine->ArquivosComFalha(), QStringList{QStringLiteral("Script_00001_Kelvar.sql")});

  // Main-database files advance the bar; the document database's do not.
  const std::vector<std::tuple<int, int, QString>> expected = {
      {3, 0, QStringLiteral("Executando Script(s)...")},
      {3, 1, QStringLiteral("Script_00001_Kelvar.sql")},
      {3, 2, QStringLiteral("Script_00002.sql")},
      {0, -1, QString()},
  };
  // The maximum of 3 counts all the files, so the bar stops at 2 before the closing call with 0,
  // -1 and an empty text.
  EXPECT_EQ(progress, expected);
}

// With nothing queued not even the heading lines are written, but the closing progress call still
// comes, so a listener can rely on it to hide its bar.
TEST_F(ExecutarScriptsTest, NoFilesWritesNothingAndEndsTheProgress) {
  QStringList lines;
  std::vector<std::tuple<int, int, QString>> progress;
  auto routine = TOstriloExecutarScripts::New(QString());
  routine->EvMovimentacao([&](const QString& l) { lines << l; })
      .EvProgressStatus([&](int m, int p, const QString& s) { progress.emplace_back(m, p, s); });
  routine->Executar();
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_EQ(progress, (std::vector<std::tuple<int, int, QString>>{{0, -1, QString()}}));
}

TEST_F(ExecutarScriptsTest, ConnectionFailureIsRaisedByTheErrorRuleAndEndsTheProgress) {
  const QString s = script(QStringLiteral("s/Script_00001.sql"), QStringLiteral("SELECT 1 FROM RDB$DATABASE;"));
  // With this file gone the run is expected to fail at the connection, before any script can be
  // executed.
  QFile::remove(env.path(QStringLiteral("formatador.ini")));
  std::vector<std::tuple<int, int, QString>> progress;
  auto routine = TOstriloExecutarScripts::New(QString());
  routine->EvProgressStatus([&](int m, int p, const QString& st) { progress.emplace_back(m, p, st); })
      .SetAddLocalArquivoSql(s);
  try {
    routine->Executar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao executar o comando "))) << e.what();
  }
  // back() on an empty vector is undefined, so the test stops here if no progress call was
  // recorded.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_tuple(0, -1, QString()));
}

}  // namespace
