#pragma once
// The update loop: fetches the published version file from the maker's FTP server or bucket
// and, while the local version is lower, fetches and applies the next package, one per pass.
// The suite's services are stopped once before the first package and started again at the end
// (also after a failure, best effort, before the failure is raised).
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class iOstriloAtualizarHalvexes : public iRoutineEvents<iOstriloAtualizarHalvexes> {
public:
  virtual iOstriloAtualizarHalvexes& SetAtualizacaoAutomatizada(bool aValue) = 0;
  // True also sets the bucket flag to False.
  virtual iOstriloAtualizarHalvexes& SetDownloadFTP(bool aValue) = 0;
  // True also sets the FTP flag to False.
  virtual iOstriloAtualizarHalvexes& SetDownloadBucketAmazonS3(bool aValue) = 0;
  // Runs the update; always returns "".
  virtual QString Executar() = 0;
};

class TOstriloAtualizarHalvexes final : public TRoutine<iOstriloAtualizarHalvexes> {
public:
  static std::shared_ptr<iOstriloAtualizarHalvexes> New(const QString& aUser);
  explicit TOstriloAtualizarHalvexes(const QString& aUser);

  iOstriloAtualizarHalvexes& SetAtualizacaoAutomatizada(bool aValue) override;
  iOstriloAtualizarHalvexes& SetDownloadFTP(bool aValue) override;
  iOstriloAtualizarHalvexes& SetDownloadBucketAmazonS3(bool aValue) override;
  QString Executar() override;

private:
  void LogLinha(const QString& aTexto);
  void LogCabecalho(const QString& aTexto);
  void Passo(bool aBucket);
  bool Localizar(bool aBucket, const QString& aNomeArquivo);
  void Baixar(bool aBucket, const QString& aNomeArquivo, const QString& aLocal);
  void PararServicos();
  void IniciarServicos();

  bool FDownloadFTP = false;
  bool FDownloadBucketAmazonS3 = false;
  bool FAtualizacaoAutomatizada = false;
  QString FLocalVersaoLocal;
  QString FLocalVersaoFTP;
  int FNumeroVersaoLocal = 0;
  int FNumeroVersaoFTP = 0;
  QString FNomeArquivoZip;
  QString FLocalArquivoZip;
  bool FExecutar = false;
  bool FParouServicos = false;
  QString FExesTemp;
};
