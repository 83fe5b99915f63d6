#pragma once
// Uploads one local file as an object of the bucket.
#include "transfer/Amazon.S3.Conta.h"

#include <QByteArray>

class TAmazonS3UploadObject final : public TAmazonS3Conta<iAmazonS3UploadObject> {
public:
  static std::shared_ptr<iAmazonS3UploadObject> New(const QString& aUser);
  explicit TAmazonS3UploadObject(const QString& aUser);

  iAmazonS3UploadObject& SetArquivoNome(const QString& aValue) override;
  iAmazonS3UploadObject& SetArquivoLocal(const QString& aValue) override;
  TResultAmazonS3UploadObject Executar() override;

  // Content type by the file's extension (any letter case); empty when the table has none.
  static QString ContentTypePorExtensao(const QString& aArquivo);

private:
  void CarregarArquivo();

  QString FArquivoNome;
  QString FArquivoLocal;
  QString FContentType;
  platform::s3::Metadata FMetadata;
  QByteArray FFileStream;
};
