#pragma once
// Sends one e-mail with the main product's SMTP settings (first row of PARAMETROS), falling
// back to the installation's default host, account and sender where the row is empty.
#include "transfer/Email.Enviar.Armazenado.h"

#include <QString>
#include <memory>

class iEmailEnviarQuarnel {
public:
  virtual ~iEmailEnviarQuarnel() = default;
  virtual iEmailEnviarQuarnel& SetNome(const QString& aValue) = 0;
  virtual iEmailEnviarQuarnel& SetAssunto(const QString& aValue) = 0;
  virtual iEmailEnviarQuarnel& SetMensagem(const QString& aValue) = 0;
  virtual iEmailEnviarQuarnel& SetDestinatarios(const QString& aValue) = 0;
  virtual iEmailEnviarQuarnel& SetDestinatariosCopia(const QString& aValue) = 0;
  virtual iEmailEnviarQuarnel& SetDestinatariosCopiaOculta(const QString& aValue) = 0;
  virtual iEmailEnviarQuarnel& SetAnexos(const QString& aValue) = 0;
  virtual bool Enviar() = 0;
};

class TEmailEnviarQuarnel final : public TEmailEnviarArmazenado<iEmailEnviarQuarnel> {
public:
  static std::shared_ptr<iEmailEnviarQuarnel> New(const QString& aUser);
  explicit TEmailEnviarQuarnel(const QString& aUser);

private:
  void AplicarConfiguracao(const TEmailLinhaConfiguracao& aLinha, bool aLinhaEncontrada) override;
};
