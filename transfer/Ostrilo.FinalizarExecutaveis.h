#pragma once
// Ends the running processes of given executables (names, or paths with their folder).
#include <QString>
#include <QStringList>
#include <memory>

class iOstriloFinalizarExecutaveis {
public:
  virtual ~iOstriloFinalizarExecutaveis() = default;
  // Trimmed; split at ";"; exact repeats dropped. Calls accumulate.
  virtual iOstriloFinalizarExecutaveis& SetAddExecutaveis(const QString& aValue) = 0;
  // Only processes started from the entry's folder (the program folder for a bare name).
  virtual iOstriloFinalizarExecutaveis& SetPastaCorrente(bool aValue) = 0;
  // One line per process: the entry's file name (+ " ProcessID " + id with the folder
  // switch), " Não Finalizado" added when the process could not be ended.
  virtual QString Executar() = 0;
};

class TOstriloFinalizarExecutaveis final : public iOstriloFinalizarExecutaveis {
public:
  static std::shared_ptr<iOstriloFinalizarExecutaveis> New(const QString& aUser);
  explicit TOstriloFinalizarExecutaveis(const QString& aUser) : FUser(aUser) {}

  iOstriloFinalizarExecutaveis& SetAddExecutaveis(const QString& aValue) override;
  iOstriloFinalizarExecutaveis& SetPastaCorrente(bool aValue) override;
  QString Executar() override;

private:
  void DoAddExes(const QString& aValue);
  void DoFinalizar(const QString& aExecutavel);

  QString FUser;
  QStringList FListaExecutaveis;
  bool FPastaCorrente = false;
  QString FExesFinalizados;
  QString FMsg;
};
