#pragma once
// Lists the account's buckets.
#include "transfer/Amazon.S3.Conta.h"

class TAmazonS3ListBuckets final : public TAmazonS3Conta<iAmazonS3ListBuckets> {
public:
  static std::shared_ptr<iAmazonS3ListBuckets> New(const QString& aUser);
  explicit TAmazonS3ListBuckets(const QString& aUser);

  iAmazonS3ListBuckets& SetArquivoNome(const QString& aValue) override;  // accepted, not used
  // aListaXml: the service's XML text; otherwise one "name=creation date" line per bucket.
  TResultAmazonS3ListBuckets Executar(bool aListaXml) override;

private:
  QString FArquivoNome;
};
