#pragma once
// Factory of the FTP operations; each call returns a new operation bound to the factory's user.
#include "transfer/Ftp.Vossberg.Interfaces.h"

class TFtpVossbergController final : public iFtpVossberg {
public:
  static std::shared_ptr<iFtpVossberg> New(const QString& aUser);
  explicit TFtpVossbergController(const QString& aUser);

  std::shared_ptr<iFtpVossbergDelete> Delete() override;
  std::shared_ptr<iFtpVossbergDownload> Download() override;
  std::shared_ptr<iFtpVossbergDownloadMany> DownloadMany() override;
  std::shared_ptr<iFtpVossbergFindFile> FindFile() override;
  std::shared_ptr<iFtpVossbergListFiles> ListFiles() override;
  std::shared_ptr<iFtpVossbergRename> Rename() override;
  std::shared_ptr<iFtpVossbergTestarConexao> TestarConexao() override;
  std::shared_ptr<iFtpVossbergUpload> Upload() override;

private:
  QString FUser;
};
