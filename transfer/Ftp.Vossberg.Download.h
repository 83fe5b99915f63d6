#pragma once
// Downloads one file of a server folder into a local file.
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergDownload final : public TFtpVossbergBase<iFtpVossbergDownload> {
public:
  static std::shared_ptr<iFtpVossbergDownload> New(const QString& aUser);
  explicit TFtpVossbergDownload(const QString& aUser);

  iFtpVossbergDownload& EvProgressStatus(TEvProgressStatus aValue) override;
  iFtpVossbergDownload& SetFtpDir(const QString& aValue) override;
  iFtpVossbergDownload& SetArquivoLocal(const QString& aValue) override;
  iFtpVossbergDownload& SetArquivoNome(const QString& aValue) override;
  iFtpVossbergDownload& SetTipoDownload(TTipoDownload aValue) override;
  QString Executar() override;

private:
  QString FFtpDir;
  QString FArquivoLocal;
  QString FArquivoNome;
  TTipoDownload FTipoDownload = tpdwnDestinoFile;
  QStringList FLista;  // raw listing lines of the file
};
