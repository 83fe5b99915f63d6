/*
 * Sets the contract between code that wants rows from a table and the locators that build and run
 * the SELECT for it. A caller takes a locator from iLocTabelas or from a locator class's New,
 * chains the setters, which return the locator itself, and finishes with Executar. Settings must
 * be in place before Executar, because that call reads them. Executar takes the shared_ptr by
 * reference so that it can set the caller's own variable. The return type does not tell how
 * failures arrive: iLocTabelasUsuario and iUsuarios both return TResLocTabelas, yet the locator of
 * the first raises and that of the second does not.
 */
#pragma once
// Interfaces of the table locators and of their factory. Each locator offers only its own
// setters; Executar fills the caller's table, creating it when the variable holds none.
#include "foundation/Loc.Tabelas.Types.h"
#include "foundation/Model.Events.h"
#include "foundation/Quarlink.DataSet.FireDAC.h"

#include <QString>
#include <memory>

// Status is the one row filter here; with no status given, the locator writes no WHERE clause and
// reads the whole table.
class iLocTabelasPelundras {
public:
  // Virtual so that deleting a locator through its interface pointer runs the destructor of the
  // concrete class.
  virtual ~iLocTabelasPelundras() = default;
  // The returned reference is the locator itself, which is what makes chaining work. It does not
  // keep the locator alive, so hold the shared_ptr for as long as the reference is used.
  virtual iLocTabelasPelundras& EvMsg(TEvMsg aValue) = 0;
  virtual iLocTabelasPelundras& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iLocTabelasPelundras& SetAddCampoAtivo(bool aValue) = 0;
  virtual iLocTabelasPelundras& SetAddCampoIdSeq(bool aValue) = 0;
  // A non-empty list takes the place of the default columns rather than extending them; ATIVO and
  // ID_SEQ, when switched on, still come in front of it.
  virtual iLocTabelasPelundras& SetAddFields(const QString& aValue) = 0;
  // Adds one status per call and ignores repeats: calls with 1, 3 and 1 ask for statuses 1 and 3.
  virtual iLocTabelasPelundras& SetListaStatus(int aValue) = 0;
  virtual void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

// Values inside one list are alternatives (IN), while different filters must all hold (AND). Codes
// 5 and 6 plus the error-text filter give the rows with either code that also have a TEXTO_ERRO.
class iLocTabelasPelundrasLogs {
public:
  virtual ~iLocTabelasPelundrasLogs() = default;
  virtual iLocTabelasPelundrasLogs& EvInterromper(TEvInterromper aValue) = 0;
  virtual iLocTabelasPelundrasLogs& EvMovimentacao(TEvMemo aValue) = 0;
  virtual iLocTabelasPelundrasLogs& EvMsg(TEvMsg aValue) = 0;
  virtual iLocTabelasPelundrasLogs& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iLocTabelasPelundrasLogs& EvProgressStatus(TEvProgressStatus aValue) = 0;
  virtual iLocTabelasPelundrasLogs& SetAddCampoAtivo(bool aValue) = 0;
  virtual iLocTabelasPelundrasLogs& SetAddCampoIdSeq(bool aValue) = 0;
  virtual iLocTabelasPelundrasLogs& SetAddFields(const QString& aValue) = 0;
  virtual iLocTabelasPelundrasLogs& SetListaWhereCodigo(int aValue) = 0;
  virtual iLocTabelasPelundrasLogs& SetListaWhereCodPelundras(int aValue) = 0;
  virtual iLocTabelasPelundrasLogs& SetListaWhereId(const QString& aValue) = 0;
  // Takes no argument and has no counterpart that clears it, so a search without this filter needs
  // another locator.
  virtual iLocTabelasPelundrasLogs& SetWhereTextoErroIsNotNull() = 0;
  virtual void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

class iDocumentos {
public:
  virtual ~iDocumentos() = default;
  virtual iDocumentos& EvInterromper(TEvInterromper aValue) = 0;
  virtual iDocumentos& EvMsg(TEvMsg aValue) = 0;
  virtual iDocumentos& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iDocumentos& EvProgressStatus(TEvProgressStatus aValue) = 0;
  virtual iDocumentos& SetAddCampoAtivo(bool aValue) = 0;
  virtual iDocumentos& SetFields(const QString& aValue) = 0;
  virtual iDocumentos& SetCodDocumento(int aValue) = 0;
  virtual TResLocTabelas Executar(std::shared_ptr<iQuarDataSet>& aValue) = 0;
};

// The four filters after SetFields combine with AND, and one that was not set adds no condition.
class iUsuarios {
public:
  virtual ~iUsuarios() = default;
  virtual iUsuarios& EvInterromper(TEvInterromper aValue) = 0;
  virtual iUsuarios& EvMsg(TEvMsg aValue) = 0;
  virtual iUsuarios& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iUsuarios& EvProgressStatus(TEvProgressStatus aValue) = 0;
  virtual iUsuarios& SetFields(const QString& aValue) = 0;
  virtual iUsuarios& SetCodUsuario(int aValue) = 0;
  // Passing false asks for users whose ATIVO is 0; to get both kinds, do not call this setter at
  // all.
  virtual iUsuarios& SetAtivo(bool aValue) = 0;
  virtual iUsuarios& SetUserName(const QString& aValue) = 0;
  virtual iUsuarios& SetUserBanco(const QString& aValue) = 0;
  virtual TResLocTabelas Executar(std::shared_ptr<iQuarDataSet>& aValue) = 0;
};

class iLocTabelasIALotes {
public:
  virtual ~iLocTabelasIALotes() = default;
  virtual iLocTabelasIALotes& EvMsg(TEvMsg aValue) = 0;
  virtual iLocTabelasIALotes& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iLocTabelasIALotes& SetAddCampoAtivo(bool aValue) = 0;
  virtual iLocTabelasIALotes& SetSequenciaExec(int aValue) = 0;
  virtual iLocTabelasIALotes& SetUser(const QString& aValue) = 0;
  virtual iLocTabelasIALotes& SetCodigosLote(const QString& aValue) = 0;
  virtual QString Executar(std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

class iLocTabelasIALotesItens {
public:
  virtual ~iLocTabelasIALotesItens() = default;
  virtual iLocTabelasIALotesItens& EvMsg(TEvMsg aValue) = 0;
  virtual iLocTabelasIALotesItens& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iLocTabelasIALotesItens& SetUser(const QString& aValue) = 0;
  virtual iLocTabelasIALotesItens& SetCodLote(int aValue) = 0;
  virtual iLocTabelasIALotesItens& SetTabela(const QString& aValue) = 0;
  virtual void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

class iLocTabelasIATeorScores {
public:
  virtual ~iLocTabelasIATeorScores() = default;
  virtual iLocTabelasIATeorScores& EvMsg(TEvMsg aValue) = 0;
  virtual iLocTabelasIATeorScores& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iLocTabelasIATeorScores& SetUser(const QString& aValue) = 0;
  virtual iLocTabelasIATeorScores& SetCodIALotesItens(int aValue) = 0;
  virtual void Executar(std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

class iLocTabelasIAParametros {
public:
  virtual ~iLocTabelasIAParametros() = default;
  virtual iLocTabelasIAParametros& EvMsg(TEvMsg aValue) = 0;
  virtual iLocTabelasIAParametros& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iLocTabelasIAParametros& SetUser(const QString& aValue) = 0;
  virtual QString Executar(std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

// Offers no row filter: SetFields picks the columns, and SetUser replaces the user given at
// construction.
class iLocTabelasUsuario {
public:
  virtual ~iLocTabelasUsuario() = default;
  virtual iLocTabelasUsuario& EvInterromper(TEvInterromper aValue) = 0;
  virtual iLocTabelasUsuario& EvMovimentacao(TEvMemo aValue) = 0;
  virtual iLocTabelasUsuario& EvMsg(TEvMsg aValue) = 0;
  virtual iLocTabelasUsuario& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual iLocTabelasUsuario& EvProgressStatus(TEvProgressStatus aValue) = 0;
  virtual iLocTabelasUsuario& SetFields(const QString& aValue) = 0;
  virtual iLocTabelasUsuario& SetUser(const QString& aValue) = 0;
  virtual TResLocTabelas Executar(std::shared_ptr<iQuarDataSet>& aDataSet) = 0;
};

// Factory: one new locator per call, bound to the factory's user.
class iLocTabelas {
public:
  virtual ~iLocTabelas() = default;
  virtual std::shared_ptr<iLocTabelasPelundras> Pelundras() = 0;
  virtual std::shared_ptr<iLocTabelasPelundrasLogs> PelundrasLogs() = 0;
  virtual std::shared_ptr<iDocumentos> Documentos() = 0;
  virtual std::shared_ptr<iLocTabelasIALotes> IALotes() = 0;
  virtual std::shared_ptr<iLocTabelasIALotesItens> IALotesItens() = 0;
  virtual std::shared_ptr<iLocTabelasIATeorScores> IATeorScores() = 0;
  virtual std::shared_ptr<iLocTabelasIAParametros> IAParametros() = 0;
  // Reads USUARIO, a different table from the USUARIOS read by the next method; the names differ
  // by one letter, and so do the row meanings.
  virtual std::shared_ptr<iLocTabelasUsuario> Usuario() = 0;
  virtual std::shared_ptr<iUsuarios> Usuarios() = 0;
};
