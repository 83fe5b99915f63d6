/*
 * Signs HTTP requests with AWS Signature Version 4, uses them for bucket and object calls on S3
 * storage, and maps object keys to local file paths. Each client call runs Prepare, where Address
 * picks host and path and SignRequest sets the URL and headers, and then Send, which passes the
 * request to HttpSend. The signature covers the method, path, query, chosen headers and payload
 * hash, so none of these may change after Prepare. Answers with an error status are returned to
 * the caller, while refused input, transport failures and malformed lists raise Error.
 */
#include "platform/S3.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>

namespace platform::s3 {

// --- Signature Version 4 ---------------------------------------------------------------------

QByteArray UriEncode(const QByteArray& aBytes, bool aKeepSlash) {
  // Signing requires upper-case hex and escapes all bytes but unreserved ones, so a space becomes
  // %20, not "+", and "é" in UTF-8 becomes %C3%A9. Each byte yields at most three characters,
  // hence the reserve.
  static const char* hex = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(aBytes.size() * 3);
  for (const char ch : aBytes) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside the hex table.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || (aKeepSlash && c == '/')) {
      out.append(static_cast<char>(c));
    } else {
      out.append('%');
      out.append(hex[c >> 4]);
      out.append(hex[c & 0x0F]);
    }
  }
  return out;
}

// The hex must be lower case, as it goes into signed text that the server rebuilds byte for byte.
QByteArray Sha256Hex(const QByteArray& aData) {
  return QCryptographicHash::hash(aData, QCryptographicHash::Sha256).toHex();
}

// Qt takes the data first and the key second, the reverse of this function. The result is raw
// bytes, not hex, because SigningKey uses each one as the next key.
QByteArray HmacSha256(const QByteArray& aKey, const QByteArray& aData) {
  return QMessageAuthenticationCode::hash(aData, aKey, QCryptographicHash::Sha256);
}

namespace {

// Lower-case name, value trimmed with inner runs of blanks collapsed to one.
std::vector<std::pair<QByteArray, QByteArray>> CanonicalHeaders(const HttpHeaders& aHeaders) {
  std::vector<std::pair<QByteArray, QByteArray>> list;
  for (const auto& [name, value] : aHeaders) {
    const QByteArray n = name.trimmed().toLower();
    const QByteArray v = value.simplified();
    // Repeated names are joined with commas in the order they arrive: "X-A: 1" and "x-a:  2  3"
    // become "x-a" with "1,2 3".
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == n; });
    if (it != list.end()) it->second += "," + v;
    else list.emplace_back(n, v);
  }
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return list;
}

}  // namespace

QByteArray CanonicalQuery(const Params& aQuery) {
  std::vector<std::pair<QByteArray, QByteArray>> encoded;
  encoded.reserve(aQuery.size());
  for (const auto& [name, value] : aQuery) encoded.emplace_back(UriEncode(name), UriEncode(value));
  // Sorting follows encoding because the order is defined on the encoded names, then values. The
  // parameters prefix="a b" and list-type=2 give "list-type=2&prefix=a%20b".
  std::sort(encoded.begin(), encoded.end());
  QByteArray out;
  for (const auto& [name, value] : encoded) {
    if (!out.isEmpty()) out += '&';
    out += name + '=' + value;
  }
  return out;
}

// Uses the same CanonicalHeaders as CanonicalRequest, so the list of names matches the header
// block in content and order.
QByteArray SignedHeaders(const SigV4Input& aInput) {
  QByteArray out;
  for (const auto& [name, value] : CanonicalHeaders(aInput.headers)) {
    if (!out.isEmpty()) out += ';';
    out += name;
  }
  return out;
}

