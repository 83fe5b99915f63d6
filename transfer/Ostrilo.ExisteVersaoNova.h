#pragma once
// Whether the package after a local version is listed in the FTP update folder.
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>
#include <memory>

class iOstriloExisteVersaoNova : public iRoutineEvents<iOstriloExisteVersaoNova> {
public:
  // The local version in any form whose digits spell the number (plain or dotted).
  virtual iOstriloExisteVersaoNova& SetNumeroVersaoLocal(const QString& aValue) = 0;
  // The name of the next package when the update folder lists it; otherwise "".
  virtual QString Executar() = 0;
};

class TOstriloExisteVersaoNova final : public TRoutine<iOstriloExisteVersaoNova> {
public:
  static std::shared_ptr<iOstriloExisteVersaoNova> New(const QString& aUser);
  explicit TOstriloExisteVersaoNova(const QString& aUser);

  iOstriloExisteVersaoNova& SetNumeroVersaoLocal(const QString& aValue) override;
  QString Executar() override;

private:
  QString FNumeroVersaoLocal;
  QString FListaItens;
  int FProximaVersao = 0;
  QString FNomeArquivoProximaVersao;
  QStringList FListMsg;
  QStringList FListaArquivosStringDynArray;
};
