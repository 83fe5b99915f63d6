/*
 * Performs one HTTP request per HttpSend() call on a new libcurl handle and blocks until the
 * answer is complete. A Transfer on the stack ties the callbacks together: HeaderCallback()
 * records the status first, and WriteCallback() uses it to send a 2xx body to the caller's device
 * or file, if one is given, and other bodies to memory. The target file is written as a temporary
 * one and put in place only after the whole transfer has succeeded. Setup and transport failures
 * throw Error, while an HTTP error status is returned as a normal response with its body.
 */
#include "platform/Http.h"

#include "platform/Curl.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// State shared with the libcurl callbacks of one transfer.
struct Transfer {
  const HttpRequest* request = nullptr;
  HttpResponse response;
  bool statusSeen = false;

  // Upload source.
  QFile bodyFile;
  // Read position in the in-memory body; a body file keeps its own position.
  qint64 bodyOffset = 0;

  // Download sink of a 2xx answer.
  std::unique_ptr<QSaveFile> saveFile;
  // Reason for an aborted write, which libcurl knows only as a generic write error; HttpSend()
  // adds it to the exception text.
  QString sinkError;

  // Depends on the status line, which arrives before the body. Error answers stay in memory, so
  // the caller can read them and an existing target file is not touched.
  bool SuccessSink() const {
    return response.status >= 200 && response.status < 300 &&
           (request->responseDevice || !request->responseFile.isEmpty());
  }
};

QByteArray Trimmed(const QByteArray& a) { return a.trimmed(); }

size_t HeaderCallback(char* aData, size_t aSize, size_t aCount, void* aUser) {
  auto* t = static_cast<Transfer*>(aUser);
  const size_t n = aSize * aCount;
  QByteArray line(aData, static_cast<qsizetype>(n));
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  if (line.startsWith("HTTP/")) {
    // A new status line (100 Continue, redirects): the headers that follow belong to it.
    t->response.headers.clear();
    t->response.body.clear();
    t->response.statusText.clear();
    const QList<QByteArray> parts = line.split(' ');
    // "HTTP/1.1 404 Not Found" gives status 404, and the text after the second blank, at index 12,
    // gives "Not Found". HTTP/2 sends no phrase, so the text stays empty here.
    t->response.status = parts.size() > 1 ? parts[1].toInt() : 0;
    const qsizetype reason = line.indexOf(' ', line.indexOf(' ') + 1);
    if (reason > 0) t->response.statusText = QString::fromLatin1(line.mid(reason + 1)).trimmed();
    t->statusSeen = true;
  } else if (!line.isEmpty()) {
    // Only the first colon splits the line, so values may contain more of them. Repeated headers
    // are kept as separate entries in the order received.
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) t->response.headers.emplace_back(Trimmed(line.left(colon)), Trimmed(line.mid(colon + 1)));
  }
  return n;
}

size_t WriteCallback(char* aData, size_t aSize, size_t aCount, void* aUser) {
  auto* t = static_cast<Transfer*>(aUser);
  const size_t n = aSize * aCount;
  if (!t->SuccessSink()) {
    t->response.body.append(aData, static_cast<qsizetype>(n));
    return n;
  }
  QIODevice* device = t->request->responseDevice;
  if (!device) {
    // Created with the first 2xx data, so a refused request makes no file; HttpSend() handles an
    // answer without a body.
    if (!t->saveFile) {
      t->saveFile = std::make_unique<QSaveFile>(t->request->responseFile);
      t->saveFile->setDirectWriteFallback(false);
      if (!t->saveFile->open(QIODevice::WriteOnly)) {
        t->sinkError = QStringLiteral("Cannot create file '%1': %2").arg(t->request->responseFile, t->saveFile->errorString());
        return 0;
      }
    }
    device = t->saveFile.get();
  }
  const qint64 written = device->write(aData, static_cast<qint64>(n));
  if (written != static_cast<qint64>(n)) {
    t->sinkError = QStringLiteral("Cannot write the answer: %1").arg(device->errorString());
    return 0;
  }
  return n;
}

size_t ReadCallback(char* aBuffer, size_t aSize, size_t aCount, void* aUser) {
  auto* t = static_cast<Transfer*>(aUser);
  const qint64 room = static_cast<qint64>(aSize * aCount);
  if (!t->request->bodyFile.isEmpty()) {
    const qint64 got = t->bodyFile.read(aBuffer, room);
    // A read error must not return 0, which libcurl would take as the end of the body.
    if (got < 0) return CURL_READFUNC_ABORT;
    return static_cast<size_t>(got);
  }
  const QByteArray& body = t->request->body;
  const qint64 left = body.size() - t->bodyOffset;
  const qint64 take = std::min(left, room);
  if (take > 0) {
    memcpy(aBuffer, body.constData() + t->bodyOffset, static_cast<size_t>(take));
    t->bodyOffset += take;
  }
  return static_cast<size_t>(take);
}

