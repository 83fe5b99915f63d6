/*
 * Declares the interface through which callers obtain e-mail senders and helper functions, with
 * its implementation, whose only state is the user. Callers start at TEmailController::New and
 * work with the returned iEmail.
 */
#pragma once
// Factory of the e-mail family: every call returns a new object bound to the factory's user.
#include <QString>
#include <memory>

// Forward declarations are enough for shared_ptr return types. Code that calls a method on a
// returned object has to include the header defining that interface.
class iEmailEnviar;
class iEmailEnviarHalvexIntercomunicacao;
class iEmailEnviarQuarnel;
class iEmailFuncoes;

class iEmail {
public:
  virtual ~iEmail() = default;
  virtual std::shared_ptr<iEmailEnviar> Enviar() = 0;
  virtual std::shared_ptr<iEmailEnviarHalvexIntercomunicacao> EnviarHalvexIntercomunicacao() = 0;
  virtual std::shared_ptr<iEmailEnviarQuarnel> EnviarQuarnel() = 0;
  virtual std::shared_ptr<iEmailFuncoes> Funcoes() = 0;
};

class TEmailController final : public iEmail {
public:
  static std::shared_ptr<iEmail> New(const QString& aUser);
  // Public because std::make_shared, used by New, has to reach it.
  explicit TEmailController(const QString& aUser) : FUser(aUser) {}

  std::shared_ptr<iEmailEnviar> Enviar() override;
  std::shared_ptr<iEmailEnviarHalvexIntercomunicacao> EnviarHalvexIntercomunicacao() override;
  std::shared_ptr<iEmailEnviarQuarnel> EnviarQuarnel() override;
  std::shared_ptr<iEmailFuncoes> Funcoes() override;

private:
  QString FUser;
};
