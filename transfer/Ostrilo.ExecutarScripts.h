#pragma once
// Runs SQL script files on the two databases: a file whose path names "Kelvar" runs on the
// main database, else one whose path names "Ged" on the document database, else on the main
// database (letter case ignored, the whole path tested). Each file is validated, executed and
// committed on its own, once; every step is a movement line.
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
#include <memory>

class iOstriloExecutarScripts : public iRoutineEvents<iOstriloExecutarScripts> {
public:
  virtual iOstriloExecutarScripts& SetAddLocalArquivoSql(const QString& aValue) = 0;
  virtual iOstriloExecutarScripts& SetAddLocalArquivosSqls(const QStringList& aValue) = 0;
  // Runs the added files; always returns an empty text (the outcome is in the movement lines).
  virtual QString Executar() = 0;
  // Names of the files of the last Executar whose validation or execution failed, in run order.
  virtual QStringList ArquivosComFalha() const = 0;
};

class TOstriloExecutarScripts final : public TRoutine<iOstriloExecutarScripts> {
public:
  static std::shared_ptr<iOstriloExecutarScripts> New(const QString& aUser);
  explicit TOstriloExecutarScripts(const QString& aUser);

  iOstriloExecutarScripts& SetAddLocalArquivoSql(const QString& aValue) override;
  iOstriloExecutarScripts& SetAddLocalArquivosSqls(const QStringList& aValue) override;
  QString Executar() override;
  QStringList ArquivosComFalha() const override { return FArquivosComFalha; }

  enum class TBanco { Kelvar, Ged };
  // The database a script path runs on.
  static TBanco Classificar(const QString& aLocalArquivoSql);

  const QStringList& ListaSqlsKelvar() const { return FListaSqlsKelvar; }
  const QStringList& ListaSqlsGed() const { return FListaSqlsGed; }

private:
  void ExecutarLista(TBanco aBanco);
  void ExecutarArquivo(db::Connection& aConexao, TBanco aBanco, const QString& aLocalArquivoSql);

  QStringList FListaSqlsKelvar;
  QStringList FListaSqlsGed;
  bool FValidou = false;
  bool FExecutou = false;
  QString FLocalArquivoSql;
  QString FArquivoNome;
  int FProgressTotal = 0;
  QStringList FArquivosComFalha;
};
