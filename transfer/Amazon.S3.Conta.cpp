/*
 * Gathers the storage account settings and builds the S3 client from them. NovoCliente combines
 * the caller's account and endpoint with region, path style and certificate file from the
 * settings, which are read anew on each call. The other functions set the date formats and turn
 * headers into text.
 */
#include "transfer/Amazon.S3.Conta.h"

#include "foundation/Clock.h"
#include "platform/db/Types.h"

namespace AmazonS3 {

namespace {

QString Get(const char* aKey) { return SysUtils::Trim(Settings::Get(QString::fromLatin1(aKey))); }

// Upper and lower case count alike; an absent or unknown value means false.
bool Flag(const char* aKey) {
  const QString v = Get(aKey).toLower();
  return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("sim") || v == QLatin1String("s");
}

}  // namespace

QString BucketHalvex() { return Get(kBucket); }

QString Region() {
  const QString region = Get(kRegion);
  return region.isEmpty() ? QStringLiteral("us-east-1") : region;
}

bool PublicRead() { return Flag(kPublicRead); }

QString CaFile() { return Get(kCaFile); }

bool HttpEndpoint(const QString& aEndpoint) {
  const QString named = Get(kHttpEndpoint);
  // Without the emptiness check, an empty setting would match an empty endpoint and allow plain
  // http.
  return !named.isEmpty() && named.compare(SysUtils::Trim(aEndpoint), Qt::CaseInsensitive) == 0;
}

void AjustarFormatosDataHora() {
  // Starts from the current settings so that only the two formats change.
  db::FormatSettings fs = db::FormatSettings::current();
  fs.dateFormat = QStringLiteral("dd/MM/yyyy");
  fs.timeFormat = QStringLiteral("HH:mm:ss");
  db::FormatSettings::setCurrent(fs);
}

platform::s3::Client NovoCliente(const QString& aAccountName, const QString& aAccountKey,
                                 const QString& aStorageEndPoint) {
  platform::s3::Config config;
  QString endpoint = SysUtils::Trim(aStorageEndPoint);
  // The endpoint is a host name; a scheme written into it is not honoured (https always),
  // except for the one endpoint the settings name as plain http.
  const qsizetype scheme = endpoint.indexOf(QLatin1String("://"));
  if (scheme >= 0) endpoint = endpoint.mid(scheme + 3);
  // The scheme is already cut off here, so the setting must name the bare host, with its port if
  // there is one, to match.
  if (HttpEndpoint(endpoint)) {
    config.endpoint = QStringLiteral("http://") + endpoint;
    config.allowHttp = true;
  } else {
    config.endpoint = QStringLiteral("https://") + endpoint;
  }
  config.region = Region();
  config.pathStyle = Flag(kPathStyle);
  config.caFile = CaFile();
  // Request signatures carry UTC times. Reading Clock at each call lets a fake clock take effect
  // here too.
  config.clock = [] { return Clock::Now().toUTC(); };
  return platform::s3::Client({SysUtils::Trim(aAccountName), SysUtils::Trim(aAccountKey)}, config);
}

// Repeated headers each keep their own line, and no headers give an empty text.
QString HeadersTexto(const platform::HttpHeaders& aHeaders) {
  QString text;
  for (const auto& [name, value] : aHeaders)
    text += QString::fromUtf8(name) + QLatin1Char('=') + QString::fromUtf8(value) + SysUtils::CRLF;
  return text;
}

}  // namespace AmazonS3
