#pragma once
// Small HTTP(S) client on libcurl, shared by every family (object storage, web APIs, the
// public-IP page). One call, one request, on the caller's thread.
//
// Safety: https only unless the request allows plain http explicitly; TLS 1.2 or higher with
// certificate and host-name checks always on (an optional CA file replaces the system store);
// redirects are not followed unless asked for, and never leave https. Nothing is logged: no
// header (Authorization included) and no body ever reaches a log from here.
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QIODevice;

namespace platform {

using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// Bytes of the transfer so far; return false to abort it (the call then raises).
using HttpProgress = std::function<bool(qint64 aDownTotal, qint64 aDownNow, qint64 aUpTotal, qint64 aUpNow)>;

struct HttpRequest {
  QByteArray method = "GET";  // GET, HEAD, PUT, POST, DELETE, ...
  QString url;
  HttpHeaders headers;        // sent in order; a header with an empty value is sent empty

  // Body: the file's bytes when bodyFile is given, else body (none when empty and no file).
  QByteArray body;
  QString bodyFile;

  // Where a successful (2xx) body goes. Neither set: HttpResponse::body. responseFile is written
  // under a temporary name and renamed over the target only after a complete 2xx answer; after
  // any failure the target is left as it was. A non-2xx body always goes to HttpResponse::body.
  QIODevice* responseDevice = nullptr;  // open for writing; not owned
  QString responseFile;

  QString caFile;                 // PEM bundle of trusted CAs; empty: the system store
  bool allowHttp = false;         // permit a plain http:// URL (test endpoints only)
  bool followRedirects = false;   // at most 5, https to https only
  bool pathAsIs = false;          // send "/./" and "/../" in the path unchanged (object keys)
  int connectTimeoutMs = 30000;
  qint64 timeoutMs = 0;           // whole transfer; 0: no limit
  int lowSpeedSeconds = 120;      // abort when under 1 byte/s for this long; 0: off
  HttpProgress progress;
};

struct HttpResponse {
  int status = 0;
  QString statusText;     // reason phrase of the status line (a standard one for HTTP/2)
  HttpHeaders headers;    // of the final answer, in order, names as sent by the server
  QByteArray body;

  bool ok() const { return status >= 200 && status < 300; }
  // First header of that name (case-insensitive); empty when absent.
  QByteArray header(const QByteArray& aName) const;
  bool hasHeader(const QByteArray& aName) const;
};

// Sends the request and returns the answer, whatever its status. Transport failures (bad URL,
// refused scheme, name resolution, connection, TLS, time-out, abort, local file errors) raise
// platform::Error with libcurl's text.
HttpResponse HttpSend(const HttpRequest& aRequest);

// Standard reason phrase of a status code ("Not Found"); empty for unknown codes.
QString HttpReasonPhrase(int aStatus);

}  // namespace platform
