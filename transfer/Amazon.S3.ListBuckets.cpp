/*
 * Fetches the account's bucket list in one request and returns it as the service's raw XML or as
 * plain text lines. Executar fills its result inside the callback given to Run, which captures it
 * by reference, and returns it afterwards.
 */
#include "transfer/Amazon.S3.ListBuckets.h"

std::shared_ptr<iAmazonS3ListBuckets> TAmazonS3ListBuckets::New(const QString& aUser) {
  return std::make_shared<TAmazonS3ListBuckets>(aUser);
}

TAmazonS3ListBuckets::TAmazonS3ListBuckets(const QString& aUser)
    : TAmazonS3Conta(QStringLiteral("TAmazonS3ListBuckets"), aUser) {}

iAmazonS3ListBuckets& TAmazonS3ListBuckets::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

TResultAmazonS3ListBuckets TAmazonS3ListBuckets::Executar(bool aListaXml) {
  TResultAmazonS3ListBuckets result;
  Run(QStringLiteral("Executar"), [&] {
    RequireConta(false);
    const platform::s3::ListBucketsResult info = Cliente().ListBuckets();
    result.StatusCode = info.status;
    result.StatusMessage = info.statusText;
    // Any other status leaves Lista empty, while the caller still gets the code and text copied
    // above.
    if (info.status != 200) return;
    if (aListaXml) {
      result.Lista = QString::fromUtf8(info.body);
    } else {
      // Each entry ends in CRLF, the last one included, so a caller that splits the text gets an
      // empty final piece.
      for (const auto& bucket : info.buckets)
        result.Lista += bucket.name + QLatin1Char('=') + bucket.creationDate + SysUtils::CRLF;
    }
  });
  return result;
}
