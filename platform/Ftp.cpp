/*
 * Speaks FTP through one libcurl easy handle that is kept between calls, so the control connection
 * and login are reused. A call builds its URL, lets Impl::prepare() reset the handle and the
 * transfer state, then sets its own options and data pointers, and finally has Impl::run() perform
 * the request. That order matters, because prepare() wipes whatever was set before it. The
 * callbacks reach the running transfer through the Impl pointer, and a failed request surfaces as
 * an Error carrying the server's last reply. Listings are collected in memory and turned into
 * entries by the two static line parsers.
 */
#include "platform/Ftp.h"

#include "platform/Curl.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>
#include <cstring>

namespace platform {

namespace {

using curlcommon::Slist;

Slist makeSlist(const QList<QByteArray>& aItems) {
  Slist list;
  for (const QByteArray& item : aItems) curlcommon::Append(list, item, QStringLiteral("FTP client out of memory"));
  return list;
}

// CR or LF would end a command on the control connection, and the rest of the name would be taken
// as the next command.
bool hasLineBreak(const QString& aText) {
  return aText.contains(QLatin1Char('\r')) || aText.contains(QLatin1Char('\n')) || aText.contains(QChar(0));
}

void checkDirText(const QString& aDir) {
  if (hasLineBreak(aDir)) throw Error(QStringLiteral("Invalid FTP folder name: it holds a line break"));
}

// Names go into URLs and raw commands as one path component, so "/" is refused. Line breaks are
// taken out of the quoted name to keep the error text on one line.
void checkName(const QString& aName) {
  if (aName.isEmpty()) throw Error(QStringLiteral("FTP file name is empty"));
  if (aName.contains(QLatin1Char('/')) || hasLineBreak(aName))
    throw Error(QStringLiteral("Invalid FTP file name \"%1\": a single name without \"/\" or line breaks is required")
                    .arg(QString(aName).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))));
}

// Gives 1 to 12, ignoring case, or 0 for an unknown word; parseListLine() then leaves the date
// invalid.
int monthNumber(const QString& aName) {
  static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
  const QString lower = aName.toLower();
  for (int i = 0; i < 12; ++i)
    if (lower == QLatin1String(months[i])) return i + 1;
  return 0;
}

}  // namespace

// --- Impl ---------------------------------------------------------------------------------

struct FtpClient::Impl {
  FtpSettings s;
  CURL* curl = nullptr;
  bool connected = false;
  // Empty until connect() has read the FEAT reply. close() keeps the answer, so a later list()
  // does not ask again.
  std::optional<bool> mlsd;
  QStringList replies;  // server reply lines of the current request
  char errbuf[CURL_ERROR_SIZE] = {};

  // State of the running transfer, read by the callbacks.
  QSaveFile* toFile = nullptr;
  QByteArray* toMemory = nullptr;
  QFile* fromFile = nullptr;
  const FtpProgress* progress = nullptr;
  const FtpAbort* abort = nullptr;
  bool uploading = false;
  // Starts at -1 so that a first report of 0 bytes still counts as a change.
  qint64 lastDone = -1;
  QByteArray user;
  QByteArray password;

  // Cleaning up here, before the members are destroyed, keeps the reply list and error buffer
  // valid while libcurl closes the connection.
  ~Impl() { close(); }

  void close() {
    if (curl) curl_easy_cleanup(curl);  // sends QUIT on a live connection
    curl = nullptr;
    connected = false;
  }

  QByteArray base() const {
    QString host = s.host;
    // An IPv6 address needs brackets so that its colons are not mistaken for the one before the
    // port.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) host = QLatin1Char('[') + host + QLatin1Char(']');
    return "ftp://" + QUrl::toPercentEncoding(host, "[]:") + ':' + QByteArray::number(s.port);
  }

  // URL path of a folder: each part percent-encoded; an absolute folder starts with "//"
  // (libcurl then changes to "/" first). Always ends with "/".
  QByteArray dirUrl(const QString& aDir) const {
    checkDirText(aDir);
    QByteArray url = base() + '/';
    if (aDir.startsWith(QLatin1Char('/'))) url += '/';
    // Empty parts are skipped, so "/pub//my files" yields "//pub/my%20files/" after the host and
    // port, and an empty folder yields just "/", the login folder.
    for (const QString& part : aDir.split(QLatin1Char('/'), Qt::SkipEmptyParts)) url += QUrl::toPercentEncoding(part) + '/';
    return url;
  }

