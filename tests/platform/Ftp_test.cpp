/*
 * Tests the FTP client in two layers: the listing parsers get fixed text lines, while the fixtures
 * run a real server and compare what the client reports with the files in the server's folder. One
 * server is started per suite and shared by its tests, which keep apart by using their own remote
 * folders; SetUp sets the local folder. The slow and plain suites replace just the server start
 * and inherit the rest. Client failures arrive as platform::Error, read through errorOf.
 */
#include "platform/Ftp.h"

#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::FtpClient;
using platform::FtpEntry;
using platform::FtpSettings;
using platform::FtpTlsMode;

QByteArray readAll(const QString& aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The i / 251 term keeps the bytes from repeating every 256: index 0 gives 0, while index 256
// gives (1792 + 1) & 0xff = 1. Neighbouring blocks that change places therefore show up in a
// comparison.
QByteArray pattern(int aSize) {
  QByteArray data(aSize, '\0');
  for (int i = 0; i < aSize; ++i) data[i] = char((i * 7 + i / 251) & 0xff);
  return data;
}

// Catches the error text of a call.
template <class F>
QString errorOf(F&& aCall) {
  // Just platform::Error is turned into text; another exception type escapes and fails the test.
  // Empty text means the call went through.
  try {
    aCall();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return {};
}

// --- Listing parsers -----------------------------------------------------------------------

TEST(FtpListParser, ReadsUnixDosAndMachineListings) {
  // A fixed date makes lines without a year predictable: Mar 09 is before it and stays in 2024,
  // Dec 21 lies months ahead and becomes 2023.
  const QDate today(2024, 3, 10);
  // The expected values follow the parsers' conventions: size -1 where a folder line gives none,
  // and an invalid QDateTime where there is no time. Kind, size and time are ignored in rows with
  // a null name.
  struct Case {
    const char* line;
    bool mlsd;
    const char* name;  // nullptr: line is skipped
    FtpEntry::Kind kind;
    qint64 size;
    QDateTime modified;
  };
  const QTimeZone utc = QTimeZone::utc();
  // DOS dates are month first: 01-05-2023 is 5 January, and 12:05AM is 00:05. One Unix row has no
  // group column, so the name cannot be found by counting fields from the left alone. In MLSD rows
  // the name begins after the first space, which lets "Versao; FTP.ini" keep its semicolon, and
  // the .123 fraction of a second is dropped.
  const Case cases[] = {
      {"-rw-r--r--    1 1001     0            1234 Mar 09 22:39 VersaoFTP.ini", false, "VersaoFTP.ini",
       FtpEntry::File, 1234, QDateTime(QDate(2024, 3, 9), QTime(22, 39), utc)},
      // A date later than tomorrow without a year belongs to last year.
      {"-rw-r--r--    1 ftp ftp 5 Dec 21 08:05 Atualizacao_Versao_00141.zip", false, "Atualizacao_Versao_00141.zip",
       FtpEntry::File, 5, QDateTime(QDate(2023, 12, 21), QTime(8, 5), utc)},
      {"drwxr-xr-x    2 0        0            4096 Jan  5  2023 Avisos", false, "Avisos", FtpEntry::Dir, 4096,
       QDateTime(QDate(2023, 1, 5), QTime(0, 0), utc)},
      {"lrwxrwxrwx 1 u g 7 Jan 5 2023 atual -> Atualizacao", false, "atual", FtpEntry::Link, 7,
       QDateTime(QDate(2023, 1, 5), QTime(0, 0), utc)},
      {"-rw-r--r-- 1 owner 77 Feb 29 2024 sem grupo com espaços.txt", false, "sem grupo com espaços.txt",
       FtpEntry::File, 77, QDateTime(QDate(2024, 2, 29), QTime(0, 0), utc)},
      {"03-09-24  10:30PM             12345 Relatorio.txt", false, "Relatorio.txt", FtpEntry::File, 12345,
       QDateTime(QDate(2024, 3, 9), QTime(22, 30), utc)},
      {"01-05-2023  12:05AM       <DIR>          Pasta Nova", false, "Pasta Nova", FtpEntry::Dir, -1,
       QDateTime(QDate(2023, 1, 5), QTime(0, 5), utc)},
      {"total 12", false, nullptr, FtpEntry::Other, 0, {}},
      {"drwxr-xr-x 2 0 0 4096 Jan 5 2023 ..", false, nullptr, FtpEntry::Other, 0, {}},
      {"type=file;size=6;modify=20240309223951;perm=r; Versao; FTP.ini", true, "Versao; FTP.ini", FtpEntry::File, 6,
       QDateTime(QDate(2024, 3, 9), QTime(22, 39, 51), utc)},
      {"type=dir;modify=20230105000000.123; Avisos", true, "Avisos", FtpEntry::Dir, -1,
       QDateTime(QDate(2023, 1, 5), QTime(0, 0), utc)},
      {"type=OS.unix=slink:/x;size=1; link", true, "link", FtpEntry::Link, 1, {}},
      {"type=cdir;modify=20230105000000; .", true, nullptr, FtpEntry::Other, 0, {}},
      {"type=pdir; ..", true, nullptr, FtpEntry::Other, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QString line = QString::fromUtf8(c.line);
    // MLSD times carry their year, so that parser needs no reference date.
    const std::optional<FtpEntry> e = c.mlsd ? FtpClient::parseMlsdLine(line) : FtpClient::parseListLine(line, today);
    if (!c.name) {
      EXPECT_FALSE(e.has_value());
      continue;
    }
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, QString::fromUtf8(c.name));
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_EQ(e->size, c.size);
    EXPECT_EQ(e->modified, c.modified);
    EXPECT_EQ(e->raw, line);
  }
}

// --- Against a real server -----------------------------------------------------------------

class FtpTlsServer : public ::testing::Test {
protected:
  // The derived suites use this same pointer. That works because gtest runs suites one after
  // another, and the inherited TearDownTestSuite destroys one server before the next suite stores
  // its own.
  static inline std::unique_ptr<testsupport::FtpServer> server;
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::FtpServer>();
    server->start();
  }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    // A machine where the server cannot start skips the test instead of failing it; GTEST_SKIP
    // returns here, so local stays empty.
    if (!server->running()) GTEST_SKIP() << server->error().toStdString();
    local = testsupport::tempDir(QStringLiteral("ftp-local"));
  }
  // The tls field keeps its default, which the plain-server test relies on to be refused. Port and
  // CA file come from the shared server object, so call this after SetUpTestSuite.
  static FtpSettings settings() {
    FtpSettings s;
    s.host = server->host();
    s.port = server->port();
    s.user = server->user();
    s.password = server->password();
    s.caFile = server->caFile();
    s.connectTimeoutMs = 10000;
    s.responseTimeoutMs = 10000;
    s.stallTimeoutMs = 10000;
    return s;
  }
  // Hidden and system files are included so that a leftover temporary file cannot go unnoticed.
  // QDir sorts by name by default, which lets tests compare the list exactly.
  QStringList localFiles() const { return QDir(local).entryList(QDir::Files | QDir::Hidden | QDir::System); }
  QString local;
};

