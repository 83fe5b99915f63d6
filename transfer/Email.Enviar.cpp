/*
 * Collects the parts of a mail through chained setters, then checks them and sends the mail in one
 * call. Text setters store trimmed values without complaint; Enviar is where missing fields are
 * reported. It lets ConfigMessage and ConfigSMTP translate the fields into the platform's message
 * and server records, which live only for that call, and hands both to platform::smtp::send. The
 * fields stay as they are afterwards, so the same object can send again with only some of them
 * changed.
 */
#include "transfer/Email.Enviar.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"

#include <QFileInfo>

namespace {
QString Informe(const QString& aField) { return QStringLiteral("Informe o parâmetro \"%1\".").arg(aField); }

// On for "1", "true" or "S", the words in either letter case; an empty or other value, such as
// "yes", is off.
bool SettingOn(const char* aKey) {
  const QString v = SysUtils::Trim(Settings::Get(QString::fromLatin1(aKey)));
  return v == QLatin1String("1") || SysUtils::SameText(v, QStringLiteral("true")) ||
         SysUtils::SameText(v, QStringLiteral("S"));
}
}  // namespace

std::shared_ptr<iEmailEnviar> TEmailEnviar::New(const QString& aUser) { return std::make_shared<TEmailEnviar>(aUser); }

TEmailEnviar::TEmailEnviar(const QString& aUser) : FFrame(QStringLiteral("TEmailEnviar"), aUser) {}

