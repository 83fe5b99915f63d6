/*
 * Each factory method passes FUser to the New of one concrete class and returns the object as its
 * interface. The concrete headers are included here because converting the pointers needs the
 * complete types, which the controller's header only declares.
 */
#include "transfer/Email.Controller.h"

#include "transfer/Email.Enviar.Halvex.Intercomunicacao.h"
#include "transfer/Email.Enviar.Quarnel.h"
#include "transfer/Email.Enviar.h"
#include "transfer/Email.Funcoes.h"

std::shared_ptr<iEmail> TEmailController::New(const QString& aUser) { return std::make_shared<TEmailController>(aUser); }

std::shared_ptr<iEmailEnviar> TEmailController::Enviar() { return TEmailEnviar::New(FUser); }

std::shared_ptr<iEmailEnviarHalvexIntercomunicacao> TEmailController::EnviarHalvexIntercomunicacao() {
  return TEmailEnviarHalvexIntercomunicacao::New(FUser);
}

std::shared_ptr<iEmailEnviarQuarnel> TEmailController::EnviarQuarnel() { return TEmailEnviarQuarnel::New(FUser); }

std::shared_ptr<iEmailFuncoes> TEmailController::Funcoes() { return TEmailFuncoes::New(FUser); }