QByteArray CanonicalRequest(const SigV4Input& aInput) {
  QByteArray headers;
  for (const auto& [name, value] : CanonicalHeaders(aInput.headers)) headers += name + ':' + value + '\n';
  // Each header line already ends in a newline, so the extra one makes the blank line that must
  // separate the headers from the list of signed names.
  return aInput.method.toUpper() + '\n' + aInput.canonicalUri + '\n' + CanonicalQuery(aInput.query) + '\n' + headers +
         '\n' + SignedHeaders(aInput) + '\n' + aInput.payloadHash;
}

// amzDate has the form yyyyMMddTHHmmssZ, so its first eight characters are the day.
QByteArray CredentialScope(const SigV4Input& aInput) {
  return aInput.amzDate.left(8) + '/' + aInput.region.toUtf8() + '/' + aInput.service.toUtf8() + "/aws4_request";
}

QByteArray StringToSign(const SigV4Input& aInput) {
  // The scope here must equal the one in the Authorization header, and its day, region and service
  // must be those used for the signing key; all come from the same aInput.
  return "AWS4-HMAC-SHA256\n" + aInput.amzDate + '\n' + CredentialScope(aInput) + '\n' +
         Sha256Hex(CanonicalRequest(aInput));
}

QByteArray SigningKey(const QString& aSecretKey, const QByteArray& aDate, const QString& aRegion,
                      const QString& aService) {
  // Each HMAC is the key of the next, so the order day, region, service, fixed suffix cannot
  // change. The result depends on no request data and holds for one day, region and service.
  const QByteArray kDate = HmacSha256("AWS4" + aSecretKey.toUtf8(), aDate);
  const QByteArray kRegion = HmacSha256(kDate, aRegion.toUtf8());
  const QByteArray kService = HmacSha256(kRegion, aService.toUtf8());
  return HmacSha256(kService, "aws4_request");
}

QByteArray Signature(const SigV4Input& aInput, const QString& aSecretKey) {
  const QByteArray key = SigningKey(aSecretKey, aInput.amzDate.left(8), aInput.region, aInput.service);
  // Only this last HMAC is turned into hex; the key goes in as raw bytes.
  return HmacSha256(key, StringToSign(aInput)).toHex();
}

QByteArray AuthorizationHeader(const SigV4Input& aInput, const Credentials& aCredentials) {
  return "AWS4-HMAC-SHA256 Credential=" + aCredentials.accessKey.toUtf8() + '/' + CredentialScope(aInput) +
         ", SignedHeaders=" + SignedHeaders(aInput) + ", Signature=" + Signature(aInput, aCredentials.secretKey);
}

