/*
 * Declares a chainable mail interface, and the class behind it, for mail whose host, port, account
 * and sender the caller does not pass in. The class adds only its factory, constructor and
 * AplicarConfiguracao; the setters and Enviar come from the TEmailEnviarArmazenado template, which
 * is instantiated on the interface.
 */
#pragma once
// Sends one e-mail with the SMTP settings of the suite's services (first row of
// HALVEX_PARAMETROS); the password is stored scrambled.
#include "transfer/Email.Enviar.Armazenado.h"

#include <QString>
#include <memory>

class iEmailEnviarHalvexIntercomunicacao {
public:
  virtual ~iEmailEnviarHalvexIntercomunicacao() = default;
  virtual iEmailEnviarHalvexIntercomunicacao& SetNome(const QString& aValue) = 0;
  virtual iEmailEnviarHalvexIntercomunicacao& SetAssunto(const QString& aValue) = 0;
  virtual iEmailEnviarHalvexIntercomunicacao& SetMensagem(const QString& aValue) = 0;
  virtual iEmailEnviarHalvexIntercomunicacao& SetDestinatarios(const QString& aValue) = 0;
  virtual iEmailEnviarHalvexIntercomunicacao& SetDestinatariosCopia(const QString& aValue) = 0;
  virtual iEmailEnviarHalvexIntercomunicacao& SetDestinatariosCopiaOculta(const QString& aValue) = 0;
  virtual iEmailEnviarHalvexIntercomunicacao& SetAnexos(const QString& aValue) = 0;
  virtual bool Enviar() = 0;
};

class TEmailEnviarHalvexIntercomunicacao final : public TEmailEnviarArmazenado<iEmailEnviarHalvexIntercomunicacao> {
public:
  static std::shared_ptr<iEmailEnviarHalvexIntercomunicacao> New(const QString& aUser);
  explicit TEmailEnviarHalvexIntercomunicacao(const QString& aUser);

private:
  // Receives the row together with a flag telling whether one was found, so an absent row can be
  // told from a blank one.
  void AplicarConfiguracao(const TEmailLinhaConfiguracao& aLinha, bool aLinhaEncontrada) override;
};
