/*
 * Keeps the chosen mode, the texts of both modes and the counters of two progress levels. A setter
 * for the names must be called before Executar, because the mode starts at 0 and that is refused.
 * The events for interruption and movement lines are stored in the inherited frame, not here.
 */
#pragma once
// Downloads one object into a local file, or a list of objects into a local folder, with
// movement lines per object.
#include "transfer/Amazon.S3.Conta.h"

#include <QStringList>

class TAmazonS3DownloadObjectMany final : public TAmazonS3Conta<iAmazonS3DownloadObjectMany> {
public:
  static std::shared_ptr<iAmazonS3DownloadObjectMany> New(const QString& aUser);
  explicit TAmazonS3DownloadObjectMany(const QString& aUser);

  iAmazonS3DownloadObjectMany& EvInterromper(TEvInterromper aValue) override;
  iAmazonS3DownloadObjectMany& EvMovimentacao(TEvMemo aValue) override;
  iAmazonS3DownloadObjectMany& EvProgressStatus1Arquivos(TEvProgressStatus aValue) override;
  iAmazonS3DownloadObjectMany& EvProgressStatus2Arquivo(TEvProgressStatus aValue) override;
  iAmazonS3DownloadObjectMany& SetNomeArquivoAndLocal(const QString& aNomeArquivo,
                                                      const QString& aLocalNomeArquivo) override;
  iAmazonS3DownloadObjectMany& SetListaNomesArquivosAndLocal(const QString& aListaNomesArquivos,
                                                             const QString& aLocal) override;
  TResultAmazonS3DownloadObject Executar() override;

private:
  int FTipoDownloadMultiplos = 0;  // 0 none, 1 single object, 2 list
  QString FNomeArquivo;
  QString FLocalNomeArquivo;
  // Still one text; it is split into keys only in Executar.
  QString FListaNomesArquivos;
  // Ends with a separator unless it is empty.
  QString FLocal;
  qint64 FContentLength = 0;
  // The outer level counts objects handled, not bytes.
  qint64 FProgress1Arquivos = 0;
  qint64 FProgressTotal1Arquivos = 0;
  // Bytes of the current object, set back to 0 for each one found.
  qint64 FProgress2Arquivo = 0;
  qint64 FProgressTotal2Arquivo = 0;
  TEvProgressStatus FEvProgressStatus1Arquivos;
  TEvProgressStatus FEvProgressStatus2Arquivo;
};