  // Throws on a bad name or folder, so download() and upload() build the URL before they touch
  // local files.
  QByteArray fileUrl(const QString& aDir, const QString& aName) const {
    checkName(aName);
    return dirUrl(aDir) + QUrl::toPercentEncoding(aName);
  }

  // curl_easy_setopt() takes its value as a variable argument without conversion, so T must be
  // exactly the type the option expects; hence 1L and the long() and curl_off_t() casts at the
  // calls.
  template <class T>
  void set(CURLoption aOption, T aValue) {
    const CURLcode rc = curl_easy_setopt(curl, aOption, aValue);
    if (rc != CURLE_OK)
      throw Error(QStringLiteral("FTP client setup failed: %1").arg(QString::fromUtf8(curl_easy_strerror(rc))));
  }

  static size_t onHeader(char* aData, size_t aSize, size_t aCount, void* aUser) {
    auto* self = static_cast<Impl*>(aUser);
    self->replies << QString::fromUtf8(aData, qsizetype(aSize * aCount)).trimmed();
    return aSize * aCount;
  }

  static size_t onWrite(char* aData, size_t aSize, size_t aCount, void* aUser) {
    auto* self = static_cast<Impl*>(aUser);
    const size_t n = aSize * aCount;
    // A short write to the file returns 0, which libcurl treats as a write error and ends the
    // transfer.
    if (self->toFile) return self->toFile->write(aData, qint64(n)) == qint64(n) ? n : 0;
    if (self->toMemory) self->toMemory->append(aData, qsizetype(n));
    return n;
  }

  static size_t onRead(char* aBuffer, size_t aSize, size_t aCount, void* aUser) {
    auto* self = static_cast<Impl*>(aUser);
    if (!self->fromFile) return 0;
    const qint64 n = self->fromFile->read(aBuffer, qint64(aSize * aCount));
    // 0 means end of data to libcurl, so a read error needs the separate abort code to keep a
    // partial upload from looking complete.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
  }

  static int onProgress(void* aUser, curl_off_t aDownTotal, curl_off_t aDownNow, curl_off_t aUpTotal,
                        curl_off_t aUpNow) {
    auto* self = static_cast<Impl*>(aUser);
    // Both tests are needed: the pointer is null for requests that set none, and the default
    // argument is an empty function, which would throw when called. Returning 1 makes libcurl stop
    // and run() throw.
    if (self->abort && *self->abort && (*self->abort)()) return 1;
    if (self->progress && *self->progress) {
      const qint64 done = self->uploading ? aUpNow : aDownNow;
      const qint64 total = self->uploading ? aUpTotal : aDownTotal;
      // libcurl calls this repeatedly even when nothing moved, so only a changed count is passed
      // on.
      if (done != self->lastDone) {
        self->lastDone = done;
        (*self->progress)(done, total);
      }
    }
    return 0;
  }

