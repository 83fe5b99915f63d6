/*
 * Hands out the object-storage operations behind their interfaces, so callers need none of the
 * concrete classes. New builds the factory for a user, the constructor keeps that user in FUser,
 * and the accessors pass it to the static New of the operation asked for. The factory holds no
 * account values and caches no operation, so key, endpoint and bucket have to be set on an account
 * operation itself before its Executar.
 */
#include "transfer/Amazon.S3.Controller.h"

#include "transfer/Amazon.S3.CloudResponseInfoMensagem.h"
#include "transfer/Amazon.S3.DeleteObject.h"
#include "transfer/Amazon.S3.DownloadObject.h"
#include "transfer/Amazon.S3.DownloadObjectMany.h"
#include "transfer/Amazon.S3.Funcoes.h"
#include "transfer/Amazon.S3.GetObjectProperties.h"
#include "transfer/Amazon.S3.ListBuckets.h"
#include "transfer/Amazon.S3.ListObjectsBucket.h"
#include "transfer/Amazon.S3.Testes.h"
#include "transfer/Amazon.S3.UploadObject.h"

// The constructor has to stay public because std::make_shared builds the object from library code.
std::shared_ptr<iAmazonS3> TAmazonS3Controller::New(const QString& aUser) {
  return std::make_shared<TAmazonS3Controller>(aUser);
}

TAmazonS3Controller::TAmazonS3Controller(const QString& aUser) : FUser(aUser) {}

std::shared_ptr<iAmazonS3DeleteObject> TAmazonS3Controller::DeleteObject() { return TAmazonS3DeleteObject::New(FUser); }
std::shared_ptr<iAmazonS3DownloadObject> TAmazonS3Controller::DownloadObject() {
  return TAmazonS3DownloadObject::New(FUser);
}
std::shared_ptr<iAmazonS3DownloadObjectMany> TAmazonS3Controller::DownloadObjectMany() {
  return TAmazonS3DownloadObjectMany::New(FUser);
}
std::shared_ptr<iAmazonS3GetObjectProperties> TAmazonS3Controller::GetObjectProperties() {
  return TAmazonS3GetObjectProperties::New(FUser);
}
std::shared_ptr<iAmazonS3ListBuckets> TAmazonS3Controller::ListBuckets() { return TAmazonS3ListBuckets::New(FUser); }
std::shared_ptr<iAmazonS3ListObjectsBucket> TAmazonS3Controller::ListObjectsBucket() {
  return TAmazonS3ListObjectsBucket::New(FUser);
}
std::shared_ptr<iAmazonS3UploadObject> TAmazonS3Controller::UploadObject() { return TAmazonS3UploadObject::New(FUser); }
std::shared_ptr<iAmazonS3CloudResponseInfoMensagem> TAmazonS3Controller::CloudResponseInfoMensagem() {
  return TAmazonS3CloudResponseInfoMensagem::New(FUser);
}
std::shared_ptr<iAmazonS3Funcoes> TAmazonS3Controller::Funcoes() { return TAmazonS3Funcoes::New(FUser); }
std::shared_ptr<iAmazonS3Testes> TAmazonS3Controller::Testes() { return TAmazonS3Testes::New(FUser); }