TEST_F(FtpTlsServer, ListsFoldersWithKindsAndSizes) {
  server->putFile(QStringLiteral("/list/a.txt"), "abc");
  server->putFile(QStringLiteral("/list/Nome com espaço.zip"), pattern(1000));
  server->makeDir(QStringLiteral("/list/sub"));
  FtpClient ftp(settings());
  ftp.connect();
  EXPECT_TRUE(ftp.connected());
  EXPECT_FALSE(ftp.offersMlsd());  // vsftpd: LIST only
  QMap<QString, FtpEntry> byName;
  for (const FtpEntry& e : ftp.list(QStringLiteral("/list"))) byName.insert(e.name, e);
  ASSERT_EQ(byName.size(), 3);
  EXPECT_EQ(byName[QStringLiteral("a.txt")].kind, FtpEntry::File);
  EXPECT_EQ(byName[QStringLiteral("a.txt")].size, 3);
  EXPECT_EQ(byName[QStringLiteral("Nome com espaço.zip")].size, 1000);
  EXPECT_EQ(byName[QStringLiteral("sub")].kind, FtpEntry::Dir);
  EXPECT_TRUE(ftp.list(QStringLiteral("/list/sub")).isEmpty());
  // A relative folder is taken from the login folder ("/" here).
  EXPECT_EQ(ftp.list(QStringLiteral("list")).size(), 3);
}

