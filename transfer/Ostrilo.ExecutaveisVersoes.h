#pragma once
// One line with the file version of each of the suite's executables in the program folder.
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>
#include <memory>

class iOstriloExecutaveisVersoes : public iRoutineEvents<iOstriloExecutaveisVersoes> {
public:
  // The lines joined by line breaks, trimmed; each line also goes to EvMovimentacao.
  virtual QString Executar() = 0;
};

class TOstriloExecutaveisVersoes final : public TRoutine<iOstriloExecutaveisVersoes> {
public:
  static std::shared_ptr<iOstriloExecutaveisVersoes> New(const QString& aUser);
  explicit TOstriloExecutaveisVersoes(const QString& aUser);

  QString Executar() override;

  // Name padded to 26, "Versão: ", version left-padded to 14.
  static QString Linha(const QString& aExeNome, const QString& aExeVersao);

private:
  QStringList FListaExecutaveis;
  QStringList FTextoExes;
  QString FExeLocal;
  QString FExeNome;
  QString FExeVersao;
  QString FTexto;
};
