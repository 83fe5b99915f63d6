/*
 * Holds the folder, old name and new name of a rename, stored by chained setters; all three must
 * be non-empty when Executar runs, or it stops before connecting.
 */
#pragma once
// Renames a file of a server folder when it is there.
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergRename final : public TFtpVossbergBase<iFtpVossbergRename> {
public:
  static std::shared_ptr<iFtpVossbergRename> New(const QString& aUser);
  explicit TFtpVossbergRename(const QString& aUser);

  iFtpVossbergRename& SetFtpDir(const QString& aValue) override;
  iFtpVossbergRename& SetNomeArquivoAntigo(const QString& aValue) override;
  iFtpVossbergRename& SetNomeArquivoNovo(const QString& aValue) override;
  bool Executar() override;

private:
  QString FFtpDir;
  QString FNomeArquivoAntigo;
  QString FNomeArquivoNovo;
};
