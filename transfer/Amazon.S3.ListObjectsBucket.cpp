/*
 * Collects the keys under a prefix by walking the service's pages and filters them locally,
 * ignoring letter case, by ending or by contained text. The two text filters replace each other,
 * so the last one set wins. Matches gather in FLista, which Executar clears first so that a second
 * run on the same object starts afresh.
 */
#include "transfer/Amazon.S3.ListObjectsBucket.h"

std::shared_ptr<iAmazonS3ListObjectsBucket> TAmazonS3ListObjectsBucket::New(const QString& aUser) {
  return std::make_shared<TAmazonS3ListObjectsBucket>(aUser);
}

TAmazonS3ListObjectsBucket::TAmazonS3ListObjectsBucket(const QString& aUser)
    : TAmazonS3Conta(QStringLiteral("TAmazonS3ListObjectsBucket"), aUser) {}

iAmazonS3ListObjectsBucket& TAmazonS3ListObjectsBucket::SetPasta(const QString& aValue) {
  // Object keys use forward slashes, so "docs\2020" becomes "docs/2020". The prefix is passed on
  // in its own letter case, unlike the two text filters.
  FPasta = SysUtils::Trim(aValue).replace(QLatin1Char('\\'), QLatin1Char('/'));
  return *this;
}

iAmazonS3ListObjectsBucket& TAmazonS3ListObjectsBucket::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue).replace(QLatin1Char('\\'), QLatin1Char('/'));
  // This happens for an empty aValue too, so SetArquivoNome with blank text leaves no text filter
  // at all.
  FContendo.clear();
  return *this;
}

iAmazonS3ListObjectsBucket& TAmazonS3ListObjectsBucket::SetContendo(const QString& aValue) {
  FContendo = SysUtils::Trim(aValue);
  FArquivoNome.clear();
  return *this;
}

TResultAmazonS3ListObjectsBucket TAmazonS3ListObjectsBucket::Executar(bool /*aListaXml*/) {
  TResultAmazonS3ListObjectsBucket result;
  Run(QStringLiteral("Executar"), [&] {
    RequireConta();
    const platform::s3::Client client = Cliente();
    const QString ending = SysUtils::UpperCase(FArquivoNome);
    const QString contains = SysUtils::UpperCase(FContendo);
    FLista.clear();
    int count = 0;
    QString token;
    platform::s3::ListObjectsResult page;
    do {
      // The empty first token starts at the beginning, and each later call continues from the
      // previous page. With at most 1000 keys per page, 2500 keys need at least three calls.
      page = client.ListObjects(FBucket, FPasta, token, 1000);
      // Leaving the loop keeps the failed page in page, so its status is the one reported below.
      if (page.status != 200) break;
      for (const auto& object : page.objects) {
        const QString key = SysUtils::UpperCase(object.key);
        // An empty filter lets every key through. With the ending "a.pdf", the key "docs/A.PDF"
        // matches because both sides were upper-cased.
        if ((ending.isEmpty() || key.endsWith(ending)) && (contains.isEmpty() || key.contains(contains))) {
          FLista += object.key + SysUtils::CRLF;
          ++count;
        }
      }
      token = page.nextContinuationToken;
    } while (page.truncated);
    result.StatusCode = page.status;
    result.StatusMessage = page.statusText;
    result.QtdArquivos = count;
    // The leading CRLF is there even when no key matched, so an empty Lista means a failed request
    // and not an empty folder.
    if (page.status == 200) result.Lista = SysUtils::CRLF + SysUtils::Trim(FLista);
  });
  return result;
}
