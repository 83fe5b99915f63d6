/*
 * Declares the contract between callers and the server-user routines. A caller takes a routine
 * from the factory, chains setters that hand back the routine itself, and ends with Executar,
 * which returns a result record by value. Each record belongs to the interface whose Executar
 * returns it, and the code that fills it lives in the implementing classes. The flags in the
 * records start out false, so a run that stops early reports no success.
 */
#pragma once
// Result records and interfaces of the Firebird server-user routines, and the interface of the
// foundation's routine factory (TFunctionsController).
#include "foundation/Functions.Conexao.FireDac.h"
#include "foundation/Functions.Dividir.Lotes.h"
#include "foundation/Functions.Formatador.Ini.Ler.h"
#include "foundation/Functions.Msg.Mov.Txt.h"
#include "foundation/Routine.h"
#include "platform/db/MemTable.h"

#include <QString>
#include <memory>

// --- Result records ---------------------------------------------------------------------------

struct TResultUsuarioFirebirdAdicionar {
  // In the adding routine this takes the engine's failure text when the add or the grant did not
  // succeed, so read it together with Adicionou.
  QString Msg;
  bool Erro = false;
  bool Adicionou = false;  // added, or already on the server; role granted
};

struct TResultUsuarioFirebirdConectar {
  QString Msg;
  bool Erro = false;
  // False also covers a refused login, which the connecting routine treats as a result and not as
  // an error.
  bool Conectou = false;
};

struct TResultUsuarioFirebirdExcluir {
  QString Msg;
  bool Erro = false;
  bool Excluiu = false;
};

struct TResultUsuarioFirebirdListar {
  QString Msg;
  bool Erro = false;
  bool Listou = false;
};

struct TResultUsuarioFirebirdLocalizar {
  QString Msg;
  bool Erro = false;
  bool Localizou = false;
};

struct TResultUsuarioFirebirdModificar {
  QString Msg;
  bool Erro = false;
  bool Modificou = false;
};

// Has several flags where the single-step records have one, so that the outcomes within one run
// can be told apart.
struct TResultUsuarioFirebirdLogar {
  QString Msg;
  bool Erro = false;
  bool Conectar = false;
  bool UsuarioAdicionou = false;
  bool UsuarioConectou = false;
  bool UsuarioExiste = false;
  bool UsuarioModificou = false;
};

// Has the same fields as TResultUsuarioFirebirdLogar but is a distinct type, so neither converts
// to the other; a field needed by both has to be added twice.
struct TResultUsuarioFirebirdLogarDireto {
  QString Msg;
  bool Erro = false;
  bool Conectar = false;
  bool UsuarioAdicionou = false;
  bool UsuarioConectou = false;
  bool UsuarioExiste = false;
  bool UsuarioModificou = false;
};

// Carries a credential back to the caller, unlike the other records. Copying the record copies the
// password too, so keep copies few and out of messages.
struct TResultUsuarioSistema {
  QString Msg;
  bool Erro = false;
  QString UserBanco;
  QString Senha;  // clear password of the database user; never logged
};

// --- Server-user routines ---------------------------------------------------------------------

class iUsuarioFirebirdAdicionar {
public:
  // This interface does not derive from iRoutineEvents as the other server-user interfaces do, so
  // it declares its own virtual destructor for deletion through an interface pointer.
  virtual ~iUsuarioFirebirdAdicionar() = default;
  // May stay unset: the adding routine then keeps the administrator name of its preset. Its
  // setters only store values, so their order does not matter.
  virtual iUsuarioFirebirdAdicionar& SetAdmUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdAdicionar& SetAdmPassword(const QString& aValue) = 0;
  // Required together with SetPassword: Executar checks that both are non-empty before it reads
  // the settings file.
  virtual iUsuarioFirebirdAdicionar& SetUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdAdicionar& SetPassword(const QString& aValue) = 0;
  // Optional; reaches the engine as the user's full name, empty when not set.
  virtual iUsuarioFirebirdAdicionar& SetNomeCompleto(const QString& aValue) = 0;
  virtual iUsuarioFirebirdAdicionar& SetNameFirst(const QString& aValue) = 0;
  virtual iUsuarioFirebirdAdicionar& SetNameMiddle(const QString& aValue) = 0;
  virtual iUsuarioFirebirdAdicionar& SetNameLast(const QString& aValue) = 0;
  virtual TResultUsuarioFirebirdAdicionar Executar() = 0;
};

class iUsuarioFirebirdConectar : public iRoutineEvents<iUsuarioFirebirdConectar> {
public:
  // The login under test is the user's own, so this interface declares no administrator setters.
  virtual iUsuarioFirebirdConectar& SetUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdConectar& SetPassword(const QString& aValue) = 0;
  virtual TResultUsuarioFirebirdConectar Executar() = 0;
};

