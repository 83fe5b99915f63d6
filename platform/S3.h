#pragma once
// S3 object-storage client: AWS Signature Version 4 and the object operations, over the
// shared HTTP client. Requests always go to the configured endpoint, over https unless the
// configuration names a plain-http endpoint explicitly. The secret key is used only to derive
// the signing key; neither it nor the Authorization header is stored, returned or logged.
#include "platform/Http.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace platform::s3 {

struct Credentials {
  QString accessKey;  // access key id
  QString secretKey;  // secret access key
};

// --- Signature Version 4 ---------------------------------------------------------------------

using Params = std::vector<std::pair<QByteArray, QByteArray>>;  // decoded names and values

// RFC 3986 encoding of every byte outside A-Z a-z 0-9 - _ . ~ (and "/" when aKeepSlash).
QByteArray UriEncode(const QByteArray& aBytes, bool aKeepSlash = false);
QByteArray Sha256Hex(const QByteArray& aData);
QByteArray HmacSha256(const QByteArray& aKey, const QByteArray& aData);

inline constexpr const char* kEmptyPayloadHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

struct SigV4Input {
  QByteArray method;
  QByteArray canonicalUri = "/";  // path, already URI-encoded
  Params query;
  HttpHeaders headers;            // the headers to sign, host and x-amz-date among them
  QByteArray payloadHash = kEmptyPayloadHash;
  QByteArray amzDate;             // yyyyMMddTHHmmssZ
  QString region;
  QString service;
};

QByteArray CanonicalQuery(const Params& aQuery);
QByteArray SignedHeaders(const SigV4Input& aInput);
QByteArray CanonicalRequest(const SigV4Input& aInput);
QByteArray CredentialScope(const SigV4Input& aInput);
QByteArray StringToSign(const SigV4Input& aInput);
QByteArray SigningKey(const QString& aSecretKey, const QByteArray& aDate, const QString& aRegion, const QString& aService);
QByteArray Signature(const SigV4Input& aInput, const QString& aSecretKey);  // hex
QByteArray AuthorizationHeader(const SigV4Input& aInput, const Credentials& aCredentials);
QByteArray AmzDate(const QDateTime& aUtc);

// Signs aRequest for aBase ("https://host[:port]") + aEncodedPath + the query: sets its URL and
// adds Host, X-Amz-Date, X-Amz-Content-Sha256 and Authorization. Signed: host, content-type,
// content-md5 and every x-amz-* header already in the request. The payload hash is that of the
// request's in-memory body unless aPayloadHash is given.
void SignRequest(HttpRequest& aRequest, const QString& aBase, const QByteArray& aEncodedPath, const Params& aQuery,
                 const Credentials& aCredentials, const QString& aRegion, const QDateTime& aUtc,
                 const QString& aService = QStringLiteral("s3"), const QByteArray& aPayloadHash = {});

// --- Client ----------------------------------------------------------------------------------

struct Config {
  QString endpoint;                            // host[:port], or "https://host[:port]"
  QString region = QStringLiteral("us-east-1");
  bool pathStyle = false;  // force endpoint/bucket/key; otherwise bucket.endpoint/key when possible
  bool allowHttp = false;  // lets an "http://host[:port]" endpoint through
  QString caFile;          // PEM bundle of trusted CAs; empty: the system store
  int connectTimeoutMs = 30000;
  std::function<QDateTime()> clock;  // UTC now for the signatures; empty: the system clock
};

using Metadata = std::vector<std::pair<QString, QString>>;  // user metadata, names without x-amz-meta-

enum class Acl { Private, PublicRead };

struct Response {
  int status = 0;
  QString statusText;
  HttpHeaders headers;
  QByteArray body;  // error document of a failed request; the XML of a listing

  bool ok() const { return status >= 200 && status < 300; }
  QString errorCode() const;     // <Code> of the error document
  QString errorMessage() const;  // <Message> of the error document
};

struct BucketInfo {
  QString name;
  QString creationDate;
};
struct ListBucketsResult : Response {
  std::vector<BucketInfo> buckets;
};

struct ObjectInfo {
  QString key;
  qint64 size = 0;
  QString etag;
  QString lastModified;
};
struct ListObjectsResult : Response {
  std::vector<ObjectInfo> objects;
  bool truncated = false;
  QString nextContinuationToken;
};

struct ObjectProperties : Response {
  qint64 contentLength = -1;
  QString contentType;
  QString etag;
  QString lastModified;
  Metadata metadata;  // x-amz-meta-* headers, prefix removed, in answer order
};

class Client {
public:
  Client(Credentials aCredentials, Config aConfig);

  ListBucketsResult ListBuckets() const;
  // One ListObjectsV2 page (max-keys at most 1000).
  ListObjectsResult ListObjects(const QString& aBucket, const QString& aPrefix, const QString& aContinuationToken = {},
                                int aMaxKeys = 1000) const;
  ObjectProperties HeadObject(const QString& aBucket, const QString& aKey) const;
  // A 2xx body goes into aSink; an error document stays in the response.
  Response GetObject(const QString& aBucket, const QString& aKey, QIODevice& aSink, const HttpProgress& aProgress = {}) const;
  // Written under a temporary name, renamed over aLocalPath only after a complete 2xx answer.
  Response GetObjectToFile(const QString& aBucket, const QString& aKey, const QString& aLocalPath,
                           const HttpProgress& aProgress = {}) const;
  // aContentType empty: no Content-Type header.
  Response PutObject(const QString& aBucket, const QString& aKey, const QByteArray& aData, const QString& aContentType,
                     const Metadata& aMetadata, Acl aAcl = Acl::Private) const;
  Response DeleteObject(const QString& aBucket, const QString& aKey) const;

  // Where a request for the object goes (no query), e.g. "https://bucket.host/key".
  QString ObjectUrl(const QString& aBucket, const QString& aKey) const;
  bool UsesPathStyle(const QString& aBucket) const;

private:
  HttpRequest Prepare(const QByteArray& aMethod, const QString& aBucket, const QString& aKey, const Params& aQuery,
                      HttpHeaders aHeaders, QByteArray aBody) const;
  void Address(const QString& aBucket, const QString& aKey, QString* aBase, QByteArray* aPath) const;
  Response Send(const HttpRequest& aRequest) const;

  Credentials fCredentials;
  Config fConfig;
  QString fScheme;     // "https" or "http"
  QString fAuthority;  // host[:port]
};

// The local path for an object key under aFolder: the key's "/"-separated parts below the
// folder. Empty when the key would leave the folder (absolute, "..", drive letters, NUL) or
// names no file.
QString LocalPathForKey(const QString& aFolder, const QString& aKey);

}  // namespace platform::s3
