/*
 * Adds the object name, the local path and the progress counters to the account values of
 * TAmazonS3Conta.
 */
#pragma once
// Downloads one object into a local file.
#include "transfer/Amazon.S3.Conta.h"

class TAmazonS3DownloadObject final : public TAmazonS3Conta<iAmazonS3DownloadObject> {
public:
  static std::shared_ptr<iAmazonS3DownloadObject> New(const QString& aUser);
  explicit TAmazonS3DownloadObject(const QString& aUser);

  iAmazonS3DownloadObject& EvProgressStatus(TEvProgressStatus aValue) override;
  iAmazonS3DownloadObject& SetArquivoNome(const QString& aValue) override;
  iAmazonS3DownloadObject& SetArquivoLocal(const QString& aValue) override;
  TResultAmazonS3DownloadObject Executar() override;

private:
  QString FArquivoNome;
  // Trimmed but unresolved; Executar resolves it on each run.
  QString FArquivoLocal;
  bool FLocalizou = false;
  QString FProperties;
  qint64 FContentLength = 0;
  qint64 FProgressTotal = 0;
  // Bytes received so far in the current run; reset to 0 before the stream starts.
  qint64 FProgress = 0;
};
