/*
 * Hands out the console's routines: a caller gets a controller from New as an iOstrilo, asks a
 * slot for a routine and works through the interface that slot returns. The state used here is
 * FUser, which the available slots pass to their routine's New at the moment of the call. The
 * other slots go through Indisponivel, which throws a platform::Error with the text from
 * NaoDisponivel. The routine headers included here belong to the slots that can create something,
 * so a slot that is switched over needs its header added too.
 */
#include "console/Ostrilo.Controller.h"

#include "platform/Error.h"
#include "foundation/Ostrilo.BancosDados.h"
#include "transfer/Ostrilo.Atualizar.h"
#include "transfer/Ostrilo.AtualizarHalvexes.h"
#include "transfer/Ostrilo.AtualizarLocal.h"
#include "transfer/Ostrilo.BaixarOstriloExe.h"
#include "transfer/Ostrilo.CopiarArquivosClipboard.h"
#include "transfer/Ostrilo.ExecutarScripts.h"
#include "transfer/Ostrilo.ExecutaveisVersoes.h"
#include "transfer/Ostrilo.ExisteVersaoNova.h"
#include "transfer/Ostrilo.FinalizarExecutaveis.h"
#include "transfer/Ostrilo.ListarArquivos.h"
#include "transfer/Ostrilo.ListarArquivosVersoesZip.h"
#include "transfer/Ostrilo.LogSalvar.h"
#include "transfer/Ostrilo.ServiceStartStop.h"
#include "transfer/Ostrilo.VersaoIni.h"

namespace {
// Raised by the slots whose routine family is not built yet.
template <class I>
std::shared_ptr<I> Indisponivel(const char* aClassName) {
  throw platform::Error(TOstriloController::NaoDisponivel(QString::fromLatin1(aClassName)));
}
}  // namespace

// The caller's shared_ptr owns the controller and shows it as iOstrilo, so code that uses the
// slots does not depend on this class.
std::shared_ptr<iOstrilo> TOstriloController::New(const QString& aUser) { return std::make_shared<TOstriloController>(aUser); }

TOstriloController::TOstriloController(const QString& aUser) : FUser(aUser) {}

// Returns the controller itself so that a slot call can follow in the same expression. FUser is
// read when a slot runs, so set the name before asking for the routine that should receive it. The
// reference owns nothing: hold on to the shared_ptr from New for as long as the reference is used.
iOstrilo& TOstriloController::SetUser(const QString& aUser) {
  FUser = aUser;
  return *this;
}

// Needs no controller object, which lets Indisponivel call it from outside the class. The quotes
// around %1 are part of the message.
QString TOstriloController::NaoDisponivel(const QString& aClassName) {
  return QStringLiteral("Rotina \"%1\" não disponível.").arg(aClassName);
}

