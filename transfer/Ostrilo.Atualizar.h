#pragma once
// Applies one update package that is already on disk: tests and unpacks it into
// Fesklin\HalvexZipTemp, runs its scripts on both databases, replaces the executables of the
// program folder, records the package number as the local version and keeps the last five
// packages. Every step goes to the update log and to EvMovimentacao; progress has 22 steps.
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class iOstriloAtualizar : public iRoutineEvents<iOstriloAtualizar> {
public:
  virtual iOstriloAtualizar& SetArquivoZip(const QString& aValue) = 0;
  // True for the unattended update; only logged.
  virtual iOstriloAtualizar& SetAtualizacaoAutomatizada(bool aValue) = 0;
  // True also sets the bucket flag to False.
  virtual iOstriloAtualizar& SetAtualizacaoFTP(bool aValue) = 0;
  // True also sets the FTP flag to False.
  virtual iOstriloAtualizar& SetAtualizacaoBucketAmazonS3(bool aValue) = 0;
  // Applies the package; always returns "".
  virtual QString Executar() = 0;
};

class TOstriloAtualizar final : public TRoutine<iOstriloAtualizar> {
public:
  static std::shared_ptr<iOstriloAtualizar> New(const QString& aUser);
  explicit TOstriloAtualizar(const QString& aUser);

  iOstriloAtualizar& SetArquivoZip(const QString& aValue) override;
  iOstriloAtualizar& SetAtualizacaoAutomatizada(bool aValue) override;
  iOstriloAtualizar& SetAtualizacaoFTP(bool aValue) override;
  iOstriloAtualizar& SetAtualizacaoBucketAmazonS3(bool aValue) override;
  QString Executar() override;

  static constexpr int kProgressMax = 22;
  // Title + " " + dashes + " " + suffix, the dashes filling up to 81 characters of title and suffix.
  static QString LinhaCabecalho(const QString& aSufixo);

private:
  void LogLinha(const QString& aTexto);
  void LogCabecalho(const QString& aTexto);
  void Progress();
  void LogVersoesExecutaveis(const QString& aTitulo);
  void ApagarArquivosPasta(const QString& aPasta);
  void ExtrairZip();
  void ListarArquivosPasta2();
  void ExecutarScripts(const QStringList& aLista);
  void SubstituirExecutaveis();
  void ApagarAtualizacoesAntigas(int aNumeroVersaoLocal);

  QString FArquivoZip;
  std::optional<bool> FAtualizacaoAutomatizada;
  std::optional<bool> FAtualizacaoFTP;
  std::optional<bool> FAtualizacaoBucketAmazonS3;
  int FNumeroVersaoAtualizacaoInt = 0;
  QString FNumeroVersaoAtualizacaoStr;
  int FNumeroVersaoLocal = 0;
  int FNumeroVersaoFTP = 0;
  QStringList FListMsg;
  QString FPastaHalvexZipTemp;
  QString FArquivoZipTemp;
  QStringList FListaExes;
  QStringList FListaSqlsKelvar;
  QStringList FListaSqlsGed;
  QStringList FScriptsComFalha;
  QString FAtualizacaoAntigas;
};
