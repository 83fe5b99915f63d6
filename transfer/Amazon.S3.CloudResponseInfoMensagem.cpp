/*
 * Turns the status code of a storage answer into a three-line text with two message labels. The
 * code is set directly or taken from a response, the later call winning, and Executar then formats
 * it.
 */
#include "transfer/Amazon.S3.CloudResponseInfoMensagem.h"

#include "foundation/SysUtils.h"
#include "platform/S3.h"

std::shared_ptr<iAmazonS3CloudResponseInfoMensagem> TAmazonS3CloudResponseInfoMensagem::New(const QString& aUser) {
  return std::make_shared<TAmazonS3CloudResponseInfoMensagem>(aUser);
}

TAmazonS3CloudResponseInfoMensagem::TAmazonS3CloudResponseInfoMensagem(const QString& aUser) : FUser(aUser) {}

iAmazonS3CloudResponseInfoMensagem& TAmazonS3CloudResponseInfoMensagem::SetStatusCode(int aValue) {
  FStatusCode = aValue;
  return *this;
}

iAmazonS3CloudResponseInfoMensagem& TAmazonS3CloudResponseInfoMensagem::SetCloudResponseInfo(
    const platform::s3::Response* aValue) {
  // A null response keeps the code set before, or the initial -999, which Executar would then
  // print.
  if (aValue) FStatusCode = aValue->status;
  return *this;
}

QString TAmazonS3CloudResponseInfoMensagem::Executar() {
  if (FStatusCode == 0) {
    FMsgOriginal.clear();
    FMsgTraduzida.clear();
  }
  return QStringLiteral("StatusCode: ") + QString::number(FStatusCode) + SysUtils::CRLF +
         QStringLiteral("FMsgOriginal: ") + FMsgOriginal + SysUtils::CRLF + QStringLiteral("FMsgTraduzida: ") +
         FMsgTraduzida + SysUtils::CRLF;
}