// The conversion to UTC comes first because the text claims it with its "Z"; a local time would be
// off by the zone offset. T and Z are quoted to be literal.
QByteArray AmzDate(const QDateTime& aUtc) {
  return aUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

void SignRequest(HttpRequest& aRequest, const QString& aBase, const QByteArray& aEncodedPath, const Params& aQuery,
                 const Credentials& aCredentials, const QString& aRegion, const QDateTime& aUtc,
                 const QString& aService, const QByteArray& aPayloadHash) {
  // The path brings its own leading slash, so a trailing one here would be doubled in the URL and
  // no longer match the signed path.
  QString base = aBase;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  const qsizetype schemeEnd = base.indexOf(QLatin1String("://"));
  QString authority = schemeEnd >= 0 ? base.mid(schemeEnd + 3) : base;
  const QString scheme = schemeEnd >= 0 ? base.left(schemeEnd).toLower() : QStringLiteral("https");
  // The default port is not part of the Host header libcurl would send.
  if ((scheme == QLatin1String("https") && authority.endsWith(QLatin1String(":443"))) ||
      (scheme == QLatin1String("http") && authority.endsWith(QLatin1String(":80"))))
    authority.chop(authority.size() - authority.lastIndexOf(QLatin1Char(':')));

  // An empty path goes over the wire as "/", so that is what gets signed.
  const QByteArray path = aEncodedPath.isEmpty() ? QByteArray("/") : aEncodedPath;
  const QByteArray query = CanonicalQuery(aQuery);
  // The URL is built from the very path and query strings that are signed. Both are expected to be
  // percent-encoded ASCII already, so Latin-1 loses nothing.
  aRequest.url = base + QString::fromLatin1(path) + (query.isEmpty() ? QString() : QLatin1Char('?') + QString::fromLatin1(query));

  SigV4Input in;
  in.method = aRequest.method.toUpper();
  in.canonicalUri = path;
  in.query = aQuery;
  in.amzDate = AmzDate(aUtc);
  in.region = aRegion;
  in.service = aService;
  // Only body is hashed here, so a request that sends bodyFile needs its hash passed in
  // aPayloadHash.
  in.payloadHash = !aPayloadHash.isEmpty() ? aPayloadHash : Sha256Hex(aRequest.body);

  // Drop any earlier signature headers, then add ours.
  HttpHeaders kept;
  for (const auto& h : aRequest.headers) {
    const QByteArray n = h.first.toLower();
    if (n == "host" || n == "authorization" || n == "x-amz-date" || n == "x-amz-content-sha256") continue;
    kept.push_back(h);
  }
  // Host is set explicitly so that the value sent is the value signed.
  kept.emplace_back("Host", authority.toUtf8());
  kept.emplace_back("X-Amz-Date", in.amzDate);
  kept.emplace_back("X-Amz-Content-Sha256", in.payloadHash);
  for (const auto& [name, value] : kept) {
    const QByteArray n = name.toLower();
    // Headers outside this group are still sent but not signed, so a change to them on the way
    // does not break the signature.
    if (n == "host" || n == "content-type" || n == "content-md5" || n.startsWith("x-amz-")) in.headers.emplace_back(name, value);
  }
  // Added after the signed set is complete, as the signature cannot cover the header that carries
  // it.
  kept.emplace_back("Authorization", AuthorizationHeader(in, aCredentials));
  aRequest.headers = std::move(kept);
}

// --- Responses -------------------------------------------------------------------------------

namespace {

// Returns the text of the first element of that name at any depth. The reader also reports its end
// on a parse error, so a body that is empty or not XML gives an empty string.
QString XmlText(const QByteArray& aXml, const QString& aElement) {
  QXmlStreamReader xml(aXml);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == aElement)
      return xml.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  return {};
}

// Checks the shape only: a bracketed IPv6 address, or four dotted groups of one to three digits
// with no range check.
bool IsIpLiteral(const QString& aHost) {
  static const QRegularExpression v4(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  return aHost.startsWith(QLatin1Char('[')) || v4.match(aHost).hasMatch();
}

QString HostOf(const QString& aAuthority) {
  // An IPv6 address has colons of its own, so the host ends at the bracket and not at the last
  // colon: "[::1]:9000" gives "[::1]".
  if (aAuthority.startsWith(QLatin1Char('['))) return aAuthority.left(aAuthority.indexOf(QLatin1Char(']')) + 1);
  const qsizetype colon = aAuthority.lastIndexOf(QLatin1Char(':'));
  return colon >= 0 ? aAuthority.left(colon) : aAuthority;
}

}  // namespace

// The body is parsed anew on each call. Answers to HEAD carry no body, so both texts stay empty
// for them.
QString Response::errorCode() const { return XmlText(body, QStringLiteral("Code")); }
QString Response::errorMessage() const { return XmlText(body, QStringLiteral("Message")); }

// --- Client ----------------------------------------------------------------------------------

Client::Client(Credentials aCredentials, Config aConfig)
    : fCredentials(std::move(aCredentials)), fConfig(std::move(aConfig)) {
  QString endpoint = fConfig.endpoint.trimmed();
  fScheme = QStringLiteral("https");
  const qsizetype schemeEnd = endpoint.indexOf(QLatin1String("://"));
  if (schemeEnd >= 0) {
    fScheme = endpoint.left(schemeEnd).toLower();
    endpoint = endpoint.mid(schemeEnd + 3);
  }
  while (endpoint.endsWith(QLatin1Char('/'))) endpoint.chop(1);
  fAuthority = endpoint;
}

bool Client::UsesPathStyle(const QString& aBucket) const {
  // A bucket name cannot be put in front of an IP address as a subdomain.
  if (fConfig.pathStyle || IsIpLiteral(HostOf(fAuthority))) return true;
  // Virtual-host names must be DNS labels; dots would also break the certificate's wildcard.
  static const QRegularExpression dnsLabel(QStringLiteral("^[a-z0-9][a-z0-9-]{1,61}[a-z0-9]$"));
  // The pattern allows 3 to 63 characters (1, then 1 to 61, then 1). Names such as "my.bucket" or
  // "Docs" fail it and use path style.
  return !dnsLabel.match(aBucket).hasMatch();
}

// For bucket "docs" and key "a b/c", path style keeps the endpoint's host and gives
// "/docs/a%20b/c"; otherwise the host becomes "docs." plus the authority and the path "/a%20b/c".
// Without a bucket the address is the service root, and the key is ignored.
void Client::Address(const QString& aBucket, const QString& aKey, QString* aBase, QByteArray* aPath) const {
  const QByteArray key = UriEncode(aKey.toUtf8(), true);
  if (aBucket.isEmpty()) {
    *aBase = fScheme + QStringLiteral("://") + fAuthority;
    *aPath = "/";
  } else if (UsesPathStyle(aBucket)) {
    *aBase = fScheme + QStringLiteral("://") + fAuthority;
    *aPath = '/' + UriEncode(aBucket.toUtf8()) + (aKey.isEmpty() ? QByteArray() : '/' + key);
  } else {
    *aBase = fScheme + QStringLiteral("://") + aBucket + QLatin1Char('.') + fAuthority;
    *aPath = '/' + key;
  }
}

// The address carries no signature, so it opens only objects that can be read without credentials.
QString Client::ObjectUrl(const QString& aBucket, const QString& aKey) const {
  QString base;
  QByteArray path;
  Address(aBucket, aKey, &base, &path);
  return base + QString::fromLatin1(path);
}

HttpRequest Client::Prepare(const QByteArray& aMethod, const QString& aBucket, const QString& aKey,
                            const Params& aQuery, HttpHeaders aHeaders, QByteArray aBody) const {
  HttpRequest request;
  request.method = aMethod;
  request.headers = std::move(aHeaders);
  request.body = std::move(aBody);
  request.caFile = fConfig.caFile;
  request.allowHttp = fConfig.allowHttp;
  request.connectTimeoutMs = fConfig.connectTimeoutMs;
  request.pathAsIs = true;  // a key may hold "." and ".." segments; they are part of its name
  QString base;
  QByteArray path;
  Address(aBucket, aKey, &base, &path);
  // The clock is read once per request, so the date header, scope and signing key agree. A
  // configured clock replaces the system time; servers refuse a time too far from their own.
  const QDateTime now = fConfig.clock ? fConfig.clock() : QDateTime::currentDateTimeUtc();
  // Signing comes last because it reads the method, headers and body set above.
  SignRequest(request, base, path, aQuery, fCredentials, fConfig.region, now);
  return request;
}

Response Client::Send(const HttpRequest& aRequest) const {
  // Checked before anything is sent. Plain http needs both the scheme in the endpoint and
  // allowHttp in the configuration.
  if (fScheme != QLatin1String("https") && !(fScheme == QLatin1String("http") && fConfig.allowHttp))
    throw Error(QStringLiteral("Storage endpoint must use https"));
  HttpResponse answer = HttpSend(aRequest);
  Response r;
  r.status = answer.status;
  r.statusText = answer.statusText;
  r.headers = std::move(answer.headers);
  r.body = std::move(answer.body);
  return r;
}

ListBucketsResult Client::ListBuckets() const {
  ListBucketsResult result;
  // Assigns only the Response part of the result; the bucket list stays empty until the XML is
  // read.
  static_cast<Response&>(result) = Send(Prepare("GET", {}, {}, {}, {}, {}));
  if (!result.ok()) return result;
  QXmlStreamReader xml(result.body);
  BucketInfo current;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("Bucket")) current = {};
      else if (xml.name() == QLatin1String("Name")) current.name = xml.readElementText();
      else if (xml.name() == QLatin1String("CreationDate")) current.creationDate = xml.readElementText();
    } else if (xml.isEndElement() && xml.name() == QLatin1String("Bucket")) {
      // Stored at the closing tag, when the name and date have both been read.
      result.buckets.push_back(current);
    }
  }
  // The loop also ends on a parse error, so without this check a cut-off answer would pass for a
  // shorter list.
  if (xml.hasError()) throw Error(QStringLiteral("Invalid bucket list: %1").arg(xml.errorString()));
  return result;
}

