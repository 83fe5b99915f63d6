#pragma once
// Status text of a storage answer: its code and the two message labels.
#include "transfer/Amazon.S3.Interfaces.h"

class TAmazonS3CloudResponseInfoMensagem final : public iAmazonS3CloudResponseInfoMensagem {
public:
  static std::shared_ptr<iAmazonS3CloudResponseInfoMensagem> New(const QString& aUser);
  explicit TAmazonS3CloudResponseInfoMensagem(const QString& aUser);

  iAmazonS3CloudResponseInfoMensagem& SetStatusCode(int aValue) override;
  iAmazonS3CloudResponseInfoMensagem& SetCloudResponseInfo(const platform::s3::Response* aValue) override;
  QString Executar() override;

private:
  QString FUser;
  int FStatusCode = -999;
  QString FMsgOriginal;
  QString FMsgTraduzida;
};
