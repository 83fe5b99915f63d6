// The object-storage family through its factory, against the signature-checking S3 stub.
#include "transfer/Amazon.S3.Controller.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"
#include "platform/S3.h"
#include "platform/db/Types.h"
#include "tests/support/S3Server.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kBucket = QStringLiteral("ostrilo-test");
// The bucket that is filled with numbered objects when the stub starts. Uploads go to the other
// one, so the counts in the listing test stay fixed.
const QString kLista = QStringLiteral("ostrilo-lista");

// Builds the error text expected from an operation: Wrapped("TAmazonS3Testes", "x") gives "Erro ao
// executar o comando TAmazonS3Testes.Executar:", a line break and "x". With an empty text it
// serves as a prefix for startsWith.
QString Wrapped(const char* aClass, const QString& aText) {
  return QStringLiteral("Erro ao executar o comando ") + QString::fromLatin1(aClass) + QStringLiteral(".Executar:") +
         kCRLF + aText;
}

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file is not
// mistaken for an empty one in a comparison.
QByteArray ReadFile(const QString& aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// Overwrites an existing file but creates no folders, so the parent has to exist. ASSERT_TRUE
// returns from the function it stands in, which must be void, and the test that called it goes on.
void WriteFile(const QString& aPath, const QByteArray& aData) {
  QFile f(aPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << aPath.toStdString();
  f.write(aData);
}

// One call of a progress callback, kept so that a whole sequence can be compared after the
// operation has finished.
struct Progress {
  int max;
  int actual;
  QString status;
  bool operator==(const Progress& o) const { return max == o.max && actual == o.actual && status == o.status; }
};
// Lets gtest print readable values when a comparison of reports fails.
std::ostream& operator<<(std::ostream& os, const Progress& p) {
  return os << "(" << p.max << ", " << p.actual << ", " << p.status.toStdString() << ")";
}

// The stub server is shared by the suite, while settings, work folder and factory are made anew
// for each test. Objects uploaded by one test stay on the server for the next, so tests upload
// what they need and use their own keys for objects expected to be missing.
class AmazonS3Test : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The first argument turns TLS on; the plain-http fixture further down passes false. The last
    // one seeds the list bucket with 2500 objects, arq00001.txt to arq02500.txt.
    server = std::make_unique<testsupport::S3Server>(true, QStringList{kBucket, kLista}, QStringList{"ostrilo-lista/arq:2500"});
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    // Replaces the account settings until the fixture is destroyed. The optional settings are set
    // to blank as well, so that values configured outside the test cannot change the expected
    // results.
    settings = std::make_unique<Settings::Override>(std::map<QString, QString>{
        {"s3_access_key", server->AccessKey()},
        {"s3_secret_key", server->SecretKey()},
        {"s3_endpoint", server->Endpoint()},
        {"s3_ca_file", server->CaFile()},
        {"s3_public_read", ""},
        {"s3_http_endpoint", ""},
        {"s3_path_style", ""},
        {"s3_region", ""}});
    dir = testsupport::tempDir("amazons3");
    factory = TAmazonS3Controller::New("QUARNELSRV");
  }

  // Uploads aData under aKey through the family.
  TResultAmazonS3UploadObject Upload(const QString& aKey, const QByteArray& aData) {
    // The key doubles as the local file name, so it must not contain a folder: WriteFile would not
    // create it.
    const QString local = dir + "/" + aKey;
    WriteFile(local, aData);
    return factory->UploadObject()->SetParamsAccountHalvex().SetBucket(kBucket).SetArquivoNome(aKey).SetArquivoLocal(local).Executar();
  }
  // Walks the stub's log from the start and keeps the latest entry with this method. Older
  // requests of the suite may still be in the log, so call it directly after the operation to be
  // examined. Without a match the result is a null value.
  nlohmann::json LastRequest(const char* aMethod) {
    nlohmann::json last;
    for (const auto& r : server->Requests())
      if (r["method"] == aMethod) last = r;
    return last;
  }

  // Static because SetUpTestSuite runs before any fixture object exists.
  static std::unique_ptr<testsupport::S3Server> server;
  std::unique_ptr<Settings::Override> settings;
  QString dir;
  std::shared_ptr<iAmazonS3> factory;
};
std::unique_ptr<testsupport::S3Server> AmazonS3Test::server;

