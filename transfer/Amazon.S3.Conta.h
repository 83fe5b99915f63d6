#pragma once
// Shared part of the object-storage operations: the account settings, the account setters,
// the storage client made from them and the texts of an answer's headers.
//
// Settings (foundation/Settings.h, generic getter):
//   s3_access_key, s3_secret_key, s3_endpoint  the maker's storage account (SetParamsAccountHalvex)
//   s3_bucket                                  the maker's update bucket (for the callers)
//   s3_region                                  signing region, "us-east-1" when not given
//   s3_public_read                             "1"/"true": uploads readable by anyone (default private)
//   s3_http_endpoint                           the one endpoint reached over plain http (test servers)
//   s3_ca_file                                 PEM bundle of trusted CAs instead of the system store
//   s3_path_style                              "1"/"true": bucket in the path instead of the host name
#include "foundation/Routine.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/S3.h"
#include "transfer/Amazon.S3.Interfaces.h"

#include <QString>

namespace AmazonS3 {

inline constexpr const char* kAccessKey = "s3_access_key";
inline constexpr const char* kSecretKey = "s3_secret_key";
inline constexpr const char* kEndpoint = "s3_endpoint";
inline constexpr const char* kBucket = "s3_bucket";
inline constexpr const char* kRegion = "s3_region";
inline constexpr const char* kPublicRead = "s3_public_read";
inline constexpr const char* kHttpEndpoint = "s3_http_endpoint";
inline constexpr const char* kCaFile = "s3_ca_file";
inline constexpr const char* kPathStyle = "s3_path_style";

// The maker's update bucket.
QString BucketHalvex();
QString Region();
bool PublicRead();
QString CaFile();
// True when the setting names aEndpoint as the plain-http one.
bool HttpEndpoint(const QString& aEndpoint);

// Process-wide short date "dd/mm/yyyy" and long time "hh:mm:ss" (set when an operation is created).
void AjustarFormatosDataHora();

// A storage client for the account values, on the configured endpoint (https unless the
// endpoint is the configured plain-http one).
platform::s3::Client NovoCliente(const QString& aAccountName, const QString& aAccountKey,
                                 const QString& aStorageEndPoint);

// One "name=value" line per header, each ended by a line break.
QString HeadersTexto(const platform::HttpHeaders& aHeaders);

}  // namespace AmazonS3

// Account fields and setters of an operation; the frame gives the error rule.
template <class I>
class TAmazonS3Conta : public I, protected TRoutineFrame {
public:
  I& SetParamsAccountHalvex() override;
  I& SetAccountKey(const QString& aValue) override {
    FAccountKey = SysUtils::Trim(aValue);
    return *this;
  }
  I& SetAccountName(const QString& aValue) override {
    FAccountName = SysUtils::Trim(aValue);
    return *this;
  }
  I& SetStorageEndPoint(const QString& aValue) override {
    FStorageEndPoint = SysUtils::Trim(aValue);
    return *this;
  }
  I& SetBucket(const QString& aValue) override {
    FBucket = SysUtils::Trim(aValue);
    return *this;
  }

protected:
  TAmazonS3Conta(const QString& aClassName, const QString& aUser) : TRoutineFrame(aClassName, aUser) {
    AmazonS3::AjustarFormatosDataHora();
  }
  platform::s3::Client Cliente() const { return AmazonS3::NovoCliente(FAccountName, FAccountKey, FStorageEndPoint); }
  // The four account checks of the common frame, in their order.
  void RequireConta(bool aBucket = true) const {
    Require(!FAccountKey.isEmpty(), QStringLiteral("Informe o AccountKey"));
    Require(!FAccountName.isEmpty(), QStringLiteral("Informe o AccountName"));
    Require(!FStorageEndPoint.isEmpty(), QStringLiteral("Informe o StorageEndPoint"));
    if (aBucket) Require(!FBucket.isEmpty(), QStringLiteral("Informe o Bucket"));
  }

  QString FAccountName;
  QString FAccountKey;
  QString FStorageEndPoint;
  QString FBucket;
};

template <class I>
I& TAmazonS3Conta<I>::SetParamsAccountHalvex() {
  FAccountName = SysUtils::Trim(Settings::Get(QString::fromLatin1(AmazonS3::kAccessKey)));
  FAccountKey = SysUtils::Trim(Settings::Get(QString::fromLatin1(AmazonS3::kSecretKey)));
  FStorageEndPoint = SysUtils::Trim(Settings::Get(QString::fromLatin1(AmazonS3::kEndpoint)));
  return *this;
}
