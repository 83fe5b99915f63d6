#pragma once
// Starts or stops a set of the machine's services by name, up to five tries; when stopping,
// the processes of services that still run after the last try are ended. Every step is a
// movement line.
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class iOstriloServiceStartStop : public iRoutineEvents<iOstriloServiceStartStop> {
public:
  // Upper-cased; split at ";"; repeats dropped. Calls accumulate.
  virtual iOstriloServiceStartStop& SetAddServicos(const QString& aValue) = 0;
  virtual iOstriloServiceStartStop& SetPastaCorrente(bool aValue) = 0;
  // The services found, joined with ";".
  virtual QString Start() = 0;
  // The services found, then one "Kill Process Id: " line per process it had to end.
  virtual QString Stop() = 0;
};

class TOstriloServiceStartStop final : public TRoutine<iOstriloServiceStartStop> {
public:
  static std::shared_ptr<iOstriloServiceStartStop> New(const QString& aUser);
  explicit TOstriloServiceStartStop(const QString& aUser);

  iOstriloServiceStartStop& SetAddServicos(const QString& aValue) override;
  iOstriloServiceStartStop& SetPastaCorrente(bool aValue) override;
  QString Start() override;
  QString Stop() override;

private:
  bool Corresponde(const QString& aServiceName) const;
  void Localizar();
  void Tentativa(const QString& aTitulo);
  int SvrStartStop01ShellExecute(const QString& aServiceName);
  int KillProcess01ShellExecute(quint32 aProcessId);

  QStringList FServicos;
  QString FMachine;
  bool FPastaCorrente = true;
  quint32 FdwServiceType = 48;
  quint32 FdwServiceState = 3;
  bool FStart = false;
  QString FServicosTemp;
  QStringList FListaServicos;
  std::vector<quint32> FListaProcessId;
  int FExitCode = 0;
  int FLengthMax = 0;
};