TEST_F(FtpTlsServer, UploadsAndDownloadsWithProgress) {
  const QByteArray data = pattern(300 * 1024);
  const QString source = local + QStringLiteral("/source.bin");
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  server->makeDir(QStringLiteral("/up"));
  // There is no connect call: the first operation opens the session itself.
  FtpClient ftp(settings());
  qint64 upLast = -1;
  ftp.upload(source, QStringLiteral("/up"), QStringLiteral("remoto.bin"), [&](qint64 done, qint64) { upLast = done; });
  EXPECT_EQ(upLast, data.size());
  EXPECT_EQ(readAll(server->localPath(QStringLiteral("/up/remoto.bin"))), data);
  EXPECT_EQ(ftp.size(QStringLiteral("/up"), QStringLiteral("remoto.bin")), data.size());
  const QDateTime mdtm = ftp.modificationTime(QStringLiteral("/up"), QStringLiteral("remoto.bin"));
  const QDateTime onDisk = QFileInfo(server->localPath(QStringLiteral("/up/remoto.bin"))).lastModified().toUTC();
  // MDTM gives whole seconds while the disk time may have a fraction, so a difference of one
  // second is accepted.
  EXPECT_LE(qAbs(mdtm.secsTo(onDisk)), 1);

  QList<QPair<qint64, qint64>> reports;
  const QString target = local + QStringLiteral("/baixado.bin");
  ftp.download(QStringLiteral("/up"), QStringLiteral("remoto.bin"), target,
               [&](qint64 done, qint64 total) { reports << qMakePair(done, total); });
  EXPECT_EQ(readAll(target), data);
  ASSERT_FALSE(reports.isEmpty());
  // The last report has to show done equal to total, 300 * 1024 = 307200 bytes.
  EXPECT_EQ(reports.last(), qMakePair(qint64(data.size()), qint64(data.size())));
  // Progress may repeat a value but must not go back.
  for (int i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1].first, reports[i].first);
  EXPECT_EQ(ftp.downloadToMemory(QStringLiteral("/up"), QStringLiteral("remoto.bin")), data);
  // Only the target itself: the temporary file is gone.
  EXPECT_EQ(localFiles(), QStringList({QStringLiteral("baixado.bin"), QStringLiteral("source.bin")}));
}

