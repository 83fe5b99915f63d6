/*
 * Declares the concrete factory behind iOstrilo, a class that keeps one user and hands out
 * routines through slots without parameters. A caller gets the factory from New as a pointer to
 * the interface, calls the slot it needs, then sets options on the returned routine and runs it.
 * The user is the one piece of state the slots share. The routine types are known here by name
 * alone, so code that uses a routine must also include the header that defines it.
 */
#pragma once
// The console's routine factory: one new routine object per call, bound to the factory's user.
//
// A slot whose routine is not part of this build yet raises platform::Error with the text
// "Rotina \"T...\" não disponível." (see NaoDisponivel); the routine frame of the caller logs it.
#include "console/Ostrilo.Interfaces.h"

#include <QString>
#include <memory>

// User and NaoDisponivel, like SetUser, exist on this class alone, so code holding the pointer
// from New cannot reach them through it and needs the concrete type.
class TOstriloController final : public iOstrilo {
public:
  // The factory may be a temporary: in New(QString())->AtualizarHalvexes() it is destroyed at the
  // end of the statement, while the routine lives on through its own shared_ptr. A routine must
  // therefore not keep a reference or bare pointer to the factory or to its FUser.
  static std::shared_ptr<iOstrilo> New(const QString& aUser);
  // explicit keeps a plain QString from turning silently into a factory.
  explicit TOstriloController(const QString& aUser);

  // Replaces the user of the routines created from now on; not part of iOstrilo.
  iOstrilo& SetUser(const QString& aUser);
  // Returns a reference into the factory, so copy the text if it must outlive the object or a
  // later change of the user.
  const QString& User() const { return FUser; }

  // Text of the error a slot raises while its routine is not available.
  static QString NaoDisponivel(const QString& aClassName);

  // override makes the compiler reject a slot whose signature drifts from iOstrilo. The return
  // type must match exactly, because a shared_ptr to a derived class is not covariant with a
  // shared_ptr to its base.
  std::shared_ptr<iOstriloAtualizarHalvexes> AtualizarHalvexes() override;
  std::shared_ptr<iOstriloAtualizarLocal> AtualizarLocal() override;
  std::shared_ptr<iOstriloAtualizar> Atualizar() override;
  std::shared_ptr<iOstriloAuditoriaLogsLocBancos> AuditoriaLogsLocBancos() override;
  std::shared_ptr<iOstriloAvisosBrenvik> AvisosBrenvik() override;
  std::shared_ptr<iOstriloAvisosPelundra> AvisosPelundras() override;
  std::shared_ptr<iOstriloAvisosCitIntNot> AvisosCitIntNot() override;
  std::shared_ptr<iOstriloBaixarAvisos> BaixarAvisos() override;
  std::shared_ptr<iOstriloBaixarAvisosSolicitarTeor> BaixarAvisosSolicitarTeor() override;
  std::shared_ptr<iOstriloBaixarOstriloExe> BaixarOstrilo() override;
  std::shared_ptr<iOstriloBancosDados> BancosDados() override;
  std::shared_ptr<iOstriloBrenvikApi> BrenvikApi() override;
  std::shared_ptr<iOstriloBaixarBrenvikApiLogin> BrenvikApiLogin() override;
  std::shared_ptr<iOstriloBrenvikApiIdStatus> BrenvikApiIdStatus() override;
  std::shared_ptr<iOstriloBrenvikRelatorios> BrenvikRelatorios() override;
  std::shared_ptr<iOstriloPelundraArquivosXmlPJeMNI> PelundraArquivosXmlPJeMNI() override;
  std::shared_ptr<iOstriloPelundraBaixar> PelundraBaixar() override;
  std::shared_ptr<iOstriloPelundraExecutarAgora> PelundraExecutarAgora() override;
  std::shared_ptr<iOstriloPelundraLocalizar> PelundraLocalizar() override;
  std::shared_ptr<iOstriloPelundraLocalizarIDsMongo> PelundraLocalizarIDsMongo() override;
  std::shared_ptr<iOstriloPelundraLogsLocalizar> PelundraLogsLocalizar() override;
  std::shared_ptr<iOstriloPelundraReAtivar> PelundraReAtivar() override;
  std::shared_ptr<iOstriloPelundraRelatorioTxt> PelundraRelatorioTxt() override;
  std::shared_ptr<iOstriloPelundraMontarUrl> PelundraMontarUrl() override;
  std::shared_ptr<iOstriloConexoesAtivas> ConexoesAtivas() override;
  std::shared_ptr<iOstriloControleCalculoAtualizarValorTJSPExecutou> ControleCalculoAtualizarValorTJSPExecutou() override;
  std::shared_ptr<iOstriloControleCalculoExecutou> ControleCalculoExecutou() override;
  std::shared_ptr<iOstriloCopiarArquivosClipboard> CopiarArquivosClipboard() override;
  std::shared_ptr<iOstriloDataSetParaCSV> DataSetParaCSV() override;
  std::shared_ptr<iOstriloExecutarScripts> ExecutarScripts() override;
  std::shared_ptr<iOstriloExecutaveisVersoes> ExecutaveisVersoes() override;
  std::shared_ptr<iOstriloExisteVersaoNova> ExisteVersaoNova() override;
  std::shared_ptr<iOstriloFinalizarExecutaveis> FinalizarExecutaveis() override;
  std::shared_ptr<iOstriloFuncoesBancoDadosQuarnel> FuncoesBancoDadosQuarnel() override;
  std::shared_ptr<iOstriloFuncoesBancoDadosQuarnelGED> FuncoesBancoDadosQuarnelGED() override;
  std::shared_ptr<iOstriloFunctionsProcedures> FunctionsProcedures() override;
  std::shared_ptr<iOstriloQuarnelDataSetBuscar> QuarnelDataSetBuscar() override;
  std::shared_ptr<iOstriloQuarnelExecSQL> QuarnelExecSQL() override;
  std::shared_ptr<iOstriloQuarnelSQLsBuscar> QuarnelSQLsBuscar() override;
  std::shared_ptr<iOstriloListarArquivos> ListarArquivos() override;
  std::shared_ptr<iOstriloListarArquivosVersoesZip> ListarArquivosVersoesZip() override;
  std::shared_ptr<iOstriloLocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS> LocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS() override;
  std::shared_ptr<iOstriloLocalizarCitIntNotNaBase> LocalizarCitIntNotNaBase() override;
  std::shared_ptr<iOstriloLocNumerosProcessosMinerar> LocNumerosProcessosMinerar() override;
  std::shared_ptr<iOstriloLogSalvar> LogSalvar() override;
  std::shared_ptr<iOstriloProcessosDuplicados> ProcessosDuplicados() override;
  std::shared_ptr<iOstriloServiceStartStop> ServiceStartStop() override;
  std::shared_ptr<iOstriloTestesDiversos> TestesDiversos() override;
  std::shared_ptr<iOstriloVersaoIni> VersaoIni() override;
  std::shared_ptr<iOstriloVerificarIDsMongo> VerificarIDsMongo() override;
  std::shared_ptr<iOstriloVerificarNumerosProcessosCnjBaseDados> VerificarNumerosProcessosCnjBaseDados() override;
  std::shared_ptr<iOstriloVerificarProcesosCNJs> VerificarProcesosCNJs() override;

private:
  // Held by value, so the factory does not depend on the lifetime of the caller's string. The
  // class declares no lock, so SetUser must not run while another thread calls a slot or User.
  QString FUser;
};
