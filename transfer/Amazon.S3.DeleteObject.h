/*
 * Adds the object name to the account values of TAmazonS3Conta; both must be set before Executar.
 */
#pragma once
// Deletes one object of the bucket.
#include "transfer/Amazon.S3.Conta.h"

class TAmazonS3DeleteObject final : public TAmazonS3Conta<iAmazonS3DeleteObject> {
public:
  static std::shared_ptr<iAmazonS3DeleteObject> New(const QString& aUser);
  explicit TAmazonS3DeleteObject(const QString& aUser);

  iAmazonS3DeleteObject& SetArquivoNome(const QString& aValue) override;
  TResultAmazonS3DeleteObject Executar() override;

private:
  // Kept trimmed; Executar refuses an empty one.
  QString FArquivoNome;
};
