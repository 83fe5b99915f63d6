#pragma once
// Tells whether a file is in a server folder (name compared ignoring case) and its time.
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergFindFile final : public TFtpVossbergBase<iFtpVossbergFindFile> {
public:
  static std::shared_ptr<iFtpVossbergFindFile> New(const QString& aUser);
  explicit TFtpVossbergFindFile(const QString& aUser);

  iFtpVossbergFindFile& SetFtpDir(const QString& aValue) override;
  iFtpVossbergFindFile& SetArquivoNome(const QString& aValue) override;
  TResultTFtpVossbergFindFile Executar() override;

private:
  QString FFtpDir;
  QString FArquivoNome;
  QString FFileName;
};
