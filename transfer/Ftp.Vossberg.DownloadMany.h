/*
 * Holds the inputs of a batch download, stored by chained setters and read when Executar runs. The
 * setters return a plain reference and no owner, so the shared pointer from New must outlive the
 * chain.
 */
#pragma once
// Downloads the named files of a server folder into one local folder.
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergDownloadMany final : public TFtpVossbergBase<iFtpVossbergDownloadMany> {
public:
  static std::shared_ptr<iFtpVossbergDownloadMany> New(const QString& aUser);
  explicit TFtpVossbergDownloadMany(const QString& aUser);

  iFtpVossbergDownloadMany& EvProgressStatusArquivos(TEvProgressStatus aValue) override;
  iFtpVossbergDownloadMany& EvProgressStatusDownload(TEvProgressStatus aValue) override;
  iFtpVossbergDownloadMany& SetFtpDir(const QString& aValue) override;
  iFtpVossbergDownloadMany& SetLocalDiretorio(const QString& aValue) override;
  iFtpVossbergDownloadMany& SetArquivosNome(const QString& aValue) override;
  iFtpVossbergDownloadMany& SetTipoDownload(TTipoDownload aValue) override;
  QString Executar() override;

private:
  QStringList SplitStringNumeros(const QString& aTexto);

  QString FFtpDir;
  QString FLocalDiretorio;
  QString FArquivosNome;
  QString FArquivoNomeBaixando;  // file in transfer
  TTipoDownload FTipoDownload = tpdwnDestinoFile;
  // Gets the number of names and how many are done; it may stay empty, as Executar tests it before
  // calling.
  TEvProgressStatus FEvProgressStatusArquivos;
  TEvProgressStatus FEvProgressStatusDownload;
};
