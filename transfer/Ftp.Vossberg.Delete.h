#pragma once
// Deletes a file of a server folder (every file entry whose name matches, ignoring case).
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergDelete final : public TFtpVossbergBase<iFtpVossbergDelete> {
public:
  static std::shared_ptr<iFtpVossbergDelete> New(const QString& aUser);
  explicit TFtpVossbergDelete(const QString& aUser);

  iFtpVossbergDelete& SetFtpDir(const QString& aValue) override;
  iFtpVossbergDelete& SetNomeArquivo(const QString& aValue) override;
  void Executar() override;

private:
  QString FFtpDir;
  QString FNomeArquivo;
  QString FFileName;  // name of the listing entry under test
};
