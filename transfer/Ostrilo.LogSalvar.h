#pragma once
// The update log: Fesklin\<executable name>_Log.txt under the program folder, appended one
// block per Executar. A block is an optional start separator line, one line per added text
// ("Data dd/mm/yyyy hh:nn:ss.zzz" when enabled, then " --> " and the text) and an optional
// end separator line; separators are 116 characters wide.
#include "foundation/Routine.h"

#include <QString>
#include <QStringList>
#include <memory>

class iOstriloLogSalvar : public iRoutineEvents<iOstriloLogSalvar> {
public:
  virtual iOstriloLogSalvar& SetAddDataHora(bool aValue) = 0;
  virtual iOstriloLogSalvar& SetAddSeparadorIni(const QString& aValue) = 0;
  virtual iOstriloLogSalvar& SetAddSeparadorFim(const QString& aValue) = 0;
  virtual iOstriloLogSalvar& SetAddTexto(const QString& aValue) = 0;
  // Appends the block to the log file and returns it as built (before the file's trimming).
  virtual QString Executar() = 0;
};

class TOstriloLogSalvar final : public TRoutine<iOstriloLogSalvar> {
public:
  static std::shared_ptr<iOstriloLogSalvar> New(const QString& aUser);
  explicit TOstriloLogSalvar(const QString& aUser);

  iOstriloLogSalvar& SetAddDataHora(bool aValue) override;
  iOstriloLogSalvar& SetAddSeparadorIni(const QString& aValue) override;
  iOstriloLogSalvar& SetAddSeparadorFim(const QString& aValue) override;
  iOstriloLogSalvar& SetAddTexto(const QString& aValue) override;
  QString Executar() override;

  // The separator text trimmed, repeated and cut to exactly 116 characters.
  static QString Separador(const QString& aTexto);

private:
  void AddLinha(const QString& aLinha);
  void LogSalvar();

  QStringList FListaTexto;
  bool FAddDataHora = true;
  QString FAddSeparadorIni;
  QString FAddSeparadorFim;
  QString FPastaFesklin;
  QString FLocalArquivoLog;
  QString FData;
  QString FSeparador;
  QString FTextoLogTemp;
};
