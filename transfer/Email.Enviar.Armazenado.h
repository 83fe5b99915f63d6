#pragma once
// Common part of the two senders that take the SMTP settings from a settings row of the main
// database (HALVEX_PARAMETROS or PARAMETROS): the caller's fields, the settings query and the
// hand-over to the field-by-field sender. Each sender adds how the password is restored and
// what it requires or defaults.
#include "foundation/Routine.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "transfer/Email.Types.h"

#include <QString>
#include <memory>

class iEmail;

// The settings columns of a row, as the mapping of both tables reads them.
struct TEmailLinhaConfiguracao {
  QString EMAIL;
  QString EMAIL_REMETENTE_SENHA;
  QString HOST_EMAIL;
  int PORTA_EMAIL = 0;
  int EXIGIR_AUTENTICACAO_EMAIL = 0;
  int AUTENTICACAOSSL_TLS = 0;
  int EMAIL_USETSL = 0;
  int EMAIL_EXPLICITO_TSL = 0;
  int EMAIL_MODOSSL = -1;
  int EMAIL_METODOSSL = -1;
};

class TEmailEnviarArmazenadoBase {
protected:
  TEmailEnviarArmazenadoBase(const QString& aClassName, const QString& aUser, const QString& aTabela);
  virtual ~TEmailEnviarArmazenadoBase() = default;

  // The whole send: checks, settings row, sender-specific step, hand-over.
  bool EnviarArmazenado();
  // Sender-specific: FSenha, defaults and further checks (may raise).
  virtual void AplicarConfiguracao(const TEmailLinhaConfiguracao& aLinha, bool aLinhaEncontrada) = 0;

  TRoutineFrame FFrame;
  QString FTabela;
  std::shared_ptr<db::Connection> FConnQuarnel;
  std::unique_ptr<db::Transaction> FTraPadrao;
  std::unique_ptr<db::Query> FQryPadrao;
  std::shared_ptr<iEmail> FiEmail;

  QString FNome = QStringLiteral("QUARNEL");
  QString FAssunto;
  QString FMensagem;
  QString FDestinatarios;
  QString FDestinatariosCopia;
  QString FDestinatariosCopiaOculta;
  QString FAnexos;

  QString FRemetente;
  QString FUsuario;
  QString FSenha;  // restored password: never logged
  QString FHost;
  int FPorta = 0;
  bool FAutenticacaoSSLeTLS = false;
  TIdUseTLSquar FIdUseTLS = utiNoTLSSupport;
  TIdSSLModequar FIdSSLMode = sslmiUnassigned;
  TIdSSLVersionquar FIdSSLVersion = sslviSSLv2;
  bool FExigirAutenticacaoEmail = false;

  static QString Informe(const QString& aField);

private:
  TEmailLinhaConfiguracao LerConfiguracao(bool& aEncontrada);
};

// The setters of both interfaces, over the base.
template <class I>
class TEmailEnviarArmazenado : public I, protected TEmailEnviarArmazenadoBase {
public:
  I& SetNome(const QString& aValue) override { return Store(FNome, aValue); }
  I& SetAssunto(const QString& aValue) override { return Store(FAssunto, aValue); }
  I& SetMensagem(const QString& aValue) override { return Store(FMensagem, aValue); }
  I& SetDestinatarios(const QString& aValue) override { return Store(FDestinatarios, aValue); }
  I& SetDestinatariosCopia(const QString& aValue) override { return Store(FDestinatariosCopia, aValue); }
  I& SetDestinatariosCopiaOculta(const QString& aValue) override { return Store(FDestinatariosCopiaOculta, aValue); }
  I& SetAnexos(const QString& aValue) override { return Store(FAnexos, aValue); }
  bool Enviar() override { return EnviarArmazenado(); }

protected:
  using TEmailEnviarArmazenadoBase::TEmailEnviarArmazenadoBase;

private:
  I& Store(QString& aField, const QString& aValue);
};

QString EmailTrim(const QString& aValue);

template <class I>
I& TEmailEnviarArmazenado<I>::Store(QString& aField, const QString& aValue) {
  aField = EmailTrim(aValue);
  return *this;
}
