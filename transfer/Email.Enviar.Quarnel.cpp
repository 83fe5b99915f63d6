/*
 * Decides which SMTP settings the main product's mail goes out with. AplicarConfiguracao only
 * fills gaps in host, port and sender, while user and password are always replaced as a pair, from
 * the row or from the defaults.
 */
#include "transfer/Email.Enviar.Quarnel.h"

#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "transfer/Email.Controller.h"
#include "transfer/Email.Funcoes.h"

namespace {
QString Setting(const char* aKey) { return Settings::Get(QString::fromLatin1(aKey)); }
}  // namespace

std::shared_ptr<iEmailEnviarQuarnel> TEmailEnviarQuarnel::New(const QString& aUser) {
  return std::make_shared<TEmailEnviarQuarnel>(aUser);
}

TEmailEnviarQuarnel::TEmailEnviarQuarnel(const QString& aUser)
    : TEmailEnviarArmazenado(QStringLiteral("TEmailEnviarQuarnel"), aUser, QStringLiteral("PARAMETROS")) {}

void TEmailEnviarQuarnel::AplicarConfiguracao(const TEmailLinhaConfiguracao& aLinha, bool) {
  if (FHost.isEmpty()) FHost = SysUtils::Trim(Setting(EmailSettings::kDefaultHost));
  if (FPorta == 0) FPorta = 465;
  if (!SysUtils::Trim(aLinha.EMAIL).isEmpty()) {
    FUsuario = aLinha.EMAIL;
    // A missing or non-numeric key becomes 0, and Decodificar with key 0 returns only spaces, one
    // per stored character.
    const int chave = SysUtils::StrToIntDef(Setting(EmailSettings::kShiftKey), 0);
    FSenha = FiEmail->Funcoes()->Decodificar(aLinha.EMAIL_REMETENTE_SENHA, chave);
  } else {
    FUsuario = Setting(EmailSettings::kDefaultUser);
    FSenha = Setting(EmailSettings::kDefaultPassword);
  }
  if (FRemetente.isEmpty()) FRemetente = SysUtils::Trim(Setting(EmailSettings::kDefaultSender));
}
