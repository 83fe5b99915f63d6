/*
 * Describes the contract between code that needs a routine and the factory that creates it.
 * iOstrilo has one pure virtual slot for each interface named above it, and a slot returns a
 * shared_ptr to that interface. Including this header brings in no routine's definition, so
 * changing a routine does not force code that uses the factory alone to recompile. The path is to
 * call a slot, set options on the routine through its own header, and then execute it.
 */
#pragma once
// The console's routine factory iOstrilo and the interfaces of the routines it hands out.
// Each routine interface is defined by the family that implements the routine; here they
// are only named, so that the factory's slots can be declared before every routine exists.
#include <QString>
#include <memory>

// A name is enough for these types because a function may be declared to return a shared_ptr to an
// incomplete class. Where a routine is created, or a member is called through the pointer, the
// full definition must be visible. A new routine needs a line here, a slot in iOstrilo and an
// override in TOstriloController.
class iOstriloAtualizarHalvexes;
class iOstriloAtualizarLocal;
class iOstriloAtualizar;
class iOstriloAuditoriaLogsLocBancos;
class iOstriloAvisosBrenvik;
// Singular here, while the slot that returns it is AvisosPelundras.
class iOstriloAvisosPelundra;
class iOstriloAvisosCitIntNot;
class iOstriloBaixarAvisos;
class iOstriloBaixarAvisosSolicitarTeor;
// Returned by the slot BaixarOstrilo, whose name lacks the Exe ending.
class iOstriloBaixarOstriloExe;
class iOstriloBancosDados;
class iOstriloBrenvikApi;
// The slot for this type is BrenvikApiLogin, without Baixar.
class iOstriloBaixarBrenvikApiLogin;
class iOstriloBrenvikApiIdStatus;
class iOstriloBrenvikRelatorios;
class iOstriloPelundraArquivosXmlPJeMNI;
class iOstriloPelundraBaixar;
class iOstriloPelundraExecutarAgora;
class iOstriloPelundraLocalizar;
class iOstriloPelundraLocalizarIDsMongo;
class iOstriloPelundraLogsLocalizar;
class iOstriloPelundraReAtivar;
class iOstriloPelundraRelatorioTxt;
class iOstriloPelundraMontarUrl;
class iOstriloConexoesAtivas;
class iOstriloControleCalculoAtualizarValorTJSPExecutou;
class iOstriloControleCalculoExecutou;
class iOstriloCopiarArquivosClipboard;
class iOstriloDataSetParaCSV;
class iOstriloExecutarScripts;
class iOstriloExecutaveisVersoes;
class iOstriloExisteVersaoNova;
class iOstriloFinalizarExecutaveis;
// This type and the one ending in GED are declared as separate classes with no relation between
// them here, so a pointer to one cannot stand in for the other.
class iOstriloFuncoesBancoDadosQuarnel;
class iOstriloFuncoesBancoDadosQuarnelGED;
class iOstriloFunctionsProcedures;
class iOstriloQuarnelDataSetBuscar;
class iOstriloQuarnelExecSQL;
class iOstriloQuarnelSQLsBuscar;
class iOstriloListarArquivos;
class iOstriloListarArquivosVersoesZip;
class iOstriloLocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS;
class iOstriloLocalizarCitIntNotNaBase;
class iOstriloLocNumerosProcessosMinerar;
class iOstriloLogSalvar;
class iOstriloProcessosDuplicados;
class iOstriloServiceStartStop;
class iOstriloTestesDiversos;
class iOstriloVersaoIni;
class iOstriloVerificarIDsMongo;
class iOstriloVerificarNumerosProcessosCnjBaseDados;
// Spelled Procesos, as is its slot, while the line above has Processos; a text search for one form
// misses the other.
class iOstriloVerificarProcesosCNJs;