  // A fresh request on the kept handle: live connection and TLS session stay.
  void prepare(const QByteArray& aUrl) {
    curlcommon::GlobalInit();
    if (!curl) {
      curl = curl_easy_init();
      if (!curl) throw Error(QStringLiteral("FTP client could not be created"));
    }
    // Reset clears the options but keeps the open connection, which is why each request sets the
    // full list below again.
    curl_easy_reset(curl);
    errbuf[0] = '\0';
    replies.clear();
    // These pointed at locals of the previous call, and stay set when that call threw, so they are
    // cleared before a new request starts.
    toFile = nullptr;
    toMemory = nullptr;
    fromFile = nullptr;
    progress = nullptr;
    abort = nullptr;
    uploading = false;
    lastDone = -1;
    user = s.user.toUtf8();
    password = s.password.toUtf8();

    set(CURLOPT_URL, aUrl.constData());
    set(CURLOPT_PROTOCOLS_STR, "ftp");
    set(CURLOPT_ERRORBUFFER, errbuf);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERNAME, user.constData());
    set(CURLOPT_PASSWORD, password.constData());
    set(CURLOPT_CONNECTTIMEOUT_MS, long(s.connectTimeoutMs > 0 ? s.connectTimeoutMs : 0));
    // libcurl wants whole seconds here, so milliseconds are rounded up: 1500 gives 2, and 1 gives
    // 1 instead of 0, which would not set the limit.
    if (s.responseTimeoutMs > 0) set(CURLOPT_SERVER_RESPONSE_TIMEOUT, long((s.responseTimeoutMs + 999) / 1000));
    if (s.stallTimeoutMs > 0) {
      set(CURLOPT_LOW_SPEED_LIMIT, 1L);
      set(CURLOPT_LOW_SPEED_TIME, long((s.stallTimeoutMs + 999) / 1000));
    }
    set(CURLOPT_FTP_SKIP_PASV_IP, 1L);
    set(CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    set(CURLOPT_XFERINFODATA, this);
    // CURLUSESSL_ALL makes the request fail when the server refuses TLS, on the control or the
    // data connection, instead of going on in plain text.
    if (s.tls == FtpTlsMode::Explicit) {
      set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
      set(CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
      set(CURLOPT_SSL_VERIFYPEER, 1L);
      set(CURLOPT_SSL_VERIFYHOST, 2L);
      // TLS 1.2: with 1.3 this libcurl closes an upload's data connection before the server
      // has read it all (the session tickets it never reads turn the close into a reset).
      set(CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_2));
      if (!s.caFile.isEmpty()) set(CURLOPT_CAINFO, QFile::encodeName(s.caFile).constData());
    } else {
      set(CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    }
  }

  // Searches backwards for a line with a three-digit code, passing over the free text inside
  // multi-line replies: after "211-Features:" and "MDTM" the result is "211-Features:".
  QString lastReply() const {
    static const QRegularExpression status(QStringLiteral("^\\d{3}[ -]"));
    for (auto it = replies.crbegin(); it != replies.crend(); ++it)
      if (status.match(*it).hasMatch()) return *it;
    return {};
  }

  QString scrub(QString aText) const {
    if (s.password.size() >= 3) aText.replace(s.password, QStringLiteral("***"));
    return aText;
  }

  // aQuote is sent after login and before the folder change, aPostQuote after the transfer part,
  // when the folder of the URL is current. That is why rename(), remove() and makeDir() can use
  // bare names in their commands.
  void run(const QString& aWhat, const QList<QByteArray>& aPostQuote = {}, const QList<QByteArray>& aQuote = {}) {
    Slist post = makeSlist(aPostQuote);
    Slist pre = makeSlist(aQuote);
    if (post) set(CURLOPT_POSTQUOTE, post.get());
    if (pre) set(CURLOPT_QUOTE, pre.get());
    const CURLcode rc = curl_easy_perform(curl);
    // The lists die here: make sure the handle no longer points at them.
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    if (rc != CURLE_OK) {
      QString text = QString::fromUtf8(errbuf).trimmed();
      if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(rc));
      QString message = QStringLiteral("FTP %1 failed: %2").arg(aWhat, text);
      const QString reply = lastReply();
      if (!reply.isEmpty() && !text.contains(reply)) message += QStringLiteral(" (server reply: %1)").arg(reply);
      throw Error(scrub(message));
    }
    connected = true;
  }
};

// --- FtpClient ----------------------------------------------------------------------------

FtpClient::FtpClient(FtpSettings aSettings) : d(std::make_unique<Impl>()) { d->s = std::move(aSettings); }

// Defaulted here, where Impl is complete; in the header unique_ptr could not delete it.
FtpClient::~FtpClient() = default;

const FtpSettings& FtpClient::settings() const { return d->s; }

// Takes effect with the next request, because prepare() reads the settings anew each time.
void FtpClient::setStallTimeoutMs(int aMs) { d->s.stallTimeoutMs = aMs; }

bool FtpClient::tlsAvailable() {
  curlcommon::GlobalInit();
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info && (info->features & CURL_VERSION_SSL) != 0;
}

void FtpClient::connect() {
  d->prepare(d->base() + '/');
  d->set(CURLOPT_NOBODY, 1L);
  // "*": a server without FEAT is no failure.
  d->run(QStringLiteral("login"), {}, {QByteArrayLiteral("*FEAT")});
  // The replies also hold the login lines, so features count only between "211-" and the closing
  // "211": "211-Features:", "MLST type*;size*;", "211 End" sets mlst.
  bool inFeat = false;
  bool mlst = false;
  for (const QString& line : std::as_const(d->replies)) {
    if (line.startsWith(QLatin1String("211-"))) {
      inFeat = true;
      continue;
    }
    if (inFeat && line.startsWith(QLatin1String("211"))) break;
    if (inFeat) {
      const QString feature = line.trimmed().toUpper();
      if (feature.startsWith(QLatin1String("MLST")) || feature.startsWith(QLatin1String("MLSD"))) mlst = true;
    }
  }
  // Storing false matters as well: it stops offersMlsd() from asking again on each listing.
  d->mlsd = mlst;
}

