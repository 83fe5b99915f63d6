#pragma once
// FTP/FTPS client on libcurl. One client keeps one control connection (logged in on first
// use) for all its calls and closes it in disconnect() or its destructor.
//
// Security defaults: explicit TLS (AUTH TLS, then PROT P on every data connection) with the
// server certificate and host name verified; plain FTP only with FtpTlsMode::None. Passive
// mode only, and the address of a PASV reply is ignored (the control host is used).
// The password never appears in an error text.
//
// Remote folders are "/"-separated; a folder starting with "/" is absolute, otherwise it is
// relative to the login folder. File names are single names: no "/", no line breaks.
#include "platform/Error.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

enum class FtpTlsMode { Explicit, None };

struct FtpSettings {
  QString host;
  int port = 21;
  QString user;
  QString password;                       // never logged nor put in an error text
  FtpTlsMode tls = FtpTlsMode::Explicit;  // plain FTP only when asked for
  QString caFile;                         // extra trusted certificates (PEM); empty: the system store
  int connectTimeoutMs = 60000;           // TCP connect and TLS handshake
  int responseTimeoutMs = 60000;          // wait for a reply on the control connection
  int stallTimeoutMs = 60000;             // a data transfer below 1 byte/s this long fails; <= 0: no limit
};

struct FtpEntry {
  enum Kind { File, Dir, Link, Other };
  QString name;
  Kind kind = Other;
  qint64 size = -1;    // -1 when the listing gives none
  QDateTime modified;  // UTC; invalid when the listing gives none
  QString raw;         // the listing line as received
};

// Bytes done and expected (-1 / 0 when unknown). Called from inside the transfer.
using FtpProgress = std::function<void(qint64 aDone, qint64 aTotal)>;
// Polled during a transfer; true stops it (the call then fails).
using FtpAbort = std::function<bool()>;

class FtpClient {
public:
  explicit FtpClient(FtpSettings aSettings);
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  const FtpSettings& settings() const;
  void setStallTimeoutMs(int aMs);

  // Connects and logs in (TLS first unless plain), and reads the server's features.
  void connect();
  bool connected() const;
  // Sends QUIT and closes the connection; the next call connects again.
  void disconnect();

  // Changes into aDir; fails when the server refuses it (missing folder).
  void checkDir(const QString& aDir);
  // Whether the server offers machine-readable listings (MLST/MLSD in FEAT).
  bool offersMlsd();
  // Entries of aDir in listing order: MLSD when offered and allowed, else LIST (Unix or DOS
  // form). "." and ".." are left out; lines that cannot be parsed are skipped.
  QList<FtpEntry> list(const QString& aDir, bool aAllowMlsd = true);

  // MDTM: the file's modification time in UTC (invalid when the server gives none).
  QDateTime modificationTime(const QString& aDir, const QString& aName);
  // SIZE: byte count, -1 when the server gives none.
  qint64 size(const QString& aDir, const QString& aName);

  // Binary RETR into aLocalFile: written to a temporary file in the same folder and renamed
  // over aLocalFile on success; on failure neither file is left behind.
  void download(const QString& aDir, const QString& aName, const QString& aLocalFile,
                const FtpProgress& aProgress = {}, const FtpAbort& aAbort = {});
  QByteArray downloadToMemory(const QString& aDir, const QString& aName, const FtpProgress& aProgress = {},
                              const FtpAbort& aAbort = {});
  // Binary STOR of aLocalFile (replaces the remote file).
  void upload(const QString& aLocalFile, const QString& aDir, const QString& aName,
              const FtpProgress& aProgress = {}, const FtpAbort& aAbort = {});

  void rename(const QString& aDir, const QString& aOldName, const QString& aNewName);  // RNFR/RNTO
  void remove(const QString& aDir, const QString& aName);                              // DELE
  void makeDir(const QString& aDir, const QString& aName);                             // MKD

  // Listing parsers. aToday resolves Unix lines without a year (the most recent such date
  // not after aToday + 1 day).
  static std::optional<FtpEntry> parseListLine(const QString& aLine, const QDate& aToday);
  static std::optional<FtpEntry> parseMlsdLine(const QString& aLine);

  // Whether the library can speak TLS at all.
  static bool tlsAvailable();

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace platform