TEST_F(FtpTlsServer, RenamesDeletesAndMakesFolders) {
  server->putFile(QStringLiteral("/ops/velho.txt"), "x");
  FtpClient ftp(settings());
  ftp.rename(QStringLiteral("/ops"), QStringLiteral("velho.txt"), QStringLiteral("novo.txt"));
  EXPECT_FALSE(QFileInfo::exists(server->localPath(QStringLiteral("/ops/velho.txt"))));
  EXPECT_TRUE(QFileInfo::exists(server->localPath(QStringLiteral("/ops/novo.txt"))));
  ftp.makeDir(QStringLiteral("/ops"), QStringLiteral("pasta"));
  EXPECT_TRUE(QFileInfo(server->localPath(QStringLiteral("/ops/pasta"))).isDir());
  ftp.remove(QStringLiteral("/ops"), QStringLiteral("novo.txt"));
  EXPECT_FALSE(QFileInfo::exists(server->localPath(QStringLiteral("/ops/novo.txt"))));

  // The file was deleted just above, so the server answers 550, its code for an unavailable file.
  // The message must hold the client's own prefix with the name, followed by the reason.
  const QString missing = errorOf([&] { ftp.remove(QStringLiteral("/ops"), QStringLiteral("novo.txt")); });
  EXPECT_TRUE(missing.startsWith(QStringLiteral("FTP delete of \"novo.txt\" failed: "))) << missing.toStdString();
  EXPECT_TRUE(missing.contains(QStringLiteral("550"))) << missing.toStdString();
  const QString renameMissing =
      errorOf([&] { ftp.rename(QStringLiteral("/ops"), QStringLiteral("nada.txt"), QStringLiteral("x.txt")); });
  EXPECT_TRUE(renameMissing.contains(QStringLiteral("550"))) << renameMissing.toStdString();
}

TEST_F(FtpTlsServer, RefusesBadInputsAndReportsServerErrors) {
  FtpClient ftp(settings());
  const QString folder = errorOf([&] { ftp.checkDir(QStringLiteral("/nao/existe")); });
  EXPECT_TRUE(folder.startsWith(QStringLiteral("FTP change to folder \"/nao/existe\" failed: "))) << folder.toStdString();
  EXPECT_TRUE(folder.contains(QStringLiteral("550"))) << folder.toStdString();
  // Names are single names; a line break could smuggle in a second command.
  for (const QString& bad : {QStringLiteral("a/b.txt"), QStringLiteral("x\r\nDELE y"), QString()}) {
    const QString text = errorOf([&] { ftp.remove(QStringLiteral("/"), bad); });
    EXPECT_FALSE(text.isEmpty()) << bad.toStdString();
    // Even for the name with a line break the message must stay on one line.
    EXPECT_FALSE(text.contains(QStringLiteral("\n"))) << text.toStdString();
  }

  // A failed download leaves neither the target nor a temporary file.
  const QString target = local + QStringLiteral("/nada.bin");
  const QString notFound = errorOf([&] { ftp.download(QStringLiteral("/"), QStringLiteral("nada.bin"), target); });
  EXPECT_TRUE(notFound.contains(QStringLiteral("550"))) << notFound.toStdString();
  EXPECT_TRUE(localFiles().isEmpty());
}