bool FtpClient::connected() const { return d->connected; }

void FtpClient::disconnect() { d->close(); }

void FtpClient::checkDir(const QString& aDir) {
  d->prepare(d->dirUrl(aDir));
  d->set(CURLOPT_NOBODY, 1L);
  d->run(QStringLiteral("change to folder \"%1\"").arg(aDir));
}

bool FtpClient::offersMlsd() {
  if (!d->mlsd) connect();
  return d->mlsd.value_or(false);
}

QList<FtpEntry> FtpClient::list(const QString& aDir, bool aAllowMlsd) {
  // This may run connect(), which resets the handle, so it has to come before prepare() and the
  // options of the listing.
  const bool useMlsd = aAllowMlsd && offersMlsd();
  QByteArray body;
  d->prepare(d->dirUrl(aDir));
  if (useMlsd) d->set(CURLOPT_CUSTOMREQUEST, "MLSD");
  d->toMemory = &body;
  d->run(QStringLiteral("listing of \"%1\"").arg(aDir));
  d->toMemory = nullptr;

  QList<FtpEntry> entries;
  const QDate today = QDateTime::currentDateTimeUtc().date();
  for (QString line : QString::fromUtf8(body).split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    std::optional<FtpEntry> entry = useMlsd ? parseMlsdLine(line) : parseListLine(line, today);
    if (entry) entries << *entry;
  }
  return entries;
}

QDateTime FtpClient::modificationTime(const QString& aDir, const QString& aName) {
  d->prepare(d->fileUrl(aDir, aName));
  d->set(CURLOPT_NOBODY, 1L);
  d->set(CURLOPT_FILETIME, 1L);
  d->run(QStringLiteral("MDTM of \"%1\"").arg(aName));
  curl_off_t time = -1;
  if (curl_easy_getinfo(d->curl, CURLINFO_FILETIME_T, &time) != CURLE_OK || time < 0) return {};
  return QDateTime::fromSecsSinceEpoch(qint64(time), QTimeZone::utc());
}

qint64 FtpClient::size(const QString& aDir, const QString& aName) {
  d->prepare(d->fileUrl(aDir, aName));
  d->set(CURLOPT_NOBODY, 1L);
  d->run(QStringLiteral("SIZE of \"%1\"").arg(aName));
  curl_off_t length = -1;
  if (curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
  return length < 0 ? -1 : qint64(length);
}

void FtpClient::download(const QString& aDir, const QString& aName, const QString& aLocalFile,
                         const FtpProgress& aProgress, const FtpAbort& aAbort) {
  const QByteArray url = d->fileUrl(aDir, aName);
  QSaveFile file(aLocalFile);
  // Without this, QSaveFile could write straight into the target when no temporary file can be
  // created, and a failed download would destroy the old file.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(aLocalFile, file.errorString()));
  d->prepare(url);
  // Progress calls are off by default in libcurl; without this neither aProgress nor aAbort would
  // be consulted.
  d->set(CURLOPT_NOPROGRESS, 0L);
  d->toFile = &file;
  d->progress = &aProgress;
  d->abort = &aAbort;
  try {
    d->run(QStringLiteral("download of \"%1\"").arg(aName));
  } catch (...) {
    d->toFile = nullptr;
    file.cancelWriting();  // the temporary file goes with the QSaveFile
    throw;
  }
  d->toFile = nullptr;
  if (!file.commit()) throw Error(QStringLiteral("Cannot save \"%1\": %2").arg(aLocalFile, file.errorString()));
}

QByteArray FtpClient::downloadToMemory(const QString& aDir, const QString& aName, const FtpProgress& aProgress,
                                       const FtpAbort& aAbort) {
  QByteArray data;
  d->prepare(d->fileUrl(aDir, aName));
  d->set(CURLOPT_NOPROGRESS, 0L);
  d->toMemory = &data;
  d->progress = &aProgress;
  d->abort = &aAbort;
  d->run(QStringLiteral("download of \"%1\"").arg(aName));
  d->toMemory = nullptr;
  return data;
}

void FtpClient::upload(const QString& aLocalFile, const QString& aDir, const QString& aName,
                       const FtpProgress& aProgress, const FtpAbort& aAbort) {
  const QByteArray url = d->fileUrl(aDir, aName);
  QFile file(aLocalFile);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot read \"%1\": %2").arg(aLocalFile, file.errorString()));
  d->prepare(url);
  d->set(CURLOPT_UPLOAD, 1L);
  d->set(CURLOPT_READFUNCTION, &Impl::onRead);
  d->set(CURLOPT_READDATA, d.get());
  d->set(CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
  d->set(CURLOPT_NOPROGRESS, 0L);
  d->fromFile = &file;
  d->uploading = true;
  d->progress = &aProgress;
  d->abort = &aAbort;
  d->run(QStringLiteral("upload of \"%1\"").arg(aName));
  d->fromFile = nullptr;
}