ListObjectsResult Client::ListObjects(const QString& aBucket, const QString& aPrefix, const QString& aContinuationToken,
                                      int aMaxKeys) const {
  // Fetches one page per call. The page size is kept within 1 to 1000, so 0 asks for 1 and 5000
  // for 1000.
  Params query{{"list-type", "2"}, {"max-keys", QByteArray::number(std::clamp(aMaxKeys, 1, 1000))}};
  if (!aPrefix.isEmpty()) query.emplace_back("prefix", aPrefix.toUtf8());
  if (!aContinuationToken.isEmpty()) query.emplace_back("continuation-token", aContinuationToken.toUtf8());
  ListObjectsResult result;
  static_cast<Response&>(result) = Send(Prepare("GET", aBucket, {}, query, {}, {}));
  if (!result.ok()) return result;
  QXmlStreamReader xml(result.body);
  ObjectInfo current;
  // Size, key and the other object fields count only inside Contents, while the paging fields are
  // read wherever they occur.
  bool inContents = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto name = xml.name();
      if (name == QLatin1String("Contents")) {
        current = {};
        inContents = true;
      } else if (inContents && name == QLatin1String("Key")) current.key = xml.readElementText();
      else if (inContents && name == QLatin1String("Size")) current.size = xml.readElementText().toLongLong();
      else if (inContents && name == QLatin1String("ETag")) current.etag = xml.readElementText();
      else if (inContents && name == QLatin1String("LastModified")) current.lastModified = xml.readElementText();
      else if (name == QLatin1String("IsTruncated")) result.truncated = xml.readElementText().trimmed().toLower() == QLatin1String("true");
      else if (name == QLatin1String("NextContinuationToken")) result.nextContinuationToken = xml.readElementText();
    } else if (xml.isEndElement() && xml.name() == QLatin1String("Contents")) {
      result.objects.push_back(current);
      inContents = false;
    }
  }
  if (xml.hasError()) throw Error(QStringLiteral("Invalid object list: %1").arg(xml.errorString()));
  // Without a token the caller could not ask for the next page: passing the empty one back would
  // fetch the first page again.
  if (result.truncated && result.nextContinuationToken.isEmpty())
    throw Error(QStringLiteral("Truncated object list without a continuation token"));
  return result;
}

