#pragma once
// Update packages of a local folder: every one, or the unbroken run that follows a local version.
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>
#include <memory>

class iOstriloListarArquivosVersoesZip : public iRoutineEvents<iOstriloListarArquivosVersoesZip> {
public:
  // Folder to scan (trimmed); empty: the program folder.
  virtual iOstriloListarArquivosVersoesZip& SetPasta(const QString& aValue) = 0;
  // Negative (the default -1): every package; otherwise the run from aValue + 1 on.
  virtual iOstriloListarArquivosVersoesZip& SetNumeroVersaoLocal(int aValue) = 0;
  // Fills aLista (created when null, emptied otherwise) with full paths, sorted. Returns "".
  virtual QString Executar(std::shared_ptr<QStringList>& aLista) = 0;
};

class TOstriloListarArquivosVersoesZip final : public TRoutine<iOstriloListarArquivosVersoesZip> {
public:
  static std::shared_ptr<iOstriloListarArquivosVersoesZip> New(const QString& aUser);
  explicit TOstriloListarArquivosVersoesZip(const QString& aUser);

  iOstriloListarArquivosVersoesZip& SetPasta(const QString& aValue) override;
  iOstriloListarArquivosVersoesZip& SetNumeroVersaoLocal(int aValue) override;
  QString Executar(std::shared_ptr<QStringList>& aLista) override;

private:
  QString FPasta;
  int FNumeroVersaoLocal = -1;
  QStringList FListaTemp;
  QStringList FListaArquivosZipExecutar;
};
