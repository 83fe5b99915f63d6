#pragma once
// Properties and user metadata of one object (a HEAD request).
#include "transfer/Amazon.S3.Conta.h"

class TAmazonS3GetObjectProperties final : public TAmazonS3Conta<iAmazonS3GetObjectProperties> {
public:
  static std::shared_ptr<iAmazonS3GetObjectProperties> New(const QString& aUser);
  explicit TAmazonS3GetObjectProperties(const QString& aUser);

  iAmazonS3GetObjectProperties& SetArquivoNome(const QString& aValue) override;
  TResultAmazonS3GetObjectProperties Executar() override;

private:
  QString FArquivoNome;
};