TEST_F(FtpTlsServer, WrongPasswordIsRefusedWithoutShowingIt) {
  FtpSettings s = settings();
  s.password = server->password() + QStringLiteral("errada");
  FtpClient ftp(s);
  const QString text = errorOf([&] { ftp.connect(); });
  EXPECT_TRUE(text.startsWith(QStringLiteral("FTP login failed: "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("530"))) << text.toStdString();
  EXPECT_FALSE(text.contains(s.password));
  EXPECT_FALSE(text.contains(server->password()));
  EXPECT_FALSE(ftp.connected());
}

TEST_F(FtpTlsServer, VerifiesCertificateAndHostName) {
  struct Case {
    const char* label;
    QString host;
    QString caFile;
  };
  // Each row changes one thing from working settings: the first leaves out the CA file, the second
  // keeps it but connects under another name. Both surface as a login failure because the TLS
  // handshake is part of connecting.
  const Case cases[] = {
      {"untrusted certificate", server->host(), QString()},
      {"name not in the certificate", QStringLiteral("localhost"), server->caFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FtpSettings s = settings();
    s.host = c.host;
    s.caFile = c.caFile;
    FtpClient ftp(s);
    const QString text = errorOf([&] { ftp.connect(); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("FTP login failed: "))) << text.toStdString();
    EXPECT_FALSE(ftp.connected());
  }
}

TEST_F(FtpTlsServer, AbortFlagStopsADownloadWithoutLeavingFiles) {
  server->putFile(QStringLiteral("/big/abort.bin"), pattern(2 * 1024 * 1024));
  FtpClient ftp(settings());
  const QString target = local + QStringLiteral("/abort.bin");
  // Shared by the two callbacks: progress stores the byte count, and the abort check returns true
  // once it is above zero. The stop thus comes after data has started to arrive.
  qint64 seen = 0;
  const QString text = errorOf([&] {
    ftp.download(QStringLiteral("/big"), QStringLiteral("abort.bin"), target, [&](qint64 done, qint64) { seen = done; },
                 [&] { return seen > 0; });
  });
  EXPECT_TRUE(text.startsWith(QStringLiteral("FTP download of \"abort.bin\" failed: "))) << text.toStdString();
  EXPECT_TRUE(localFiles().isEmpty());
  // The client still works afterwards.
  EXPECT_EQ(ftp.size(QStringLiteral("/big"), QStringLiteral("abort.bin")), 2 * 1024 * 1024);
}

// A throttled server, stopped in the middle of a transfer.
class FtpSlowServer : public FtpTlsServer {
protected:
  // Hides the base version, and gtest calls the one it finds in the suite's fixture, so no
  // unthrottled server is started first. The limit is 256 KiB against a 4 MiB file, which leaves
  // time to stop the server midway.
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::FtpServer>(testsupport::FtpServer::Options{true, 256 * 1024});
    server->start();
  }
};

TEST_F(FtpSlowServer, DroppedConnectionLeavesNoPartialFile) {
  server->putFile(QStringLiteral("/big/grande.bin"), pattern(4 * 1024 * 1024));
  const QString target = local + QStringLiteral("/grande.bin");
  {
    QFile old(target);  // an older copy stays as it was: no partial data reaches it
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("versao anterior");
  }
  FtpClient ftp(settings());
  qint64 seen = 0;
  const QString text = errorOf([&] {
    ftp.download(QStringLiteral("/big"), QStringLiteral("grande.bin"), target, [&](qint64 done, qint64) {
      seen = done;
      // The callback may fire again after the stop for data already received; the running check
      // keeps stop from being called twice.
      if (done > 100 * 1024 && server->running()) server->stop();
    });
  });
  EXPECT_GT(seen, 100 * 1024);
  // Proves the cut fell inside the transfer; a completed download would make the checks below
  // meaningless.
  EXPECT_LT(seen, 4 * 1024 * 1024);
  EXPECT_TRUE(text.startsWith(QStringLiteral("FTP download of \"grande.bin\" failed: "))) << text.toStdString();
  EXPECT_EQ(localFiles(), QStringList{QStringLiteral("grande.bin")});
  EXPECT_EQ(readAll(target), QByteArray("versao anterior"));
}

// A server without TLS.
class FtpPlainServer : public FtpTlsServer {
protected:
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::FtpServer>(testsupport::FtpServer::Options{false, 0});
    server->start();
  }
};

TEST_F(FtpPlainServer, IsRefusedUnlessPlainFtpIsAsked) {
  server->putFile(QStringLiteral("/p/a.txt"), "abc");
  // With default settings the client must refuse a server without TLS rather than carry on in
  // clear text.
  FtpClient tls(settings());
  const QString text = errorOf([&] { tls.connect(); });
  EXPECT_TRUE(text.startsWith(QStringLiteral("FTP login failed: "))) << text.toStdString();

  FtpSettings s = settings();
  // Plain FTP has to be chosen explicitly, and then listing and download work against the same
  // server.
  s.tls = FtpTlsMode::None;
  FtpClient plain(s);
  const QList<FtpEntry> entries = plain.list(QStringLiteral("/p"));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].name, QStringLiteral("a.txt"));
  const QString target = local + QStringLiteral("/a.txt");
  plain.download(QStringLiteral("/p"), QStringLiteral("a.txt"), target);
  EXPECT_EQ(readAll(target), QByteArray("abc"));
}

}  // namespace
