/*
 * Offers a mail sender as an interface of chained setters ending in Enviar, with one implementing
 * class that holds the values until then. The setters may come in any order, and a later valid
 * value replaces the earlier one. The private ConfigMessage and ConfigSMTP turn the stored fields
 * into the two records the platform client needs. Values persist between sends, so an object used
 * twice repeats whatever was not set again.
 */
#pragma once
// Sends one e-mail over SMTP with settings given field by field.
//
//   TEmailController::New(user)->Enviar()->SetAssunto("...").SetMensagem(html)
//       .SetRemetente(from).SetUsuario(account).SetSenha(password).SetDestinatarios("a@x;b@y")
//       .SetHost(host).SetPorta(587).SetAutenticacaoSSLeTLS(true).SetUseTLS(utiUseExplicitTLS)
//       .SetExigirAutenticacaoEmail(true).Enviar();
#include "foundation/Routine.h"
#include "platform/Smtp.h"
#include "transfer/Email.Types.h"

#include <QString>
#include <QStringList>
#include <memory>

class iEmailEnviar {
public:
  virtual ~iEmailEnviar() = default;
  // Each setter returns the object itself by reference, which does not keep it alive: the
  // shared_ptr from New must outlast the chain. A temporary one lasts to the end of the full
  // expression, so a single-statement chain works.
  virtual iEmailEnviar& SetNome(const QString& aValue) = 0;
  virtual iEmailEnviar& SetAssunto(const QString& aValue) = 0;
  virtual iEmailEnviar& SetMensagem(const QString& aValue) = 0;
  virtual iEmailEnviar& SetRemetente(const QString& aValue) = 0;
  virtual iEmailEnviar& SetUsuario(const QString& aValue) = 0;
  virtual iEmailEnviar& SetSenha(const QString& aValue) = 0;
  virtual iEmailEnviar& SetDestinatarios(const QString& aValue) = 0;
  virtual iEmailEnviar& SetDestinatariosCopia(const QString& aValue) = 0;
  virtual iEmailEnviar& SetDestinatariosCopiaOculta(const QString& aValue) = 0;
  virtual iEmailEnviar& SetAnexos(const QString& aValue) = 0;
  virtual iEmailEnviar& SetHost(const QString& aValue) = 0;
  virtual iEmailEnviar& SetPorta(int aValue) = 0;
  virtual iEmailEnviar& SetAutenticacaoSSLeTLS(bool aValue) = 0;
  virtual iEmailEnviar& SetUseTLS(TIdUseTLSquar aValue) = 0;
  virtual iEmailEnviar& SetSSLOptionsMode(TIdSSLModequar aValue) = 0;
  virtual iEmailEnviar& SetSSLOptionsMethod(TIdSSLVersionquar aValue) = 0;
  virtual iEmailEnviar& SetExigirAutenticacaoEmail(bool aValue) = 0;
  // True when sent; every failure raises.
  virtual bool Enviar() = 0;
};

class TEmailEnviar final : public iEmailEnviar {
public:
  static std::shared_ptr<iEmailEnviar> New(const QString& aUser);
  explicit TEmailEnviar(const QString& aUser);

  iEmailEnviar& SetNome(const QString& aValue) override;
  iEmailEnviar& SetAssunto(const QString& aValue) override;
  iEmailEnviar& SetMensagem(const QString& aValue) override;
  iEmailEnviar& SetRemetente(const QString& aValue) override;
  iEmailEnviar& SetUsuario(const QString& aValue) override;
  iEmailEnviar& SetSenha(const QString& aValue) override;
  iEmailEnviar& SetDestinatarios(const QString& aValue) override;
  iEmailEnviar& SetDestinatariosCopia(const QString& aValue) override;
  iEmailEnviar& SetDestinatariosCopiaOculta(const QString& aValue) override;
  iEmailEnviar& SetAnexos(const QString& aValue) override;
  iEmailEnviar& SetHost(const QString& aValue) override;
  iEmailEnviar& SetPorta(int aValue) override;
  iEmailEnviar& SetAutenticacaoSSLeTLS(bool aValue) override;
  iEmailEnviar& SetUseTLS(TIdUseTLSquar aValue) override;
  iEmailEnviar& SetSSLOptionsMode(TIdSSLModequar aValue) override;
  iEmailEnviar& SetSSLOptionsMethod(TIdSSLVersionquar aValue) override;
  iEmailEnviar& SetExigirAutenticacaoEmail(bool aValue) override;
  bool Enviar() override;

private:
  void ConfigMessage(platform::smtp::Message& aMessage);
  void ConfigSMTP(platform::smtp::Server& aServer);

  TRoutineFrame FFrame;
  // Sender display name used unless SetNome gets a non-blank value.
  QString FNome = QStringLiteral("QUARNEL");
  QString FAssunto;
  // One entry per line, without line ends; ConfigMessage joins them with SysUtils::CRLF.
  QStringList FMensagem;
  QString FRemetente;
  QString FUsuario;
  QString FSenha;  // never logged
  QString FDestinatarios;
  QString FDestinatariosCopia;
  QString FDestinatariosCopiaOculta;
  // Paths separated by ";", split and resolved only when the message is built, so a file may be
  // created after SetAnexos.
  QString FAnexos;
  // Trimmed paths from FAnexos, missing files included; rebuilt by each ConfigMessage.
  QStringList FListaAnexos;
  QString FHost;
  int FPorta = 0;
  bool FAutenticacaoSSLeTLS = false;
  TIdUseTLSquar FIdUseTLS = utiNoTLSSupport;
  TIdSSLModequar FIdSSLMode = sslmiUnassigned;
  TIdSSLVersionquar FIdSSLVersion = sslviSSLv2;
  // While false, ConfigSMTP puts no login into the server record.
  bool FExigirAutenticacaoEmail = false;
};
