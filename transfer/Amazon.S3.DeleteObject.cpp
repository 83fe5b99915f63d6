/*
 * Deletes one object: Executar checks the object name and the account values, sends the request
 * and copies the answer's status into the result.
 */
#include "transfer/Amazon.S3.DeleteObject.h"

std::shared_ptr<iAmazonS3DeleteObject> TAmazonS3DeleteObject::New(const QString& aUser) {
  return std::make_shared<TAmazonS3DeleteObject>(aUser);
}

TAmazonS3DeleteObject::TAmazonS3DeleteObject(const QString& aUser)
    : TAmazonS3Conta(QStringLiteral("TAmazonS3DeleteObject"), aUser) {}

iAmazonS3DeleteObject& TAmazonS3DeleteObject::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

TResultAmazonS3DeleteObject TAmazonS3DeleteObject::Executar() {
  TResultAmazonS3DeleteObject result;
  Run(QStringLiteral("Executar"), [&] {
    Require(!FArquivoNome.isEmpty(), QStringLiteral("Informe o nome do arquivo"));
    RequireConta();
    const platform::s3::Response info = Cliente().DeleteObject(FBucket, FArquivoNome);
    result.StatusCode = info.status;
    result.StatusMessage = info.statusText;
    // S3 answers a deletion with 204 (No Content) even when the key did not exist, so true does
    // not prove that there was an object.
    result.Deletou = info.status == 204;
  });
  return result;
}
