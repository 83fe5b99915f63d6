/*
 * Sender whose settings come from HALVEX_PARAMETROS. The base class runs the whole send and calls
 * back into AplicarConfiguracao, which restores the password and insists on complete settings
 * before anything is handed over.
 */
#include "transfer/Email.Enviar.Halvex.Intercomunicacao.h"

#include "transfer/Email.Controller.h"
#include "transfer/Email.Funcoes.h"

std::shared_ptr<iEmailEnviarHalvexIntercomunicacao> TEmailEnviarHalvexIntercomunicacao::New(const QString& aUser) {
  return std::make_shared<TEmailEnviarHalvexIntercomunicacao>(aUser);
}

TEmailEnviarHalvexIntercomunicacao::TEmailEnviarHalvexIntercomunicacao(const QString& aUser)
    : TEmailEnviarArmazenado(QStringLiteral("TEmailEnviarHalvexIntercomunicacao"), aUser,
                             QStringLiteral("HALVEX_PARAMETROS")) {}

// The found flag is ignored because the checks cover that case: without a row FRemetente is empty
// and the first Require fails.
void TEmailEnviarHalvexIntercomunicacao::AplicarConfiguracao(const TEmailLinhaConfiguracao& aLinha, bool) {
  // Relies on FiEmail, which EnviarArmazenado creates before this call. The stored column is not
  // used as the password directly; the check on FSenha below tests what Crypt returned.
  FSenha = FiEmail->Funcoes()->Crypt(QStringLiteral("D"), aLinha.EMAIL_REMETENTE_SENHA);
  TRoutineFrame::Require(!FRemetente.isEmpty(), Informe(QStringLiteral("FRemetente")));
  TRoutineFrame::Require(!FUsuario.isEmpty(), Informe(QStringLiteral("FUsuario")));
  TRoutineFrame::Require(!FSenha.isEmpty(), Informe(QStringLiteral("FSenha")));
  TRoutineFrame::Require(!FHost.isEmpty(), Informe(QStringLiteral("FHost")));
  // 0 is also the port's default when no row was read.
  TRoutineFrame::Require(FPorta != 0, Informe(QStringLiteral("FPorta")));
}
