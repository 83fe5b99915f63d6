#pragma once
// Text scramblers of the e-mail family: the shift scrambler of the main product's stored SMTP
// password and the family's copy of the password scrambler.
#include <QString>
#include <memory>

class iEmailFuncoes {
public:
  virtual ~iEmailFuncoes() = default;
  // Each character shifted up aKey times (past 126 it wraps to 33), then the text reversed.
  virtual QString Codificar(const QString& aText, int aKey) = 0;
  // The inverse for printable texts: shifted down aKey times (below 33 it wraps to 126), reversed.
  virtual QString Decodificar(const QString& aText, int aKey) = 0;
  // "C" scrambles, "D" restores (action compared upper-cased); other actions give "".
  virtual QString Crypt(const QString& aAction, const QString& aSrc) = 0;
};

class TEmailFuncoes final : public iEmailFuncoes {
public:
  static std::shared_ptr<iEmailFuncoes> New(const QString& aUser);
  explicit TEmailFuncoes(const QString& aUser) : FUser(aUser) {}

  QString Codificar(const QString& aText, int aKey) override;
  QString Decodificar(const QString& aText, int aKey) override;
  QString Crypt(const QString& aAction, const QString& aSrc) override;

private:
  QString FUser;
};