// Slots, in the order of iOstrilo. Each becomes "return TOstriloX::New(FUser);" when its routine lands.
std::shared_ptr<iOstriloAtualizarHalvexes> TOstriloController::AtualizarHalvexes() { return TOstriloAtualizarHalvexes::New(FUser); }
std::shared_ptr<iOstriloAtualizarLocal> TOstriloController::AtualizarLocal() { return TOstriloAtualizarLocal::New(FUser); }
std::shared_ptr<iOstriloAtualizar> TOstriloController::Atualizar() { return TOstriloAtualizar::New(FUser); }
// A slot of this kind never returns null, it throws. Callers therefore have to catch
// platform::Error; testing the pointer does not help. FUser plays no part on this path.
std::shared_ptr<iOstriloAuditoriaLogsLocBancos> TOstriloController::AuditoriaLogsLocBancos() { return Indisponivel<iOstriloAuditoriaLogsLocBancos>("TOstriloAuditoriaLogsLocBancos"); }
std::shared_ptr<iOstriloAvisosBrenvik> TOstriloController::AvisosBrenvik() { return Indisponivel<iOstriloAvisosBrenvik>("TOstriloAvisosBrenvik"); }
// The slot name is plural but the interface and the class are singular, so the message reads
// "TOstriloAvisosPelundra". Look up a reported name among the class names, not the slots.
std::shared_ptr<iOstriloAvisosPelundra> TOstriloController::AvisosPelundras() { return Indisponivel<iOstriloAvisosPelundra>("TOstriloAvisosPelundra"); }
std::shared_ptr<iOstriloAvisosCitIntNot> TOstriloController::AvisosCitIntNot() { return Indisponivel<iOstriloAvisosCitIntNot>("TOstriloAvisosCitIntNot"); }
std::shared_ptr<iOstriloBaixarAvisos> TOstriloController::BaixarAvisos() { return Indisponivel<iOstriloBaixarAvisos>("TOstriloBaixarAvisos"); }
std::shared_ptr<iOstriloBaixarAvisosSolicitarTeor> TOstriloController::BaixarAvisosSolicitarTeor() { return Indisponivel<iOstriloBaixarAvisosSolicitarTeor>("TOstriloBaixarAvisosSolicitarTeor"); }
// The class name ends in Exe while the slot name does not.
std::shared_ptr<iOstriloBaixarOstriloExe> TOstriloController::BaixarOstrilo() { return TOstriloBaixarOstriloExe::New(FUser); }
// The one routine here whose header comes from foundation; the others come from transfer.
std::shared_ptr<iOstriloBancosDados> TOstriloController::BancosDados() { return TOstriloBancosDados::New(FUser); }
std::shared_ptr<iOstriloBrenvikApi> TOstriloController::BrenvikApi() { return Indisponivel<iOstriloBrenvikApi>("TOstriloBrenvikApi"); }
// The class carries an extra "Baixar" that the slot lacks, so the error names
// TOstriloBaixarBrenvikApiLogin.
std::shared_ptr<iOstriloBaixarBrenvikApiLogin> TOstriloController::BrenvikApiLogin() { return Indisponivel<iOstriloBaixarBrenvikApiLogin>("TOstriloBaixarBrenvikApiLogin"); }
std::shared_ptr<iOstriloBrenvikApiIdStatus> TOstriloController::BrenvikApiIdStatus() { return Indisponivel<iOstriloBrenvikApiIdStatus>("TOstriloBrenvikApiIdStatus"); }
std::shared_ptr<iOstriloBrenvikRelatorios> TOstriloController::BrenvikRelatorios() { return Indisponivel<iOstriloBrenvikRelatorios>("TOstriloBrenvikRelatorios"); }
// From here to PelundraMontarUrl every slot throws. In these lines the compiler checks the
// template argument against the return type, but nothing checks the string: a line copied with the
// old class name still compiles and reports the wrong routine. Change both together.
std::shared_ptr<iOstriloPelundraArquivosXmlPJeMNI> TOstriloController::PelundraArquivosXmlPJeMNI() { return Indisponivel<iOstriloPelundraArquivosXmlPJeMNI>("TOstriloPelundraArquivosXmlPJeMNI"); }
std::shared_ptr<iOstriloPelundraBaixar> TOstriloController::PelundraBaixar() { return Indisponivel<iOstriloPelundraBaixar>("TOstriloPelundraBaixar"); }
std::shared_ptr<iOstriloPelundraExecutarAgora> TOstriloController::PelundraExecutarAgora() { return Indisponivel<iOstriloPelundraExecutarAgora>("TOstriloPelundraExecutarAgora"); }
std::shared_ptr<iOstriloPelundraLocalizar> TOstriloController::PelundraLocalizar() { return Indisponivel<iOstriloPelundraLocalizar>("TOstriloPelundraLocalizar"); }
std::shared_ptr<iOstriloPelundraLocalizarIDsMongo> TOstriloController::PelundraLocalizarIDsMongo() { return Indisponivel<iOstriloPelundraLocalizarIDsMongo>("TOstriloPelundraLocalizarIDsMongo"); }
std::shared_ptr<iOstriloPelundraLogsLocalizar> TOstriloController::PelundraLogsLocalizar() { return Indisponivel<iOstriloPelundraLogsLocalizar>("TOstriloPelundraLogsLocalizar"); }
std::shared_ptr<iOstriloPelundraReAtivar> TOstriloController::PelundraReAtivar() { return Indisponivel<iOstriloPelundraReAtivar>("TOstriloPelundraReAtivar"); }
std::shared_ptr<iOstriloPelundraRelatorioTxt> TOstriloController::PelundraRelatorioTxt() { return Indisponivel<iOstriloPelundraRelatorioTxt>("TOstriloPelundraRelatorioTxt"); }
std::shared_ptr<iOstriloPelundraMontarUrl> TOstriloController::PelundraMontarUrl() { return Indisponivel<iOstriloPelundraMontarUrl>("TOstriloPelundraMontarUrl"); }
std::shared_ptr<iOstriloConexoesAtivas> TOstriloController::ConexoesAtivas() { return Indisponivel<iOstriloConexoesAtivas>("TOstriloConexoesAtivas"); }
std::shared_ptr<iOstriloControleCalculoAtualizarValorTJSPExecutou> TOstriloController::ControleCalculoAtualizarValorTJSPExecutou() { return Indisponivel<iOstriloControleCalculoAtualizarValorTJSPExecutou>("TOstriloControleCalculoAtualizarValorTJSPExecutou"); }
std::shared_ptr<iOstriloControleCalculoExecutou> TOstriloController::ControleCalculoExecutou() { return Indisponivel<iOstriloControleCalculoExecutou>("TOstriloControleCalculoExecutou"); }
// Available and throwing slots alternate because the order follows iOstrilo, so position says
// nothing about whether a slot can be used.
std::shared_ptr<iOstriloCopiarArquivosClipboard> TOstriloController::CopiarArquivosClipboard() { return TOstriloCopiarArquivosClipboard::New(FUser); }
std::shared_ptr<iOstriloDataSetParaCSV> TOstriloController::DataSetParaCSV() { return Indisponivel<iOstriloDataSetParaCSV>("TOstriloDataSetParaCSV"); }
std::shared_ptr<iOstriloExecutarScripts> TOstriloController::ExecutarScripts() { return TOstriloExecutarScripts::New(FUser); }
std::shared_ptr<iOstriloExecutaveisVersoes> TOstriloController::ExecutaveisVersoes() { return TOstriloExecutaveisVersoes::New(FUser); }
std::shared_ptr<iOstriloExisteVersaoNova> TOstriloController::ExisteVersaoNova() { return TOstriloExisteVersaoNova::New(FUser); }
std::shared_ptr<iOstriloFinalizarExecutaveis> TOstriloController::FinalizarExecutaveis() { return TOstriloFinalizarExecutaveis::New(FUser); }
std::shared_ptr<iOstriloFuncoesBancoDadosQuarnel> TOstriloController::FuncoesBancoDadosQuarnel() { return Indisponivel<iOstriloFuncoesBancoDadosQuarnel>("TOstriloFuncoesBancoDadosQuarnel"); }
std::shared_ptr<iOstriloFuncoesBancoDadosQuarnelGED> TOstriloController::FuncoesBancoDadosQuarnelGED() { return Indisponivel<iOstriloFuncoesBancoDadosQuarnelGED>("TOstriloFuncoesBancoDadosQuarnelGED"); }
// This slot throws, but the free functions of the namespace FunctionsProcedures are separate from
// it and need no controller.
std::shared_ptr<iOstriloFunctionsProcedures> TOstriloController::FunctionsProcedures() { return Indisponivel<iOstriloFunctionsProcedures>("TOstriloFunctionsProcedures"); }
std::shared_ptr<iOstriloQuarnelDataSetBuscar> TOstriloController::QuarnelDataSetBuscar() { return Indisponivel<iOstriloQuarnelDataSetBuscar>("TOstriloQuarnelDataSetBuscar"); }
std::shared_ptr<iOstriloQuarnelExecSQL> TOstriloController::QuarnelExecSQL() { return Indisponivel<iOstriloQuarnelExecSQL>("TOstriloQuarnelExecSQL"); }
std::shared_ptr<iOstriloQuarnelSQLsBuscar> TOstriloController::QuarnelSQLsBuscar() { return Indisponivel<iOstriloQuarnelSQLsBuscar>("TOstriloQuarnelSQLsBuscar"); }
std::shared_ptr<iOstriloListarArquivos> TOstriloController::ListarArquivos() { return TOstriloListarArquivos::New(FUser); }
// A class of its own beside TOstriloListarArquivos, with its own interface; the two slots are not
// interchangeable.
std::shared_ptr<iOstriloListarArquivosVersoesZip> TOstriloController::ListarArquivosVersoesZip() { return TOstriloListarArquivosVersoesZip::New(FUser); }
std::shared_ptr<iOstriloLocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS> TOstriloController::LocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS() { return Indisponivel<iOstriloLocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS>("TOstriloLocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS"); }
std::shared_ptr<iOstriloLocalizarCitIntNotNaBase> TOstriloController::LocalizarCitIntNotNaBase() { return Indisponivel<iOstriloLocalizarCitIntNotNaBase>("TOstriloLocalizarCitIntNotNaBase"); }
std::shared_ptr<iOstriloLocNumerosProcessosMinerar> TOstriloController::LocNumerosProcessosMinerar() { return Indisponivel<iOstriloLocNumerosProcessosMinerar>("TOstriloLocNumerosProcessosMinerar"); }
// Goes through New(FUser) like the other available slots, so the log routine receives the user
// name current at this call.
std::shared_ptr<iOstriloLogSalvar> TOstriloController::LogSalvar() { return TOstriloLogSalvar::New(FUser); }
std::shared_ptr<iOstriloProcessosDuplicados> TOstriloController::ProcessosDuplicados() { return Indisponivel<iOstriloProcessosDuplicados>("TOstriloProcessosDuplicados"); }
std::shared_ptr<iOstriloServiceStartStop> TOstriloController::ServiceStartStop() { return TOstriloServiceStartStop::New(FUser); }
std::shared_ptr<iOstriloTestesDiversos> TOstriloController::TestesDiversos() { return Indisponivel<iOstriloTestesDiversos>("TOstriloTestesDiversos"); }
std::shared_ptr<iOstriloVersaoIni> TOstriloController::VersaoIni() { return TOstriloVersaoIni::New(FUser); }
std::shared_ptr<iOstriloVerificarIDsMongo> TOstriloController::VerificarIDsMongo() { return Indisponivel<iOstriloVerificarIDsMongo>("TOstriloVerificarIDsMongo"); }
std::shared_ptr<iOstriloVerificarNumerosProcessosCnjBaseDados> TOstriloController::VerificarNumerosProcessosCnjBaseDados() { return Indisponivel<iOstriloVerificarNumerosProcessosCnjBaseDados>("TOstriloVerificarNumerosProcessosCnjBaseDados"); }
// The spelling "Procesos" is the same in the slot, the interface and the message text, so a search
// or a rename has to cover all three.
std::shared_ptr<iOstriloVerificarProcesosCNJs> TOstriloController::VerificarProcesosCNJs() { return Indisponivel<iOstriloVerificarProcesosCNJs>("TOstriloVerificarProcesosCNJs"); }
