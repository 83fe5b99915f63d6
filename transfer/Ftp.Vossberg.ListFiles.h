#pragma once
// Lists the file names of a server folder.
#include "transfer/Ftp.Vossberg.Base.h"

class TFtpVossbergListFiles final : public TFtpVossbergBase<iFtpVossbergListFiles> {
public:
  static std::shared_ptr<iFtpVossbergListFiles> New(const QString& aUser);
  explicit TFtpVossbergListFiles(const QString& aUser);

  iFtpVossbergListFiles& SetFtpDir(const QString& aValue) override;
  QString Executar1() override;
  QString Executar2(std::shared_ptr<QStringList>& aLista) override;
  QString Executar3(QStringList& aLista) override;

private:
  // The search the three forms share; in list mode the names also go to aLista.
  QString ExecutarBusca(QStringList* aLista);
  void AdicionarArquivo(QStringList& aLista, const QString& aNome);

  QString FFtpDir;
  int FTipoObjeto = 0;  // 0 text only, 1 list, 2 text array
  QString FListaTemp;
  QString FFileName;
};
