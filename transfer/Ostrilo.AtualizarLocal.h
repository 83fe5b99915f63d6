#pragma once
// Update from the packages already in the program folder: applies the unbroken run that
// follows the local version, with the suite's services stopped before and started after
// (also after a failure, best effort, before the failure is raised).
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>
#include <memory>

class iOstriloAtualizarLocal {
public:
  virtual ~iOstriloAtualizarLocal() = default;
  virtual iOstriloAtualizarLocal& EvInterromper(TEvInterromper aValue) = 0;
  virtual iOstriloAtualizarLocal& EvMovimentacao(TEvMemo aValue) = 0;
  virtual iOstriloAtualizarLocal& EvMsg(TEvMsg aValue) = 0;
  virtual iOstriloAtualizarLocal& EvMsgServico(TEvMsgServico aValue) = 0;
  // Progress over the packages.
  virtual iOstriloAtualizarLocal& EvProgressStatus1(TEvProgressStatus aValue) = 0;
  // Progress inside the current package (handed to the apply routine).
  virtual iOstriloAtualizarLocal& EvProgressStatus2(TEvProgressStatus aValue) = 0;
  // Runs the local update; always returns "".
  virtual QString Executar() = 0;
};

class TOstriloAtualizarLocal final : public iOstriloAtualizarLocal, private TRoutineFrame {
public:
  static std::shared_ptr<iOstriloAtualizarLocal> New(const QString& aUser);
  explicit TOstriloAtualizarLocal(const QString& aUser);

  iOstriloAtualizarLocal& EvInterromper(TEvInterromper aValue) override;
  iOstriloAtualizarLocal& EvMovimentacao(TEvMemo aValue) override;
  iOstriloAtualizarLocal& EvMsg(TEvMsg aValue) override;
  iOstriloAtualizarLocal& EvMsgServico(TEvMsgServico aValue) override;
  iOstriloAtualizarLocal& EvProgressStatus1(TEvProgressStatus aValue) override;
  iOstriloAtualizarLocal& EvProgressStatus2(TEvProgressStatus aValue) override;
  QString Executar() override;

private:
  void LogLinha(const QString& aTexto);
  void LogCabecalho(const QString& aTexto);
  void LerVersoes();
  void Aguardar();
  void ProgressPacotes(int aMax, int aPosicao, const QString& aStatus);
  void IniciarServicos();

  int FNumeroVersaoFTP = 0;
  int FNumeroVersaoLocal = 0;
  QStringList FListaArquivosZipTemp;
  std::shared_ptr<QStringList> FListaArquivosZipExecutar;
  QString FArquivoLocalZip;
  QString FArquivoNomeZip;
  bool FParouServicos = false;
  QString FNumeroVersaoFTPStr;
  int FNumeroVersaoFTPInt = 0;
  QString FServicosTemp;
  QString FExesTemp;
  QStringList FListaServicosStringDynArray;
  QStringList FServicos;
  qint64 FProcessId = 0;
  int FProgress1 = 0;
  int FProgressTotal1 = 0;
  int FProgress2 = 0;
  int FProgressTotal2 = 0;
  TEvProgressStatus FEvProgressStatus1;
  TEvProgressStatus FEvProgressStatus2;
};