ObjectProperties Client::HeadObject(const QString& aBucket, const QString& aKey) const {
  ObjectProperties result;
  static_cast<Response&>(result) = Send(Prepare("HEAD", aBucket, aKey, {}, {}, {}));
  // The fields are filled whatever the status, so callers must check ok() before using them.
  // Metadata names lose the 11 characters of "x-amz-meta-" and come back in lower case:
  // "X-Amz-Meta-Owner" gives "owner".
  for (const auto& [name, value] : result.headers) {
    const QByteArray n = name.toLower();
    if (n == "content-length") result.contentLength = value.toLongLong();
    else if (n == "content-type") result.contentType = QString::fromUtf8(value);
    else if (n == "etag") result.etag = QString::fromUtf8(value);
    else if (n == "last-modified") result.lastModified = QString::fromUtf8(value);
    else if (n.startsWith("x-amz-meta-"))
      result.metadata.emplace_back(QString::fromUtf8(n.mid(11)), QString::fromUtf8(value));
  }
  return result;
}

Response Client::GetObject(const QString& aBucket, const QString& aKey, QIODevice& aSink,
                           const HttpProgress& aProgress) const {
  HttpRequest request = Prepare("GET", aBucket, aKey, {}, {}, {});
  // Where the answer goes is not part of the signature, so it may be set after Prepare. The sink
  // receives only a 2xx body; an error body stays in the Response, where errorCode() can read it.
  request.responseDevice = &aSink;
  request.progress = aProgress;
  return Send(request);
}

