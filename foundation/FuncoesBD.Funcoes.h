#pragma once
// The database family's scrambler: Crypt with the exact action ("C" / "D" only).
#include <QString>
#include <memory>

class iFuncoesBDFuncoes {
public:
  virtual ~iFuncoesBDFuncoes() = default;
  virtual QString Crypt(const QString& Action, const QString& Src) = 0;
};

class TFuncoesBDFuncoes final : public iFuncoesBDFuncoes {
public:
  static std::shared_ptr<iFuncoesBDFuncoes> New(const QString& aUser);
  explicit TFuncoesBDFuncoes(const QString& aUser) : FUser(aUser) {}
  QString Crypt(const QString& Action, const QString& Src) override;

private:
  QString FUser;
  QString FMsg;
};
