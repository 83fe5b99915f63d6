#pragma once
// Diagnostic request: one signed GET of the bucket's root address, answered as raw text.
#include "foundation/Routine.h"
#include "transfer/Amazon.S3.Interfaces.h"

class TAmazonS3Testes final : public iAmazonS3Testes, protected TRoutineFrame {
public:
  static std::shared_ptr<iAmazonS3Testes> New(const QString& aUser);
  explicit TAmazonS3Testes(const QString& aUser);

  iAmazonS3Testes& SetAccountKey(const QString& aValue) override;
  iAmazonS3Testes& SetAccountName(const QString& aValue) override;
  iAmazonS3Testes& SetStorageEndPoint(const QString& aValue) override;
  iAmazonS3Testes& SetBucket(const QString& aValue) override;
  iAmazonS3Testes& SetArquivoNome(const QString& aValue) override;   // accepted, not used
  iAmazonS3Testes& SetArquivoLocal(const QString& aValue) override;  // accepted, not used
  // Body, then the headers ("name=value" lines), then the status text, with nothing between.
  QString Executar() override;

private:
  QString FAccountKey;
  QString FAccountName;
  QString FStorageEndPoint;
  QString FBucket;
  QString FArquivoNome;
  QString FArquivoLocal;
};
