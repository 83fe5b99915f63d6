/*
 * Reads an object's headers with a HEAD request and turns them into texts. Executar fills status
 * and message for any answer, but Properties and Metadata only when the object was found.
 */
#include "transfer/Amazon.S3.GetObjectProperties.h"

std::shared_ptr<iAmazonS3GetObjectProperties> TAmazonS3GetObjectProperties::New(const QString& aUser) {
  return std::make_shared<TAmazonS3GetObjectProperties>(aUser);
}

TAmazonS3GetObjectProperties::TAmazonS3GetObjectProperties(const QString& aUser)
    : TAmazonS3Conta(QStringLiteral("TAmazonS3GetObjectProperties"), aUser) {}

iAmazonS3GetObjectProperties& TAmazonS3GetObjectProperties::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

TResultAmazonS3GetObjectProperties TAmazonS3GetObjectProperties::Executar() {
  TResultAmazonS3GetObjectProperties result;
  Run(QStringLiteral("Executar"), [&] {
    Require(!FArquivoNome.isEmpty(), QStringLiteral("Informe o nome do arquivo"));
    RequireConta();
    const platform::s3::ObjectProperties info = Cliente().HeadObject(FBucket, FArquivoNome);
    result.StatusCode = info.status;
    // The header lines follow the status text directly, with no separator between them.
    result.StatusMessage = info.statusText + AmazonS3::HeadersTexto(info.headers);
    result.Localizou = info.status == 200;
    if (result.Localizou) {
      platform::HttpHeaders properties;
      // User metadata headers are left out because they go to Metadata; the lower-casing makes the
      // prefix match in any letter case. TAmazonS3DownloadObject reads its total from the lines
      // built here.
      for (const auto& header : info.headers)
        if (!header.first.toLower().startsWith("x-amz-meta-")) properties.push_back(header);
      result.Properties = AmazonS3::HeadersTexto(properties);
      for (const auto& [name, value] : info.metadata)
        result.Metadata += name + QLatin1Char('=') + value + SysUtils::CRLF;
    }
  });
  return result;
}