void FtpClient::rename(const QString& aDir, const QString& aOldName, const QString& aNewName) {
  checkName(aOldName);
  checkName(aNewName);
  d->prepare(d->dirUrl(aDir));
  d->set(CURLOPT_NOBODY, 1L);
  // The two commands go out in list order, and a refused RNFR ends the request before RNTO is
  // sent.
  d->run(QStringLiteral("rename of \"%1\" to \"%2\"").arg(aOldName, aNewName),
         {"RNFR " + aOldName.toUtf8(), "RNTO " + aNewName.toUtf8()});
}

void FtpClient::remove(const QString& aDir, const QString& aName) {
  checkName(aName);
  d->prepare(d->dirUrl(aDir));
  d->set(CURLOPT_NOBODY, 1L);
  d->run(QStringLiteral("delete of \"%1\"").arg(aName), {"DELE " + aName.toUtf8()});
}

void FtpClient::makeDir(const QString& aDir, const QString& aName) {
  checkName(aName);
  d->prepare(d->dirUrl(aDir));
  d->set(CURLOPT_NOBODY, 1L);
  d->run(QStringLiteral("creation of folder \"%1\"").arg(aName), {"MKD " + aName.toUtf8()});
}

// --- Listing parsers ----------------------------------------------------------------------

std::optional<FtpEntry> FtpClient::parseListLine(const QString& aLine, const QDate& aToday) {
  // Groups: type, size, month, day, time or year, name. Owner and group are matched loosely, so
  // the size is the number right before the month, and one blank before the name is consumed so
  // that further ones stay part of it.
  static const QRegularExpression unixLine(QStringLiteral(
      "^([-dlbcpsD])[rwxsStTlL-]{9}\\S*\\s+\\d+\\s+(?:.+?)\\s+(\\d+)\\s+([A-Za-z]{3})\\s+(\\d{1,2})\\s+"
      "(\\d{1,2}:\\d{2}(?::\\d{2})?|\\d{4})\\s(.+)$"));
  static const QRegularExpression dosLine(QStringLiteral(
      "^(\\d{2})-(\\d{2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})\\s*([AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.+)$"));

  FtpEntry entry;
  entry.raw = aLine;
  QString line = aLine;
  while (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n'))) line.chop(1);

  if (const auto m = unixLine.match(line); m.hasMatch()) {
    const QChar type = m.captured(1).at(0);
    entry.kind = type == QLatin1Char('-') ? FtpEntry::File
                 : (type == QLatin1Char('d') || type == QLatin1Char('D')) ? FtpEntry::Dir
                 : type == QLatin1Char('l')                                ? FtpEntry::Link
                                                                           : FtpEntry::Other;
    entry.size = m.captured(2).toLongLong();
    const int month = monthNumber(m.captured(3));
    const int day = m.captured(4).toInt();
    const QString when = m.captured(5);
    QString name = m.captured(6);
    if (entry.kind == FtpEntry::Link) {
      // A link is listed as "name -> target"; only the part before the arrow is the name.
      const qsizetype arrow = name.indexOf(QLatin1String(" -> "));
      if (arrow > 0) name.truncate(arrow);
    }
    entry.name = name;
    if (month > 0 && when.contains(QLatin1Char(':'))) {
      // No year: the most recent such date not after tomorrow.
      QDate date(aToday.year(), month, day);
      // With today at March 10, a line reading "Dec 31" lies in the future for this year and moves
      // to last year. The extra day leaves room for servers whose local date is ahead of UTC.
      if (date.isValid() && date > aToday.addDays(1)) date = QDate(aToday.year() - 1, month, day);
      const QStringList hm = when.split(QLatin1Char(':'));
      const QTime time(hm.at(0).toInt(), hm.at(1).toInt(), hm.size() > 2 ? hm.at(2).toInt() : 0);
      if (date.isValid() && time.isValid()) entry.modified = QDateTime(date, time, QTimeZone::utc());
    } else if (month > 0) {
      const QDate date(when.toInt(), month, day);
      if (date.isValid()) entry.modified = QDateTime(date, QTime(0, 0), QTimeZone::utc());
    }
  } else if (const auto dm = dosLine.match(line); dm.hasMatch()) {
    int year = dm.captured(3).toInt();
    // Two-digit years split at 70: 69 becomes 2069 and 70 becomes 1970.
    if (dm.captured(3).size() == 2) year += year < 70 ? 2000 : 1900;
    int hour = dm.captured(4).toInt();
    const QString ampm = dm.captured(6).toUpper();
    // 12 PM stays 12 and 12 AM becomes 0; a 24-hour time has no suffix and passes unchanged.
    if (ampm == QLatin1String("PM") && hour < 12) hour += 12;
    if (ampm == QLatin1String("AM") && hour == 12) hour = 0;
    const QDate date(year, dm.captured(1).toInt(), dm.captured(2).toInt());
    const QTime time(hour, dm.captured(5).toInt());
    if (date.isValid() && time.isValid()) entry.modified = QDateTime(date, time, QTimeZone::utc());
    if (dm.captured(7) == QLatin1String("<DIR>")) {
      entry.kind = FtpEntry::Dir;
    } else {
      entry.kind = FtpEntry::File;
      entry.size = dm.captured(7).toLongLong();
    }
    entry.name = dm.captured(8);
  } else {
    return std::nullopt;
  }
  if (entry.name.isEmpty() || entry.name == QLatin1String(".") || entry.name == QLatin1String("..")) return std::nullopt;
  return entry;
}

std::optional<FtpEntry> FtpClient::parseMlsdLine(const QString& aLine) {
  QString line = aLine;
  while (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n'))) line.chop(1);
  // The first blank ends the facts, so "type=file;size=12; a b.txt" gives the name "a b.txt" with
  // its inner blank.
  const qsizetype space = line.indexOf(QLatin1Char(' '));
  if (space < 0) return std::nullopt;
  FtpEntry entry;
  entry.raw = aLine;
  entry.name = line.mid(space + 1);
  if (entry.name.isEmpty() || entry.name == QLatin1String(".") || entry.name == QLatin1String("..")) return std::nullopt;
  for (const QString& fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = fact.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = fact.left(eq).toLower();
    const QString value = fact.mid(eq + 1);
    if (key == QLatin1String("type")) {
      const QString type = value.toLower();
      // "cdir" and "pdir" stand for the listed folder and its parent, which are no entries of
      // their own. Links have no standard type, so a value that contains "link", such as
      // "os.unix=slink:/x", is accepted.
      if (type == QLatin1String("file")) entry.kind = FtpEntry::File;
      else if (type == QLatin1String("dir")) entry.kind = FtpEntry::Dir;
      else if (type == QLatin1String("cdir") || type == QLatin1String("pdir")) return std::nullopt;
      else if (type.contains(QLatin1String("link"))) entry.kind = FtpEntry::Link;
      else entry.kind = FtpEntry::Other;
    } else if (key == QLatin1String("size") || key == QLatin1String("sizd")) {
      bool ok = false;
      const qint64 size = value.toLongLong(&ok);
      if (ok) entry.size = size;
    } else if (key == QLatin1String("modify")) {
      // The value is yyyyMMddHHmmss in UTC, perhaps with a fraction, which the two cuts of 8 and 6
      // characters leave out.
      const QDate date = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
      const QTime time = QTime::fromString(value.mid(8, 6), QStringLiteral("HHmmss"));
      if (date.isValid() && time.isValid()) entry.modified = QDateTime(date, time, QTimeZone::utc());
    }
  }
  return entry;
}

}  // namespace platform