iEmailEnviar& TEmailEnviar::SetNome(const QString& aValue) {
  const QString v = SysUtils::Trim(aValue);
  // A blank name keeps the current one, so the default from the header survives; the other text
  // setters accept a blank and clear their field.
  if (!v.isEmpty()) FNome = v;
  return *this;
}
iEmailEnviar& TEmailEnviar::SetAssunto(const QString& aValue) {
  FAssunto = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetMensagem(const QString& aValue) {
  QString text = SysUtils::Trim(aValue);
  // CR LF goes first: replacing lone CR first would turn "a\r\nb" into three lines with an empty
  // one in the middle, instead of "a" and "b".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  // Splitting an empty text would give one empty line, so an empty list is set instead.
  FMensagem = text.isEmpty() ? QStringList() : text.split(u'\n');
  return *this;
}
iEmailEnviar& TEmailEnviar::SetRemetente(const QString& aValue) {
  FRemetente = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetUsuario(const QString& aValue) {
  FUsuario = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetSenha(const QString& aValue) {
  FSenha = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetDestinatarios(const QString& aValue) {
  FDestinatarios = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetDestinatariosCopia(const QString& aValue) {
  FDestinatariosCopia = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetDestinatariosCopiaOculta(const QString& aValue) {
  FDestinatariosCopiaOculta = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetAnexos(const QString& aValue) {
  FAnexos = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetHost(const QString& aValue) {
  FHost = SysUtils::Trim(aValue);
  return *this;
}
iEmailEnviar& TEmailEnviar::SetPorta(int aValue) {
  FPorta = aValue;
  return *this;
}
iEmailEnviar& TEmailEnviar::SetAutenticacaoSSLeTLS(bool aValue) {
  FAutenticacaoSSLeTLS = aValue;
  return *this;
}
iEmailEnviar& TEmailEnviar::SetUseTLS(TIdUseTLSquar aValue) {
  // An unscoped int enum can carry any number, so a value outside the range is dropped and the
  // earlier one kept; the switch in ConfigSMTP has no default branch to catch it.
  if (aValue >= utiNoTLSSupport && aValue <= utiUseExplicitTLS) FIdUseTLS = aValue;
  return *this;
}
iEmailEnviar& TEmailEnviar::SetSSLOptionsMode(TIdSSLModequar aValue) {
  if (aValue >= sslmiUnassigned && aValue <= sslmiBoth) FIdSSLMode = aValue;
  return *this;
}
iEmailEnviar& TEmailEnviar::SetSSLOptionsMethod(TIdSSLVersionquar aValue) {
  if (aValue >= sslviSSLv2 && aValue <= sslviTLSv1_2) FIdSSLVersion = aValue;
  return *this;
}
iEmailEnviar& TEmailEnviar::SetExigirAutenticacaoEmail(bool aValue) {
  FExigirAutenticacaoEmail = aValue;
  return *this;
}

void TEmailEnviar::ConfigMessage(platform::smtp::Message& aMessage) {
  FFrame.Run(QStringLiteral("ConfigMessage"), [&] {
    aMessage = {};
    aMessage.fromName = FNome;
    aMessage.fromAddress = FRemetente;
    aMessage.to = FDestinatarios;
    if (!FDestinatariosCopia.isEmpty()) aMessage.cc = FDestinatariosCopia;
    if (!FDestinatariosCopiaOculta.isEmpty()) aMessage.bcc = FDestinatariosCopiaOculta;
    aMessage.subject = FAssunto;
    aMessage.date = Clock::Now();
    const QString body = FMensagem.join(SysUtils::CRLF);
    // Only the bare opening html tag, in any letter case, turns this on; a fragment such as a lone
    // paragraph leaves it off.
    aMessage.html = body.contains(QStringLiteral("<html>"), Qt::CaseInsensitive);
    aMessage.body = body;
    FListaAnexos.clear();
    if (!FAnexos.isEmpty()) {
      for (const QString& item : FAnexos.split(u';')) {
        const QString path = SysUtils::Trim(item);
        if (path.isEmpty()) continue;
        FListaAnexos << path;
        const QString resolved = Paths::Resolve(path);
        // Missing files are left out without a word.
        if (QFileInfo(resolved).isFile()) aMessage.attachments << resolved;
      }
    }
  });
}

void TEmailEnviar::ConfigSMTP(platform::smtp::Server& aServer) {
  FFrame.Run(QStringLiteral("ConfigSMTP"), [&] {
    using platform::smtp::Security;
    aServer = {};
    aServer.connectTimeoutMs = 30000;
    aServer.host = FHost;
    aServer.security = Security::None;
    // Both settings must agree: with this flag off FIdUseTLS is ignored, and with it on the
    // initial utiNoTLSSupport still means no encryption.
    if (FAutenticacaoSSLeTLS) {
      // Mode and method need no mapping: the client is always the TLS client and speaks
      // TLS 1.2 or newer, whatever older method the settings name.
      switch (FIdUseTLS) {
        case utiNoTLSSupport: aServer.security = Security::None; break;
        case utiUseImplicitTLS: aServer.security = Security::ImplicitTls; break;
        case utiUseRequireTLS:
        case utiUseExplicitTLS: aServer.security = Security::StartTls; break;
      }
    }
    // Keeps the low 16 bits: 587 stays 587, 65561 becomes 25.
    aServer.port = FPorta & 0xFFFF;
    if (FExigirAutenticacaoEmail) {
      aServer.login = true;
      aServer.user = FUsuario;
      aServer.password = FSenha;
    }
    aServer.caFile = SysUtils::Trim(Settings::Get(QString::fromLatin1(EmailSettings::kSmtpCaFile)));
    aServer.allowPlainLogin = SettingOn(EmailSettings::kSmtpAllowPlainLogin);
  });
}

bool TEmailEnviar::Enviar() {
  return FFrame.Run(QStringLiteral("Enviar"), [&] {
    // The checks run in this order and the first one that fails ends the call, before any
    // connection is tried. User and password are demanded even when FExigirAutenticacaoEmail is
    // off and ConfigSMTP would not pass them on.
    TRoutineFrame::Require(!FNome.isEmpty(), Informe(QStringLiteral("FNome")));
    TRoutineFrame::Require(!FAssunto.isEmpty(), Informe(QStringLiteral("FAssunto")));
    TRoutineFrame::Require(!SysUtils::Trim(FMensagem.join(SysUtils::CRLF)).isEmpty(), Informe(QStringLiteral("FMensagem")));
    TRoutineFrame::Require(!FRemetente.isEmpty(), Informe(QStringLiteral("FRemetente")));
    TRoutineFrame::Require(!FUsuario.isEmpty(), Informe(QStringLiteral("FUsuario")));
    TRoutineFrame::Require(!FSenha.isEmpty(), Informe(QStringLiteral("FSenha")));
    TRoutineFrame::Require(!FDestinatarios.isEmpty(), Informe(QStringLiteral("FDestinatarios")));
    platform::smtp::Message message;
    ConfigMessage(message);
    platform::smtp::Server server;
    ConfigSMTP(server);
    platform::smtp::send(server, message);
    return true;
  });
}
