/*
 * Sends one signed GET to the root of a bucket and returns the answer as text. The setters store
 * trimmed values; Executar joins bucket and end point into the address, signs the request with the
 * account name and key, and sends it. The status is not examined, so an error answer comes back in
 * the same form as a successful one.
 */
#include "transfer/Amazon.S3.Testes.h"

#include "foundation/Clock.h"
#include "platform/Http.h"
#include "platform/S3.h"
#include "transfer/Amazon.S3.Conta.h"

std::shared_ptr<iAmazonS3Testes> TAmazonS3Testes::New(const QString& aUser) {
  return std::make_shared<TAmazonS3Testes>(aUser);
}

TAmazonS3Testes::TAmazonS3Testes(const QString& aUser) : TRoutineFrame(QStringLiteral("TAmazonS3Testes"), aUser) {
  AmazonS3::AjustarFormatosDataHora();
}

iAmazonS3Testes& TAmazonS3Testes::SetAccountKey(const QString& aValue) {
  FAccountKey = SysUtils::Trim(aValue);
  return *this;
}

iAmazonS3Testes& TAmazonS3Testes::SetAccountName(const QString& aValue) {
  FAccountName = SysUtils::Trim(aValue);
  return *this;
}

iAmazonS3Testes& TAmazonS3Testes::SetStorageEndPoint(const QString& aValue) {
  FStorageEndPoint = SysUtils::Trim(aValue);
  return *this;
}

iAmazonS3Testes& TAmazonS3Testes::SetBucket(const QString& aValue) {
  FBucket = SysUtils::Trim(aValue);
  return *this;
}

iAmazonS3Testes& TAmazonS3Testes::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

iAmazonS3Testes& TAmazonS3Testes::SetArquivoLocal(const QString& aValue) {
  FArquivoLocal = SysUtils::Trim(aValue);
  return *this;
}

QString TAmazonS3Testes::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    QString result;
    // Bucket "docs" and end point "host" give the host name "docs.host", so the end point has to
    // be set without a scheme or a leading dot.
    const QString base = QStringLiteral("https://") + FBucket + QLatin1Char('.') + FStorageEndPoint;

    platform::HttpRequest request;
    // The method is part of what an S3 signature covers, so it is set before SignRequest; changing
    // it afterwards would make the service reject the request.
    request.method = "GET";
    request.headers = {{"Accept", "application/json, text/javascript, */*; q=0.01"}, {"Accept-Charset", "UTF-8"}};
    // In milliseconds this is about eleven and a half days, so in practice the call waits for as
    // long as the server takes.
    request.timeoutMs = 999999999;
    request.caFile = AmazonS3::CaFile();
    // The secret key only derives the signature; no header, parameter or address carries it.
    platform::s3::SignRequest(request, base, "/", {}, {FAccountName, FAccountKey}, AmazonS3::Region(),
                              Clock::Now().toUTC());
    // The signature also covers the signing time, and the service accepts it only for a limited
    // period, so the request is sent right after signing.
    const platform::HttpResponse response = platform::HttpSend(request);
    result = QString::fromUtf8(response.body) + AmazonS3::HeadersTexto(response.headers) + response.statusText;
    return result;
  });
}