class iUsuarioFirebirdExcluir : public iRoutineEvents<iUsuarioFirebirdExcluir> {
public:
  virtual iUsuarioFirebirdExcluir& SetAdmUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdExcluir& SetAdmPassword(const QString& aValue) = 0;
  virtual iUsuarioFirebirdExcluir& SetUserName(const QString& aValue) = 0;
  virtual TResultUsuarioFirebirdExcluir Executar() = 0;
};

// Executar takes the shared_ptr itself by reference, because a table created for an empty pointer
// has to reach the caller.
class iUsuarioFirebirdListar : public iRoutineEvents<iUsuarioFirebirdListar> {
public:
  virtual iUsuarioFirebirdListar& SetAdmUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdListar& SetAdmPassword(const QString& aValue) = 0;
  // Fills aMemTable (created when empty) with the server's users and opens it.
  virtual TResultUsuarioFirebirdListar Executar(std::shared_ptr<db::MemTable>& aMemTable) = 0;
};

class iUsuarioFirebirdLocalizar : public iRoutineEvents<iUsuarioFirebirdLocalizar> {
public:
  virtual iUsuarioFirebirdLocalizar& SetAdmUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdLocalizar& SetAdmPassword(const QString& aValue) = 0;
  virtual iUsuarioFirebirdLocalizar& SetUserName(const QString& aValue) = 0;
  virtual TResultUsuarioFirebirdLocalizar Executar() = 0;
};

class iUsuarioFirebirdModificar : public iRoutineEvents<iUsuarioFirebirdModificar> {
public:
  virtual iUsuarioFirebirdModificar& SetAdmUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdModificar& SetAdmPassword(const QString& aValue) = 0;
  virtual iUsuarioFirebirdModificar& SetUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdModificar& SetPassword(const QString& aValue) = 0;
  virtual TResultUsuarioFirebirdModificar Executar() = 0;
};

class iUsuarioFirebirdLogar : public iRoutineEvents<iUsuarioFirebirdLogar> {
public:
  virtual iUsuarioFirebirdLogar& SetAdmUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdLogar& SetAdmPassword(const QString& aValue) = 0;
  virtual iUsuarioFirebirdLogar& SetUserName(const QString& aValue) = 0;
  virtual iUsuarioFirebirdLogar& SetPassword(const QString& aValue) = 0;
  virtual iUsuarioFirebirdLogar& SetNomeCompleto(const QString& aValue) = 0;
  virtual TResultUsuarioFirebirdLogar Executar() = 0;
};

class iUsuarioFirebirdLogarDireto : public iRoutineEvents<iUsuarioFirebirdLogarDireto> {
public:
  // The only setter declared here: in contrast to iUsuarioFirebirdLogar, the caller passes neither
  // a password nor an administrator.
  virtual iUsuarioFirebirdLogarDireto& SetUserName(const QString& aValue) = 0;
  virtual TResultUsuarioFirebirdLogarDireto Executar() = 0;
};

class iUsuarioSistema : public iRoutineEvents<iUsuarioSistema> {
public:
  virtual iUsuarioSistema& SetUserBanco(const QString& aValue) = 0;
  virtual TResultUsuarioSistema Executar() = 0;
};

// --- Factory ----------------------------------------------------------------------------------

class iFunctions {
public:
  // Callers depend on this class and the interfaces it returns, not on the implementing classes. A
  // routine added here as a pure virtual method must be overridden in a concrete factory before
  // that factory can be instantiated.
  virtual ~iFunctions() = default;
  // The returned pointer keeps the routine alive during a chain: in
  // f->MsgMovTxt()->SetMetodo(m).Executar() the temporary lasts until the end of the full
  // expression. A reference kept from a setter beyond that point needs the pointer stored as well.
  virtual std::shared_ptr<iFunctionsConexaoFireDac> ConexaoFireDac() = 0;
  virtual std::shared_ptr<iDividirLotes> DividirLotes() = 0;
  virtual std::shared_ptr<iFormatadorIniLer> FormatadorIniLer() = 0;
  virtual std::shared_ptr<iMsgMovTxt> MsgMovTxt() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdAdicionar> UsuarioFirebirdAdicionar() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdConectar> UsuarioFirebirdConectar() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdExcluir> UsuarioFirebirdExcluir() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdListar> UsuarioFirebirdListar() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdLocalizar> UsuarioFirebirdLocalizar() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdLogar> UsuarioFirebirdLogar() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdLogarDireto> UsuarioFirebirdLogarDireto() = 0;
  virtual std::shared_ptr<iUsuarioFirebirdModificar> UsuarioFirebirdModificar() = 0;
  virtual std::shared_ptr<iUsuarioSistema> UsuarioSistema() = 0;
};
