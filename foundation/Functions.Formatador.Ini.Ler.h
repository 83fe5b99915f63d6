#pragma once
// Reader of one section of the connection settings file (formatador.ini in the program folder
// unless SetLocal names another file).
#include "foundation/Functions.Model.Formatador.Ini.h"
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class iFormatadorIniLer : public iRoutineEvents<iFormatadorIniLer> {
public:
  virtual iFormatadorIniLer& SetSecao(const QString& aValue) = 0;
  virtual iFormatadorIniLer& SetLocal(const QString& aValue) = 0;
  // Reads the section into aParams, creating it when empty; the caller owns it. Never false.
  virtual bool Executar(std::unique_ptr<TFunctionsModelFormatadorIni>& aParams) = 0;
};

class TFunctionsFormatadorIniLer final : public TRoutine<iFormatadorIniLer> {
public:
  static std::shared_ptr<iFormatadorIniLer> New(const QString& aUser);
  explicit TFunctionsFormatadorIniLer(const QString& aUser);

  iFormatadorIniLer& SetSecao(const QString& aValue) override;
  iFormatadorIniLer& SetLocal(const QString& aValue) override;
  bool Executar(std::unique_ptr<TFunctionsModelFormatadorIni>& aParams) override;

private:
  QString FSecao;
  QString FLocal;
};
