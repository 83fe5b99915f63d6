/*
 * Declares the concrete class behind iAmazonS3, whose only state is the user it passes to the
 * operations it creates.
 */
#pragma once
// Factory of the object-storage operations; every call returns a new object bound to the user.
#include "transfer/Amazon.S3.Interfaces.h"

class TAmazonS3Controller final : public iAmazonS3 {
public:
  // Gives shared ownership through the interface. A temporary factory is enough for a single
  // operation, as in TAmazonS3DownloadObject::Executar.
  static std::shared_ptr<iAmazonS3> New(const QString& aUser);
  explicit TAmazonS3Controller(const QString& aUser);

  std::shared_ptr<iAmazonS3DeleteObject> DeleteObject() override;
  std::shared_ptr<iAmazonS3DownloadObject> DownloadObject() override;
  std::shared_ptr<iAmazonS3DownloadObjectMany> DownloadObjectMany() override;
  std::shared_ptr<iAmazonS3GetObjectProperties> GetObjectProperties() override;
  std::shared_ptr<iAmazonS3ListBuckets> ListBuckets() override;
  std::shared_ptr<iAmazonS3ListObjectsBucket> ListObjectsBucket() override;
  std::shared_ptr<iAmazonS3UploadObject> UploadObject() override;
  std::shared_ptr<iAmazonS3CloudResponseInfoMensagem> CloudResponseInfoMensagem() override;
  std::shared_ptr<iAmazonS3Funcoes> Funcoes() override;
  std::shared_ptr<iAmazonS3Testes> Testes() override;

private:
  // Set in the constructor and only read afterwards.
  QString FUser;
};
