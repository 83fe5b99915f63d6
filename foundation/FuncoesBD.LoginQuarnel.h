#pragma once
// Checks a database user's password against the application users table USUARIOS.
#include "foundation/Routine.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class iFuncoesBDLoginQuarnel {
public:
  virtual ~iFuncoesBDLoginQuarnel() = default;
  virtual iFuncoesBDLoginQuarnel& SetUserBanco(const QString& aValue) = 0;  // trimmed, upper-cased
  virtual iFuncoesBDLoginQuarnel& SetSenha(const QString& aValue) = 0;      // trimmed
  // True when the password matches the user's stored one, False when it does not; an absent
  // or inactive user raises.
  virtual bool Executar() = 0;
};

class TFuncoesBDLoginQuarnel final : public iFuncoesBDLoginQuarnel, private TRoutineFrame {
public:
  static std::shared_ptr<iFuncoesBDLoginQuarnel> New(const QString& aUser);
  explicit TFuncoesBDLoginQuarnel(const QString& aUser);
  ~TFuncoesBDLoginQuarnel() override;

  iFuncoesBDLoginQuarnel& SetUserBanco(const QString& aValue) override;
  iFuncoesBDLoginQuarnel& SetSenha(const QString& aValue) override;
  bool Executar() override;

  // Equality of two texts in a time that depends on their lengths only.
  static bool SenhasIguais(const QString& a, const QString& b);

private:
  void CriarDataSets();

  QString FUserBanco;
  QString FSenha;  // never logged
  std::unique_ptr<db::Connection> FConnQuarnel;
  std::unique_ptr<db::Transaction> FTraPadrao;
  std::unique_ptr<db::Query> FQryPadrao;
  std::unique_ptr<db::MemTable> FMemTablePadrao;
  std::unique_ptr<db::Transaction> FTraPadraoProc;
  std::unique_ptr<db::StoredProc> FProPadrao;
};