// The file names mix upper and lower case to show that the type is chosen without regard to case.
// The .ini file gets the binary type, while .csv gets no header at all, so the two are checked in
// different ways.
TEST_F(AmazonS3Test, UploadSendsTheContentTypeOfTheTableAndStaysPrivate) {
  struct Case {
    const char* file;
    const char* contentType;  // nullptr: no header sent
  } cases[] = {
      {"status.Json", "application/json"}, {"relatorio.PDF", "application/pdf"}, {"log.txt", "text/plain"},
      {"Ostrilo.zip", "application/zip"},  {"VersaoFTP.ini", "binary/octet-stream"}, {"dados.csv", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TResultAmazonS3UploadObject r = Upload(c.file, "conteudo");
    EXPECT_EQ(r.StatusCode, 200);
    EXPECT_EQ(r.StatusMessage, "OK");
    // The bucket is the first part of the host name and not part of the path.
    EXPECT_EQ(r.UrlArquivo, "https://" + kBucket + "." + server->Endpoint() + "/" + c.file);
    EXPECT_TRUE(r.Erro.isEmpty());
    const nlohmann::json put = LastRequest("PUT");
    // An absent header is tested with contains, because reading it through value() with a default
    // would make it look like an empty one.
    if (c.contentType) EXPECT_EQ(put["headers"].value("content-type", ""), c.contentType);
    else EXPECT_FALSE(put["headers"].contains("content-type"));
    EXPECT_EQ(put["headers"]["x-amz-acl"], "private");
    EXPECT_EQ(put["headers"]["x-amz-meta-obs"], "Teste de Upload");
  }
  // The factory already exists from SetUp, yet the next upload follows the new value. The setting
  // must therefore not be cached when the factory is made.
  Settings::Override publicRead("s3_public_read", "1");
  EXPECT_EQ(Upload("publico.txt", "x").StatusCode, 200);
  EXPECT_EQ(LastRequest("PUT")["headers"]["x-amz-acl"], "public-read");
}

TEST_F(AmazonS3Test, PropertiesOfAnObjectAndOfAMissingOne) {
  // The content is 24 bytes long, which the length checks below rely on: 11 for "[VersaoFTP]", 9
  // for "Numero=42" and two line breaks of 2 bytes.
  ASSERT_EQ(Upload("VersaoFTP.ini", "[VersaoFTP]\r\nNumero=42\r\n").StatusCode, 200);
  // The blanks around the name must be trimmed for the object to be found. The list form of the
  // multiple download differs: there a blank after a comma stays part of the key.
  const TResultAmazonS3GetObjectProperties found =
      factory->GetObjectProperties()->SetParamsAccountHalvex().SetBucket(kBucket).SetArquivoNome(" VersaoFTP.ini ").Executar();
  EXPECT_EQ(found.StatusCode, 200);
  EXPECT_TRUE(found.Localizou);
  EXPECT_TRUE(found.StatusMessage.startsWith("OK")) << found.StatusMessage.toStdString();
  EXPECT_TRUE(found.StatusMessage.contains("Content-Length=24\r\n"));
  EXPECT_TRUE(found.Properties.contains("Content-Length=24\r\n"));
  EXPECT_TRUE(found.Properties.contains("Content-Type=binary/octet-stream\r\n"));
  // User metadata is reported apart from the properties and without its header prefix, so
  // x-amz-meta-obs appears as "obs" in Metadata.
  EXPECT_FALSE(found.Properties.contains("x-amz-meta"));
  EXPECT_EQ(found.Metadata, "obs=Teste de Upload\r\n");

  const TResultAmazonS3GetObjectProperties missing =
      factory->GetObjectProperties()->SetParamsAccountHalvex().SetBucket(kBucket).SetArquivoNome("Atualizacao_Versao_00043.zip").Executar();
  // A missing object is a normal result with status 404, not an exception. The property and
  // metadata texts stay empty.
  EXPECT_EQ(missing.StatusCode, 404);
  EXPECT_FALSE(missing.Localizou);
  EXPECT_TRUE(missing.StatusMessage.startsWith("Not Found")) << missing.StatusMessage.toStdString();
  EXPECT_TRUE(missing.Properties.isEmpty());
  EXPECT_TRUE(missing.Metadata.isEmpty());
}

TEST_F(AmazonS3Test, DownloadReportsProgressAndLeavesNoFileForAMissingObject) {
  // Large enough for the test to expect at least one report between or beside the opening and
  // closing ones; the exact number of steps is left open.
  const QByteArray data(200000, 'q');
  ASSERT_EQ(Upload("pacote.zip", data).StatusCode, 200);
  const QString target = dir + "/baixado/pacote.zip";
  QDir().mkpath(dir + "/baixado");
  // An older file stands at the target, so the download has to replace it instead of failing or
  // appending.
  WriteFile(target, "antigo");

  std::vector<Progress> reports;
  const TResultAmazonS3DownloadObject ok = factory->DownloadObject()
                                               ->EvProgressStatus([&](int m, int a, const QString& s) { reports.push_back({m, a, s}); })
                                               .SetParamsAccountHalvex()
                                               .SetBucket(kBucket)
                                               .SetArquivoNome("pacote.zip")
                                               .SetArquivoLocal(target)
                                               .Executar();
  EXPECT_EQ(ok.StatusCode, 200);
  EXPECT_EQ(ok.StatusMessage, "OK");
  EXPECT_EQ(ok.ArquivoLocal, target);
  EXPECT_EQ(ReadFile(target), data);
  // Guards the index size() - 2 below. The expected sequence is (200000, 0), rising byte counts up
  // to (200000, 200000), and then (0, -1) with an empty text as the closing signal.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), (Progress{200000, 0, "Download"}));
  EXPECT_EQ(reports[reports.size() - 2], (Progress{200000, 200000, "Download"}));
  EXPECT_EQ(reports.back(), (Progress{0, -1, ""}));
  // Stops before the last report, whose -1 would break the strictly rising order. No byte count
  // may be reported twice.
  for (size_t i = 1; i + 1 < reports.size(); ++i) EXPECT_GT(reports[i].actual, reports[i - 1].actual);

  reports.clear();
  const TResultAmazonS3DownloadObject missing = factory->DownloadObject()
                                                    ->EvProgressStatus([&](int m, int a, const QString& s) { reports.push_back({m, a, s}); })
                                                    .SetParamsAccountHalvex()
                                                    .SetBucket(kBucket)
                                                    .SetArquivoNome("nao-existe.zip")
                                                    .SetArquivoLocal(target)
                                                    .Executar();
  EXPECT_EQ(missing.StatusCode, 404);
  EXPECT_EQ(missing.StatusMessage, "Not Found");
  EXPECT_TRUE(missing.ArquivoLocal.isEmpty());
  // The target still held the file from the successful download, so this shows that a 404 removes
  // the old copy too. A caller must not expect its earlier file to survive.
  EXPECT_FALSE(QFile::exists(target));
  // Looks at the whole folder and not just the target, so a partly written file under another name
  // would be noticed as well.
  EXPECT_TRUE(QDir(dir + "/baixado").entryList(QDir::Files).isEmpty());
  // Without an object there is no size, so the maximum is 0 and the opening report is followed
  // directly by the closing one.
  EXPECT_EQ(reports, (std::vector<Progress>{{0, 0, "Download"}, {0, -1, ""}}));

  // A cut connection raises through the error rule and leaves no file either.
  ASSERT_EQ(Upload("__truncate__pacote.zip", data).StatusCode, 200);
  // Unlike a 404, a transfer that breaks off has no complete answer to return, so it has to throw.
  // FAIL is reached only if the partial content was accepted.
  try {
    factory->DownloadObject()->SetParamsAccountHalvex().SetBucket(kBucket).SetArquivoNome("__truncate__pacote.zip").SetArquivoLocal(target).Executar();
    FAIL() << "a partial download was accepted";
  } catch (const platform::Error& e) {
    // Compares the prefix alone and leaves the wording of the transport error open.
    EXPECT_TRUE(e.message().startsWith(Wrapped("TAmazonS3DownloadObject", ""))) << e.message().toStdString();
  }
  EXPECT_TRUE(QDir(dir + "/baixado").entryList(QDir::Files).isEmpty());
}

TEST_F(AmazonS3Test, DownloadManyWritesMovementLinesPerKey) {
  ASSERT_EQ(Upload("a.txt", "AAA").StatusCode, 200);
  ASSERT_EQ(Upload("b.txt", "BB").StatusCode, 200);
  const QString folder = dir + "/destino";
  // A rule of 80 dashes opens the block of lines reported for a key, whether it is downloaded,
  // missing or ignored.
  const QString line(80, QLatin1Char('-'));
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));  // the closing pause

  // The cases cover the separator and the path check. With "a.txt, b.txt" the second key is "
  // b.txt" including its blank, which does not exist on the server. Seen from the target folder,
  // "../fora.txt" and "sub/../../fora.txt" both lead to fora.txt in the folder above: in the
  // second, the first ".." cancels "sub" and the next one leaves the folder.
  struct Case {
    const char* name;
    QString keys;
    QStringList expected;  // movement lines
    QStringList files;     // files in the folder afterwards
  } cases[] = {
      {"two keys by semicolon", "a.txt;b.txt",
       {line, "a.txt Baixando 1/2", "StatusCode: 200", "StatusMessage: OK", "Local Arquivo: " + folder + "/a.txt",
        line, "b.txt Baixando 2/2", "StatusCode: 200", "StatusMessage: OK", "Local Arquivo: " + folder + "/b.txt"},
       {"a.txt", "b.txt"}},
      {"comma keeps the blank", "a.txt, b.txt",
       {line, "a.txt Baixando 1/2", "StatusCode: 200", "StatusMessage: OK", "Local Arquivo: " + folder + "/a.txt",
        line, " b.txt Não localizado"},
       {"a.txt"}},
      {"keys cannot leave the folder", "../fora.txt;sub/../../fora.txt",
       {line, "../fora.txt Ignorado: fora da pasta de destino", line,
        "sub/../../fora.txt Ignorado: fora da pasta de destino"},
       {}},
  };
  // The object really exists on the server, so nothing but the path check keeps it from being
  // fetched. The local file has other content, which would reveal an overwrite at the end of the
  // test.
  ASSERT_EQ(Upload("fora.txt", "remoto").StatusCode, 200);
  WriteFile(dir + "/fora.txt", "local");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the results of the previous case. The operation then has to create the folder itself
    // when it has something to write.
    QDir(folder).removeRecursively();
    QStringList lines;
    std::vector<Progress> files;
    factory->DownloadObjectMany()
        ->EvMovimentacao([&](const QString& s) { lines << s; })
        .EvProgressStatus1Arquivos([&](int m, int a, const QString& s) { files.push_back({m, a, s}); })
        .SetParamsAccountHalvex()
        .SetBucket(kBucket)
        .SetListaNomesArquivosAndLocal(c.keys, folder)
        .Executar();
    EXPECT_EQ(lines, c.expected);
    // Sorting by name makes the comparison independent of the order in which the file system lists
    // entries.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), c.files);
    if (c.files.contains("a.txt")) {
      EXPECT_EQ(ReadFile(folder + "/a.txt"), "AAA");
    }
    // This callback counts files, not bytes. Each case names two keys, so it opens with (2, 0)
    // even if a key is later missing or ignored, and it ends with the same closing signal as a
    // single download.
    EXPECT_EQ(files.back(), (Progress{0, -1, ""}));
    EXPECT_EQ(files.front(), (Progress{2, 0, "Arquivos"}));
  }
  EXPECT_EQ(ReadFile(dir + "/fora.txt"), "local");  // nothing was written beside the folder
}