// The routine factory: every operation returns a new routine object bound to the factory's
// user (empty: the privileged account).
class iOstrilo {
public:
  // Virtual so that deleting an implementation through an iOstrilo pointer also runs the
  // destructor of the implementation.
  virtual ~iOstrilo() = default;
  // Takes no arguments, like the other slots: a routine gets its input through setters on the
  // returned object. OstriloEntry::AtualizarHalvexes shows the order, with the download source set
  // before Executar is called.
  virtual std::shared_ptr<iOstriloAtualizarHalvexes> AtualizarHalvexes() = 0;
  virtual std::shared_ptr<iOstriloAtualizarLocal> AtualizarLocal() = 0;
  virtual std::shared_ptr<iOstriloAtualizar> Atualizar() = 0;
  virtual std::shared_ptr<iOstriloAuditoriaLogsLocBancos> AuditoriaLogsLocBancos() = 0;
  virtual std::shared_ptr<iOstriloAvisosBrenvik> AvisosBrenvik() = 0;
  virtual std::shared_ptr<iOstriloAvisosPelundra> AvisosPelundras() = 0;
  virtual std::shared_ptr<iOstriloAvisosCitIntNot> AvisosCitIntNot() = 0;
  virtual std::shared_ptr<iOstriloBaixarAvisos> BaixarAvisos() = 0;
  virtual std::shared_ptr<iOstriloBaixarAvisosSolicitarTeor> BaixarAvisosSolicitarTeor() = 0;
  virtual std::shared_ptr<iOstriloBaixarOstriloExe> BaixarOstrilo() = 0;
  virtual std::shared_ptr<iOstriloBancosDados> BancosDados() = 0;
  virtual std::shared_ptr<iOstriloBrenvikApi> BrenvikApi() = 0;
  virtual std::shared_ptr<iOstriloBaixarBrenvikApiLogin> BrenvikApiLogin() = 0;
  virtual std::shared_ptr<iOstriloBrenvikApiIdStatus> BrenvikApiIdStatus() = 0;
  virtual std::shared_ptr<iOstriloBrenvikRelatorios> BrenvikRelatorios() = 0;
  virtual std::shared_ptr<iOstriloPelundraArquivosXmlPJeMNI> PelundraArquivosXmlPJeMNI() = 0;
  virtual std::shared_ptr<iOstriloPelundraBaixar> PelundraBaixar() = 0;
  virtual std::shared_ptr<iOstriloPelundraExecutarAgora> PelundraExecutarAgora() = 0;
  virtual std::shared_ptr<iOstriloPelundraLocalizar> PelundraLocalizar() = 0;
  virtual std::shared_ptr<iOstriloPelundraLocalizarIDsMongo> PelundraLocalizarIDsMongo() = 0;
  virtual std::shared_ptr<iOstriloPelundraLogsLocalizar> PelundraLogsLocalizar() = 0;
  virtual std::shared_ptr<iOstriloPelundraReAtivar> PelundraReAtivar() = 0;
  virtual std::shared_ptr<iOstriloPelundraRelatorioTxt> PelundraRelatorioTxt() = 0;
  virtual std::shared_ptr<iOstriloPelundraMontarUrl> PelundraMontarUrl() = 0;
  virtual std::shared_ptr<iOstriloConexoesAtivas> ConexoesAtivas() = 0;
  virtual std::shared_ptr<iOstriloControleCalculoAtualizarValorTJSPExecutou> ControleCalculoAtualizarValorTJSPExecutou() = 0;
  virtual std::shared_ptr<iOstriloControleCalculoExecutou> ControleCalculoExecutou() = 0;
  virtual std::shared_ptr<iOstriloCopiarArquivosClipboard> CopiarArquivosClipboard() = 0;
  virtual std::shared_ptr<iOstriloDataSetParaCSV> DataSetParaCSV() = 0;
  virtual std::shared_ptr<iOstriloExecutarScripts> ExecutarScripts() = 0;
  virtual std::shared_ptr<iOstriloExecutaveisVersoes> ExecutaveisVersoes() = 0;
  virtual std::shared_ptr<iOstriloExisteVersaoNova> ExisteVersaoNova() = 0;
  virtual std::shared_ptr<iOstriloFinalizarExecutaveis> FinalizarExecutaveis() = 0;
  // ExecutarSqlScalar in console/Ostrilo.Entry.cpp covers for one operation of this routine, so
  // callers there rely on empty text for null or no row.
  virtual std::shared_ptr<iOstriloFuncoesBancoDadosQuarnel> FuncoesBancoDadosQuarnel() = 0;
  virtual std::shared_ptr<iOstriloFuncoesBancoDadosQuarnelGED> FuncoesBancoDadosQuarnelGED() = 0;
  virtual std::shared_ptr<iOstriloFunctionsProcedures> FunctionsProcedures() = 0;
  virtual std::shared_ptr<iOstriloQuarnelDataSetBuscar> QuarnelDataSetBuscar() = 0;
  virtual std::shared_ptr<iOstriloQuarnelExecSQL> QuarnelExecSQL() = 0;
  virtual std::shared_ptr<iOstriloQuarnelSQLsBuscar> QuarnelSQLsBuscar() = 0;
  virtual std::shared_ptr<iOstriloListarArquivos> ListarArquivos() = 0;
  virtual std::shared_ptr<iOstriloListarArquivosVersoesZip> ListarArquivosVersoesZip() = 0;
  virtual std::shared_ptr<iOstriloLocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS> LocalizarPalavrasTabSAJ_INT_CIT_ARQUIVOS() = 0;
  virtual std::shared_ptr<iOstriloLocalizarCitIntNotNaBase> LocalizarCitIntNotNaBase() = 0;
  virtual std::shared_ptr<iOstriloLocNumerosProcessosMinerar> LocNumerosProcessosMinerar() = 0;
  virtual std::shared_ptr<iOstriloLogSalvar> LogSalvar() = 0;
  virtual std::shared_ptr<iOstriloProcessosDuplicados> ProcessosDuplicados() = 0;
  virtual std::shared_ptr<iOstriloServiceStartStop> ServiceStartStop() = 0;
  virtual std::shared_ptr<iOstriloTestesDiversos> TestesDiversos() = 0;
  virtual std::shared_ptr<iOstriloVersaoIni> VersaoIni() = 0;
  virtual std::shared_ptr<iOstriloVerificarIDsMongo> VerificarIDsMongo() = 0;
  virtual std::shared_ptr<iOstriloVerificarNumerosProcessosCnjBaseDados> VerificarNumerosProcessosCnjBaseDados() = 0;
  // A pure virtual slot added to this class leaves TOstriloController abstract until the override
  // exists. Inserting or moving a slot also changes the virtual table, so code compiled against
  // the old order must be rebuilt.
  virtual std::shared_ptr<iOstriloVerificarProcesosCNJs> VerificarProcesosCNJs() = 0;
};