Response Client::GetObjectToFile(const QString& aBucket, const QString& aKey, const QString& aLocalPath,
                                 const HttpProgress& aProgress) const {
  HttpRequest request = Prepare("GET", aBucket, aKey, {}, {}, {});
  // A failed download leaves an existing file at aLocalPath as it was, since HttpSend renames the
  // finished file into place.
  request.responseFile = aLocalPath;
  request.progress = aProgress;
  return Send(request);
}

Response Client::PutObject(const QString& aBucket, const QString& aKey, const QByteArray& aData,
                           const QString& aContentType, const Metadata& aMetadata, Acl aAcl) const {
  HttpHeaders headers;
  if (!aContentType.isEmpty()) headers.emplace_back("Content-Type", aContentType.toUtf8());
  // These x-amz- headers fall in the signed group of SignRequest, so access and storage class
  // cannot be altered without breaking the signature.
  headers.emplace_back("x-amz-acl", aAcl == Acl::PublicRead ? QByteArray("public-read") : QByteArray("private"));
  headers.emplace_back("x-amz-storage-class", "STANDARD");
  for (const auto& [name, value] : aMetadata) {
    // Values may hold bytes 0x20 to 0x7E only, so a tab, a line break or "é" raises before
    // anything is sent.
    const QByteArray v = value.toUtf8();
    for (const char ch : v)
      if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E)
        throw Error(QStringLiteral("Metadata value of '%1' must be printable ASCII").arg(name));
    headers.emplace_back("x-amz-meta-" + name.toLower().toUtf8(), v);
  }
  return Send(Prepare("PUT", aBucket, aKey, {}, std::move(headers), aData));
}

Response Client::DeleteObject(const QString& aBucket, const QString& aKey) const {
  return Send(Prepare("DELETE", aBucket, aKey, {}, {}, {}));
}

// --- Local paths -----------------------------------------------------------------------------

QString LocalPathForKey(const QString& aFolder, const QString& aKey) {
  // An empty result means the key has no acceptable local path, so callers must test for it before
  // writing.
  if (aKey.isEmpty() || aKey.contains(QChar(0))) return {};
  QString key = aKey;
  // Done before the checks below, so "..\x" is judged like "../x".
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Refuses absolute paths and drive prefixes such as "C:".
  if (key.startsWith(QLatin1Char('/')) || (key.size() >= 2 && key[1] == QLatin1Char(':'))) return {};
  // Empty segments are dropped, so "a//b" and "a/b" lead to the same local file.
  const QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // A key ending in "/" names a folder and leaves no file name to write.
  if (parts.isEmpty() || key.endsWith(QLatin1Char('/'))) return {};
  for (const QString& part : parts)
    if (part == QLatin1String("..") || part == QLatin1String(".") || part.contains(QLatin1Char(':'))) return {};
  const QString root = QDir::cleanPath(QDir(aFolder).absolutePath());
  const QString path = QDir::cleanPath(root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
  // The slash after root matters: without it "/data/inbox" would count as lying inside "/data/in".
  if (!path.startsWith(root + QLatin1Char('/'))) return {};
  return path;
}

}  // namespace platform::s3
