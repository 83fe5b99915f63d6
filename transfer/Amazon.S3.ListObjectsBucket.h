#pragma once
// Lists the keys of the bucket, page by page, filtered by prefix, ending or contained text.
#include "transfer/Amazon.S3.Conta.h"

class TAmazonS3ListObjectsBucket final : public TAmazonS3Conta<iAmazonS3ListObjectsBucket> {
public:
  static std::shared_ptr<iAmazonS3ListObjectsBucket> New(const QString& aUser);
  explicit TAmazonS3ListObjectsBucket(const QString& aUser);

  iAmazonS3ListObjectsBucket& SetPasta(const QString& aValue) override;
  iAmazonS3ListObjectsBucket& SetArquivoNome(const QString& aValue) override;  // key ending; clears SetContendo
  iAmazonS3ListObjectsBucket& SetContendo(const QString& aValue) override;     // contained text; clears SetArquivoNome
  TResultAmazonS3ListObjectsBucket Executar(bool aListaXml) override;          // aListaXml has no effect

private:
  QString FPasta;
  QString FArquivoNome;
  QString FContendo;
  QString FLista;
};
