/*
 * Holds the inputs of an upload, stored by chained setters; folder and local file are required,
 * while FArquivoNome may stay empty until Executar fills it from the local path.
 */
#pragma once
// Stores a local file in a server folder.
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergUpload final : public TFtpVossbergBase<iFtpVossbergUpload> {
public:
  static std::shared_ptr<iFtpVossbergUpload> New(const QString& aUser);
  explicit TFtpVossbergUpload(const QString& aUser);

  iFtpVossbergUpload& SetFtpDir(const QString& aValue) override;
  iFtpVossbergUpload& SetArquivoLocal(const QString& aValue) override;
  iFtpVossbergUpload& SetArquivoNome(const QString& aValue) override;
  bool Executar() override;

private:
  QString FFtpDir;
  QString FLocalArquivo;
  QString FArquivoNome;
};