// libcurl calls this to rewind the body when it has to send it again, for example on a redirect or
// after a reused connection turned out closed.
int SeekCallback(void* aUser, curl_off_t aOffset, int aOrigin) {
  auto* t = static_cast<Transfer*>(aUser);
  if (aOrigin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  if (!t->request->bodyFile.isEmpty()) return t->bodyFile.seek(aOffset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
  if (aOffset < 0 || aOffset > t->request->body.size()) return CURL_SEEKFUNC_FAIL;
  t->bodyOffset = aOffset;
  return CURL_SEEKFUNC_OK;
}

int ProgressCallback(void* aUser, curl_off_t aDownTotal, curl_off_t aDownNow, curl_off_t aUpTotal, curl_off_t aUpNow) {
  auto* t = static_cast<Transfer*>(aUser);
  // The caller's function returns true to go on; false becomes 1, which aborts the transfer.
  if (t->request->progress && !t->request->progress(aDownTotal, aDownNow, aUpTotal, aUpNow)) return 1;
  return 0;
}

bool HasHeader(const HttpHeaders& aHeaders, const QByteArray& aName) {
  for (const auto& [name, value] : aHeaders)
    if (name.compare(aName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void Check(CURLcode aCode) {
  if (aCode != CURLE_OK) throw Error(QStringLiteral("HTTP client setup failed: %1").arg(QString::fromUtf8(curl_easy_strerror(aCode))));
}

}  // namespace

// Returns the first match, ignoring case. A missing header and an empty one look the same here;
// hasHeader() tells them apart.
QByteArray HttpResponse::header(const QByteArray& aName) const {
  for (const auto& [name, value] : headers)
    if (name.compare(aName, Qt::CaseInsensitive) == 0) return value;
  return {};
}

bool HttpResponse::hasHeader(const QByteArray& aName) const { return HasHeader(headers, aName); }

// Fallback for answers without a phrase of their own; an unlisted status gives an empty string.
QString HttpReasonPhrase(int aStatus) {
  switch (aStatus) {
    case 100: return QStringLiteral("Continue");
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 204: return QStringLiteral("No Content");
    case 206: return QStringLiteral("Partial Content");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 304: return QStringLiteral("Not Modified");
    case 307: return QStringLiteral("Temporary Redirect");
    case 308: return QStringLiteral("Permanent Redirect");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 409: return QStringLiteral("Conflict");
    case 411: return QStringLiteral("Length Required");
    case 412: return QStringLiteral("Precondition Failed");
    case 416: return QStringLiteral("Range Not Satisfiable");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    default: return {};
  }
}

HttpResponse HttpSend(const HttpRequest& aRequest) {
  curlcommon::GlobalInit();
  const QString lower = aRequest.url.trimmed().toLower();
  const bool https = lower.startsWith(QLatin1String("https://"));
  const bool http = lower.startsWith(QLatin1String("http://"));
  if (!https && !(http && aRequest.allowHttp)) {
    // Never echo the URL: its query may carry credentials.
    throw Error(http ? QStringLiteral("Plain http is not allowed for this request; use https")
                     : QStringLiteral("Unsupported URL scheme; use https"));
  }

  curlcommon::Easy curl(curl_easy_init());
  if (!curl) throw Error(QStringLiteral("HTTP client could not be created"));
  CURL* c = curl.get();

  Transfer t;
  t.request = &aRequest;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  const QByteArray url = aRequest.url.trimmed().toUtf8();
  // Upper case here lets the comparisons below work for a method given as "put".
  const QByteArray method = aRequest.method.toUpper();
  const QByteArray caFile = QFile::encodeName(aRequest.caFile);
  const char* protocols = aRequest.allowHttp ? "http,https" : "https";

  Check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer));
  Check(curl_easy_setopt(c, CURLOPT_URL, url.constData()));
  Check(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols));
  // Redirects may lead only to https, even when the first URL was allowed to be plain http.
  Check(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  Check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  Check(curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
  Check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  Check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!aRequest.caFile.isEmpty()) {
    // Checked up front for a clear message, rather than a TLS failure during the transfer.
    if (!QFileInfo::exists(aRequest.caFile))
      throw Error(QStringLiteral("CA file '%1' does not exist").arg(aRequest.caFile));
    Check(curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData()));
  }
  Check(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, aRequest.followRedirects ? 1L : 0L));
  Check(curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L));
  // Keeps "/../" and "/./" in the path, which libcurl would otherwise resolve before sending.
  if (aRequest.pathAsIs) Check(curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L));
  Check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(aRequest.connectTimeoutMs)));
  if (aRequest.timeoutMs > 0) Check(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(aRequest.timeoutMs)));
  // Fails a transfer that stays below 1 byte per second for this long, so a large but moving one
  // is not cut off.
  if (aRequest.lowSpeedSeconds > 0) {
    Check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L));
    Check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(aRequest.lowSpeedSeconds)));
  }
  Check(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, HeaderCallback));
  Check(curl_easy_setopt(c, CURLOPT_HEADERDATA, &t));
  Check(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteCallback));
  Check(curl_easy_setopt(c, CURLOPT_WRITEDATA, &t));
  if (aRequest.progress) {
    Check(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, ProgressCallback));
    Check(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t));
    Check(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L));
  }

  // Body.
  qint64 bodySize = -1;
  // A bodySize of -1 means no body at all, 0 an empty one that is still announced, as PUT and POST
  // need. A body file takes precedence over the in-memory body.
  if (!aRequest.bodyFile.isEmpty()) {
    t.bodyFile.setFileName(aRequest.bodyFile);
    if (!t.bodyFile.open(QIODevice::ReadOnly))
      throw Error(QStringLiteral("Cannot open file '%1': %2").arg(aRequest.bodyFile, t.bodyFile.errorString()));
    bodySize = t.bodyFile.size();
  } else if (!aRequest.body.isEmpty() || method == "PUT" || method == "POST") {
    bodySize = aRequest.body.size();
  }

  HttpHeaders headers = aRequest.headers;
  if (method == "HEAD") {
    Check(curl_easy_setopt(c, CURLOPT_NOBODY, 1L));
  } else if (bodySize >= 0) {
    Check(curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadCallback));
    Check(curl_easy_setopt(c, CURLOPT_READDATA, &t));
    Check(curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, SeekCallback));
    Check(curl_easy_setopt(c, CURLOPT_SEEKDATA, &t));
    // PUT uses libcurl's upload mode; other methods with a body use POST mode with the method name
    // replaced, so a PATCH sends its body the same way as a POST.
    if (method == "PUT") {
      Check(curl_easy_setopt(c, CURLOPT_UPLOAD, 1L));
      Check(curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bodySize)));
    } else {
      Check(curl_easy_setopt(c, CURLOPT_POST, 1L));
      Check(curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodySize)));
      if (method != "POST") Check(curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData()));
      // libcurl would add a form content type of its own.
      if (!HasHeader(headers, "Content-Type")) headers.emplace_back("Content-Type", QByteArray());
    }
    // For larger bodies libcurl would add "Expect: 100-continue" and wait for the server before
    // sending; the empty value removes it.
    if (!HasHeader(headers, "Expect")) headers.emplace_back("Expect", QByteArray());
  } else if (method != "GET") {
    Check(curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData()));
  }

  // An empty value has two meanings, told apart by the caller's own list: the Content-Type added
  // above becomes "Content-Type:" and is dropped, while an empty X-Test from the caller becomes
  // "X-Test;" and is sent. libcurl does not copy the list, so it must live until the request is
  // done.
  curlcommon::Slist headerList;
  for (const auto& [name, value] : headers) {
    // "Name:" removes a header libcurl would add; "Name;" sends it with an empty value.
    const QByteArray line = value.isEmpty()
                                ? name + (HasHeader(aRequest.headers, name) ? ";" : ":")
                                : name + ": " + value;
    curlcommon::Append(headerList, line, QStringLiteral("HTTP client out of memory"));
  }
  if (headerList) Check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get()));

  const CURLcode code = curl_easy_perform(c);
  // Reached for transport failures and aborted callbacks, not for statuses such as 404.
  if (code != CURLE_OK) {
    if (t.saveFile) t.saveFile->cancelWriting();
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = QString::fromUtf8(errorBuffer).trimmed();
    if (!detail.isEmpty() && detail != text) text += QStringLiteral(": ") + detail;
    if (!t.sinkError.isEmpty()) text += QStringLiteral(" (") + t.sinkError + QLatin1Char(')');
    throw Error(text);
  }

  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = static_cast<int>(status);
  if (t.response.statusText.isEmpty()) t.response.statusText = HttpReasonPhrase(t.response.status);

  // A success without data still has to leave an empty file, replacing an older one. HEAD is left
  // out, as its answer has no body and must not truncate the target.
  if (t.response.ok() && !aRequest.responseDevice && !aRequest.responseFile.isEmpty() && method != "HEAD") {
    if (!t.saveFile) {  // an empty object: no write callback ran
      t.saveFile = std::make_unique<QSaveFile>(aRequest.responseFile);
      t.saveFile->setDirectWriteFallback(false);
      if (!t.saveFile->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file '%1': %2").arg(aRequest.responseFile, t.saveFile->errorString()));
    }
    if (!t.saveFile->commit())
      throw Error(QStringLiteral("Cannot save file '%1': %2").arg(aRequest.responseFile, t.saveFile->errorString()));
  } else if (t.saveFile) {
    t.saveFile->cancelWriting();
  }
  // Without std::move the member would be copied, body included, because only whole locals are
  // moved implicitly.
  return std::move(t.response);
}

}  // namespace platform