TEST_F(AmazonS3Test, DownloadManySingleFormAndInterruption) {
  ASSERT_EQ(Upload("VersaoFTP.ini", "[VersaoFTP]\r\nNumero=7\r\n").StatusCode, 200);
  // Neither "prog" nor "SKELLAN" exists in the new work folder, so the single-file form must
  // create the whole path.
  const QString local = dir + "/prog/SKELLAN/VersaoFTP.ini";
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  factory->DownloadObjectMany()->SetParamsAccountHalvex().SetBucket(kBucket).SetNomeArquivoAndLocal("VersaoFTP.ini", local).Executar();
  EXPECT_EQ(ReadFile(local), "[VersaoFTP]\r\nNumero=7\r\n");
  // The pause is recorded by the fake clock instead of being waited for. One run with one file
  // adds up to 300 ms.
  EXPECT_EQ(clock.SleptMs(), 300);

  // A key that is not there: its older local file is gone, no new one is made.
  QStringList lines;
  // The local path still holds the file fetched above, which is what makes the removal check
  // meaningful.
  factory->DownloadObjectMany()
      ->EvMovimentacao([&](const QString& s) { lines << s; })
      .SetParamsAccountHalvex()
      .SetBucket(kBucket)
      .SetNomeArquivoAndLocal("Atualizacao_Versao_00008.zip", local)
      .Executar();
  EXPECT_EQ(lines.last(), "Atualizacao_Versao_00008.zip Não localizado");
  EXPECT_FALSE(QFile::exists(local));

  lines.clear();
  ASSERT_EQ(Upload("b.txt", "BB").StatusCode, 200);
  // The callback asks to stop from the start, yet the first file is expected on disk. A request to
  // stop thus takes effect after a key has been handled, not before the first one, and files
  // already fetched are kept.
  factory->DownloadObjectMany()
      ->EvMovimentacao([&](const QString& s) { lines << s; })
      .EvInterromper([] { return true; })
      .SetParamsAccountHalvex()
      .SetBucket(kBucket)
      .SetListaNomesArquivosAndLocal("VersaoFTP.ini;b.txt", dir + "/parcial")
      .Executar();
  EXPECT_EQ(lines.last(), "Processo Interrompido");
  EXPECT_EQ(QDir(dir + "/parcial").entryList(QDir::Files), QStringList{"VersaoFTP.ini"});
}

TEST_F(AmazonS3Test, ListsTheWholeBucketInPagesOfAThousand) {
  // Empties the log so that the request count below belongs to this listing alone. With pages of
  // 1000, the 2500 objects need three requests: 1000, 1000 and 500.
  server->ClearLog();
  const TResultAmazonS3ListObjectsBucket all =
      factory->ListObjectsBucket()->SetParamsAccountHalvex().SetBucket(kLista).Executar(false);
  EXPECT_EQ(all.StatusCode, 200);
  EXPECT_EQ(all.StatusMessage, "OK");
  EXPECT_EQ(all.QtdArquivos, 2500);
  // A line break precedes each name and none follows the last, so the text begins with an empty
  // line.
  EXPECT_TRUE(all.Lista.startsWith("\r\narq00001.txt\r\narq00002.txt\r\n"));
  EXPECT_TRUE(all.Lista.endsWith("arq02500.txt"));
  EXPECT_EQ(server->Requests().size(), 3u);

  // The counts follow from the names arq00001.txt to arq02500.txt. "ARQ0025" is contained in
  // arq00250 to arq00259, which makes 10, and "arq024" starts arq02400 to arq02499, which makes
  // 100. The capitals in the first two cases show that the comparison ignores case. Name ending
  // and contained text exclude each other: whichever is set last counts.
  struct Case {
    const char* name;
    std::function<void(iAmazonS3ListObjectsBucket&)> filter;
    int count;
  } cases[] = {
      {"ending", [](auto& l) { l.SetArquivoNome("00007.TXT"); }, 1},
      {"contained text replaces the ending", [](auto& l) { l.SetArquivoNome("x.zip").SetContendo("ARQ0025"); }, 10},
      {"ending replaces the contained text", [](auto& l) { l.SetContendo("arq").SetArquivoNome("0250.txt"); }, 1},
      {"prefix", [](auto& l) { l.SetPasta("arq024"); }, 100},
      {"prefix nothing matches", [](auto& l) { l.SetPasta("pasta\\nada"); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new operation per case, so that a filter set in one case does not carry over into the
    // next.
    auto list = factory->ListObjectsBucket();
    list->SetParamsAccountHalvex().SetBucket(kLista);
    c.filter(*list);
    const TResultAmazonS3ListObjectsBucket r = list->Executar(true);
    EXPECT_EQ(r.StatusCode, 200);
    EXPECT_EQ(r.QtdArquivos, c.count);
    // There is one line break per name, but an empty result still consists of a single one, hence
    // the lower limit of 1.
    EXPECT_EQ(r.Lista.count("\r\n"), std::max(1, c.count));
  }
}

TEST_F(AmazonS3Test, DeleteAndListBuckets) {
  ASSERT_EQ(Upload("apagar.txt", "x").StatusCode, 200);
  const TResultAmazonS3DeleteObject del =
      factory->DeleteObject()->SetParamsAccountHalvex().SetBucket(kBucket).SetArquivoNome("apagar.txt").Executar();
  // A successful deletion answers 204 and not 200, so callers should not test for 200 here.
  EXPECT_EQ(del.StatusCode, 204);
  EXPECT_EQ(del.StatusMessage, "No Content");
  EXPECT_TRUE(del.Deletou);
  // Asks the server again instead of relying on the Deletou flag alone.
  EXPECT_FALSE(factory->GetObjectProperties()->SetParamsAccountHalvex().SetBucket(kBucket).SetArquivoNome("apagar.txt").Executar().Localizou);

  // The argument selects the form of the list: true gives the XML of the answer, false gives lines
  // that begin with the bucket name and "=".
  const TResultAmazonS3ListBuckets xml = factory->ListBuckets()->SetParamsAccountHalvex().Executar(true);
  EXPECT_EQ(xml.StatusCode, 200);
  EXPECT_TRUE(xml.Lista.contains("<Name>ostrilo-lista</Name>"));
  const TResultAmazonS3ListBuckets text = factory->ListBuckets()->SetParamsAccountHalvex().Executar(false);
  // Empty parts are dropped so that a line break at either end of the text does not count as a
  // bucket.
  const QStringList lines = text.Lista.split(kCRLF, Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  // The lines come in alphabetical order, not in the order in which the buckets were given to the
  // stub. What follows the "=" is left open.
  EXPECT_TRUE(lines[0].startsWith("ostrilo-lista="));
  EXPECT_TRUE(lines[1].startsWith("ostrilo-test="));
}

TEST_F(AmazonS3Test, AWrongSecretIsAnAnswerWith403) {
  // Replaces just the secret on top of the fixture's settings; the access key stays valid, so the
  // refusal is due to the signature.
  Settings::Override wrong("s3_secret_key", "nao-e-a-chave");
  const TResultAmazonS3ListObjectsBucket list =
      factory->ListObjectsBucket()->SetParamsAccountHalvex().SetBucket(kLista).Executar(false);
  EXPECT_EQ(list.StatusCode, 403);
  EXPECT_EQ(list.StatusMessage, "Forbidden");
  EXPECT_TRUE(list.Lista.isEmpty());
  // The object exists in the seeded bucket, so 403 and not 404 is the expected status. The refused
  // answer must not end up in the local file.
  const TResultAmazonS3DownloadObject get = factory->DownloadObject()->SetParamsAccountHalvex().SetBucket(kLista)
                                                .SetArquivoNome("arq00001.txt").SetArquivoLocal(dir + "/x.txt").Executar();
  EXPECT_EQ(get.StatusCode, 403);
  EXPECT_FALSE(QFile::exists(dir + "/x.txt"));
}

// Each case supplies just enough to pass the earlier checks and fail at the next one, which fixes
// their order. For the single-object operations the file name comes before the account key, and
// the key before the account name: a name alone yields "AccountKey", a name with key "k" yields
// "AccountName". Moving a check in an operation changes which message the user sees first.
TEST_F(AmazonS3Test, MissingInputsInTheirOrder) {
  Settings::Override none({{"s3_access_key", ""}, {"s3_secret_key", ""}, {"s3_endpoint", ""}});
  struct Case {
    const char* cls;
    // The lambdas capture the fixture and local names by reference, so they may run only within
    // this test.
    std::function<void()> run;
    QString text;
  } cases[] = {
      {"TAmazonS3DeleteObject", [&] { factory->DeleteObject()->SetBucket("b").Executar(); }, "Informe o nome do arquivo"},
      {"TAmazonS3DeleteObject", [&] { factory->DeleteObject()->SetArquivoNome("x").Executar(); }, "Informe o AccountKey"},
      {"TAmazonS3GetObjectProperties",
       [&] { factory->GetObjectProperties()->SetArquivoNome("x").SetAccountKey("k").Executar(); }, "Informe o AccountName"},
      {"TAmazonS3DownloadObject", [&] { factory->DownloadObject()->SetArquivoNome("x").Executar(); }, "Informe o local do arquivo"},
      {"TAmazonS3UploadObject", [&] { factory->UploadObject()->SetArquivoLocal("/tmp/x").Executar(); }, "Informe o nome do arquivo"},
      {"TAmazonS3UploadObject",
       [&] { factory->UploadObject()->SetArquivoNome("x").SetArquivoLocal(dir + "/nao-existe.txt").Executar(); },
       "Arquivo não existe"},
      {"TAmazonS3ListBuckets",
       [&] { factory->ListBuckets()->SetAccountKey("k").SetAccountName("n").Executar(false); }, "Informe o StorageEndPoint"},
      {"TAmazonS3ListObjectsBucket",
       [&] { factory->ListObjectsBucket()->SetAccountKey("k").SetAccountName("n").SetStorageEndPoint("e").Executar(false); },
       "Informe o Bucket"},
      {"TAmazonS3DownloadObjectMany", [&] { factory->DownloadObjectMany()->Executar(); },
       "Informe o parâmetros \"SetNomeArquivoAndLocal\" \"SetListaNomesArquivosAndLocal\", Qtd. de arquivos = 0"},
      {"TAmazonS3DownloadObjectMany", [&] { factory->DownloadObjectMany()->SetNomeArquivoAndLocal("", "/tmp/x").Executar(); },
       "Informe o parâmetro SetNomeArquivoAndLocal(\"aNomeArquivo\", aLocalNomeArquivo: string)"},
      {"TAmazonS3DownloadObjectMany", [&] { factory->DownloadObjectMany()->SetListaNomesArquivosAndLocal("a;b", "").Executar(); },
       "Informe o parâmetro SetListaNomesArquivosAndLocal(aListaNomesArquivos, \"aLocal\": string)"},
      {"TAmazonS3DownloadObjectMany",
       [&] { factory->DownloadObjectMany()->SetAccountKey("k").SetListaNomesArquivosAndLocal("a;b", dir).Executar(); },
       "Informe o parâmetro \"SetAccountName\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    try {
      c.run();
      // ADD_FAILURE does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      // The whole message is compared, including the class name, because these errors arise from
      // the inputs and contain no variable part.
      EXPECT_EQ(e.message(), Wrapped(c.cls, c.text));
    }
  }
}

TEST_F(AmazonS3Test, TextFunctionsAndStatusText) {
  auto f = factory->Funcoes();
  // A comma takes precedence over a semicolon: "a;b,c;d" splits into "a;b" and "c;d". Blanks and
  // empty parts are kept, both kinds of line break separate, and an empty text gives no parts
  // instead of one empty part.
  struct Split {
    QString text;
    QStringList parts;
  } splits[] = {
      {"", {}},
      {"a.zip", {"a.zip"}},
      {"a;b,c;d", {"a;b", "c;d"}},
      {"a, b", {"a", " b"}},
      {"a;;b", {"a", "", "b"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
  };
  for (const auto& s : splits) EXPECT_EQ(f->SplitStringNumeros(s.text), s.parts) << s.text.toStdString();

  // Takes what follows the last delimiter, or the whole text if there is none, and decodes it:
  // "%20" and "+" become blanks and "%41" becomes "A".
  EXPECT_EQ(f->GetURLFilename("pasta/sub/Meu%20Arquivo+1.zip", "/"), "Meu Arquivo 1.zip");
  EXPECT_EQ(f->GetURLFilename("sem-delimitador%41", "/"), "sem-delimitadorA");
  // An escape that is not hexadecimal turns into a character with code zero, while one cut short
  // at the end of the text stays as it is. Both results are fixed here so that a change of decoder
  // does not alter them unnoticed.
  EXPECT_EQ(f->GetURLFilename("x/%zz!", "/"), QString(QChar(0)) + "!");
  EXPECT_EQ(f->GetURLFilename("x/fim%4", "/"), "fim%4");

  EXPECT_EQ(factory->CloudResponseInfoMensagem()->SetStatusCode(404).Executar(),
            "StatusCode: 404\r\nFMsgOriginal: \r\nFMsgTraduzida: \r\n");
  // Without a status the text shows -999, which cannot be confused with a real HTTP status.
  EXPECT_EQ(factory->CloudResponseInfoMensagem()->Executar(), "StatusCode: -999\r\nFMsgOriginal: \r\nFMsgTraduzida: \r\n");
  platform::s3::Response info;
  // The response is passed by pointer, so it has to live until Executar has returned.
  info.status = 403;
  EXPECT_TRUE(factory->CloudResponseInfoMensagem()->SetCloudResponseInfo(&info).Executar().startsWith("StatusCode: 403\r\n"));

  // Creating an operation sets the process-wide date and time formats.
  db::FormatSettings fs = db::FormatSettings::current();
  // Sets formats that differ from the expected ones, so the change can be seen. Funcoes leaves
  // them alone, while ListBuckets resets them on creation, without being executed. The formats
  // belong to the process and stay changed after this test.
  fs.dateFormat = "yyyy-MM-dd";
  fs.timeFormat = "HH:mm";
  db::FormatSettings::setCurrent(fs);
  factory->Funcoes();
  EXPECT_EQ(db::FormatSettings::current().dateFormat, "yyyy-MM-dd");
  factory->ListBuckets();
  EXPECT_EQ(db::FormatSettings::current().dateFormat, "dd/MM/yyyy");
  EXPECT_EQ(db::FormatSettings::current().timeFormat, "HH:mm:ss");
}

TEST_F(AmazonS3Test, BucketTestRequestReturnsTheRawAnswer) {
  // Passes the account directly instead of through the settings, so a single value can be made
  // wrong per call. The file names are set to show that they have no effect: the request goes to
  // the bucket's root.
  auto testes = [&](const QString& aSecret, const QString& aBucket, const QString& aEndpoint) {
    return factory->Testes()
        ->SetAccountKey(aSecret)
        .SetAccountName(server->AccessKey())
        .SetStorageEndPoint(aEndpoint)
        .SetBucket(aBucket)
        .SetArquivoNome("ignorado")
        .SetArquivoLocal("ignorado")
        .Executar();
  };
  server->ClearLog();
  const QString ok = testes(server->SecretKey(), kBucket, server->Endpoint());
  EXPECT_TRUE(ok.startsWith("<?xml")) << ok.toStdString();
  EXPECT_TRUE(ok.contains("<ListBucketResult"));
  // The answer is one text: the body, the headers as "Name=value" lines directly behind it with no
  // separator, and at the end the status text on its own line.
  EXPECT_TRUE(ok.contains("</ListBucketResult>Server=s3stub"));
  EXPECT_TRUE(ok.contains("Content-Type=application/xml\r\n"));
  EXPECT_TRUE(ok.endsWith("\r\nOK"));
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/");
  // The bucket is addressed through the host name, which is why the path above is just "/".
  EXPECT_EQ(requests[0]["headers"]["host"], (kBucket + "." + server->Endpoint()).toStdString());
  EXPECT_EQ(requests[0]["headers"]["accept"], "application/json, text/javascript, */*; q=0.01");
  EXPECT_EQ(requests[0]["headers"]["accept-charset"], "UTF-8");
  // Searches the complete logged request, because the secret is used for signing and must not be
  // sent in any header or path.
  EXPECT_EQ(requests[0].dump().find(server->SecretKey().toStdString()), std::string::npos);

  // A refusal is returned in the same form as a success, with the error document as body and
  // "Forbidden" at the end.
  const QString refused = testes("chave-errada", kBucket, server->Endpoint());
  EXPECT_TRUE(refused.contains("<Code>SignatureDoesNotMatch</Code>"));
  EXPECT_TRUE(refused.endsWith("\r\nForbidden"));

  try {
    // An empty bucket before the endpoint "invalid" gives the host ".invalid", which cannot be
    // resolved. No answer exists then, so the operation throws.
    testes(server->SecretKey(), "", "invalid");
    FAIL() << "https://.invalid/ answered";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().startsWith(Wrapped("TAmazonS3Testes", "Couldn't resolve host name"))) << e.message().toStdString();
  }
}

// Plain http only for the endpoint a setting names.
class AmazonS3HttpTest : public ::testing::Test {
protected:
  // Starts the stub without TLS and without naming buckets, so the test relies on its defaults
  // containing kBucket, with nothing in it.
  static void SetUpTestSuite() { server = std::make_unique<testsupport::S3Server>(false); }
  static void TearDownTestSuite() { server.reset(); }
  static std::unique_ptr<testsupport::S3Server> server;
};
std::unique_ptr<testsupport::S3Server> AmazonS3HttpTest::server;

TEST_F(AmazonS3HttpTest, HttpOnlyForTheNamedTestEndpoint) {
  // The http setting starts out blank, so the first two attempts show the behaviour without
  // permission for plain http.
  Settings::Override account({{"s3_access_key", server->AccessKey()},
                              {"s3_secret_key", server->SecretKey()},
                              {"s3_endpoint", server->Endpoint()},
                              {"s3_http_endpoint", ""}});
  // Makes a new controller and operation per call, so each call works with the settings in force
  // at that moment.
  auto list = [] { return TAmazonS3Controller::New("")->ListObjectsBucket()->SetParamsAccountHalvex().SetBucket(kBucket).Executar(false); };
  EXPECT_THROW(list(), platform::Error);  // https to a plain server
  // An "http://" written into the endpoint is not honoured either.
  {
    // The inner block ends this override before the next step, which needs the endpoint without a
    // scheme again.
    Settings::Override scheme("s3_endpoint", "http://" + server->Endpoint());
    EXPECT_THROW(list(), platform::Error);
  }
  // The value has to be the same host and port as s3_endpoint; it names the one endpoint that may
  // be reached over plain http.
  Settings::Override named("s3_http_endpoint", server->Endpoint());
  const TResultAmazonS3ListObjectsBucket r = list();
  EXPECT_EQ(r.StatusCode, 200);
  EXPECT_EQ(r.QtdArquivos, 0);
  // An empty bucket gives a single line break and not an empty text, as in the filtered listing
  // above.
  EXPECT_EQ(r.Lista, "\r\n");
}

}  // namespace
