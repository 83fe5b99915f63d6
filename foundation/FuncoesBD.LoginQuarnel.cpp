/*
 * Looks up one user in USUARIOS and compares the given password with the stored one. SetUserBanco
 * and SetSenha must be called before Executar, which refuses an empty value of either. Executar
 * connects to the Kelvar section, reads the row in a transaction that is always rolled back rather
 * than committed, obtains the stored password through the controller's Funcoes()->Crypt and leaves
 * the comparison to SenhasIguais.
 */
#include "foundation/FuncoesBD.LoginQuarnel.h"

#include "foundation/Conexao.Quarnel.FireDac.h"
#include "foundation/FuncoesBD.Controller.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iFuncoesBDLoginQuarnel> TFuncoesBDLoginQuarnel::New(const QString& aUser) {
  return std::make_shared<TFuncoesBDLoginQuarnel>(aUser);
}

TFuncoesBDLoginQuarnel::TFuncoesBDLoginQuarnel(const QString& aUser)
    : TRoutineFrame(QStringLiteral("TFuncoesBDLoginQuarnel"), aUser) {}

TFuncoesBDLoginQuarnel::~TFuncoesBDLoginQuarnel() {
  FProPadrao.reset();
  FQryPadrao.reset();
  FTraPadraoProc.reset();
  FTraPadrao.reset();
  FConnQuarnel.reset();
}

iFuncoesBDLoginQuarnel& TFuncoesBDLoginQuarnel::SetUserBanco(const QString& aValue) {
  FUserBanco = SysUtils::UpperCase(SysUtils::Trim(aValue));
  return *this;
}

// Unlike the user name, the password keeps its case.
iFuncoesBDLoginQuarnel& TFuncoesBDLoginQuarnel::SetSenha(const QString& aValue) {
  FSenha = SysUtils::Trim(aValue);
  return *this;
}

// Gathers differences in diff without leaving the loop early, and runs to the longer length,
// counting a missing character as 0. Starting from the XOR of the lengths matters when the longer
// text ends in a null character, which the loop alone would miss. For "ab" and "abc" the start
// value is 2 ^ 3 = 1, so the result is false.
bool TFuncoesBDLoginQuarnel::SenhasIguais(const QString& a, const QString& b) {
  const qsizetype n = qMax(a.size(), b.size());
  unsigned diff = unsigned(a.size() ^ b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned ca = i < a.size() ? a.at(i).unicode() : 0u;
    const unsigned cb = i < b.size() ? b.at(i).unicode() : 0u;
    diff |= ca ^ cb;
  }
  return diff == 0;
}

// The dependent components are released before FConnQuarnel is replaced, since they were built on
// the old connection.
void TFuncoesBDLoginQuarnel::CriarDataSets() {
  Step(QStringLiteral("CriarDataSets"), [&] {
    FProPadrao.reset();
    FQryPadrao.reset();
    FTraPadraoProc.reset();
    FTraPadrao.reset();
    FConnQuarnel = std::make_unique<db::Connection>();
    FTraPadrao = std::make_unique<db::Transaction>(FConnQuarnel.get());
    FQryPadrao = std::make_unique<db::Query>(FConnQuarnel.get(), FTraPadrao.get());
    FMemTablePadrao = std::make_unique<db::MemTable>();
    FTraPadraoProc = std::make_unique<db::Transaction>(FConnQuarnel.get());
    FProPadrao = std::make_unique<db::StoredProc>(FConnQuarnel.get(), FTraPadraoProc.get());
  });
}

bool TFuncoesBDLoginQuarnel::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    // Registered before the checks, so the null tests cover a run that stops before CriarDataSets.
    auto fim = EndOfRun({[&] { if (FQryPadrao) FQryPadrao->close(); },
                         [&] { if (FTraPadrao && FTraPadrao->active()) FTraPadrao->rollback(); },
                         [&] { if (FConnQuarnel) FConnQuarnel->disconnect(); }});
    Require(!FUserBanco.isEmpty(), QStringLiteral("Informe o Usuário"));
    Require(!FSenha.isEmpty(), QStringLiteral("Informe a Senha"));
    CriarDataSets();
    TConexaoQuarnelFireDac::New(FUser)->SetSecaoKelvar().Executar(FConnQuarnel);
    if (FTraPadrao->active()) FTraPadrao->rollback();
    FTraPadrao->start();
    // Of several rows with the same USER_BANCO the one with the lowest CODIGO decides.
    FQryPadrao->close();
    FQryPadrao->setSql(QStringLiteral("SELECT FIRST 1 USUARIOS.CODIGO, USUARIOS.USERNAME, USUARIOS.USER_BANCO, "
                                      "USUARIOS.SENHA, USUARIOS.ATIVO FROM USUARIOS "
                                      "WHERE USUARIOS.USER_BANCO = :USER_BANCO ORDER BY USUARIOS.CODIGO"));
    // Bound as a parameter, so a quote in the name stays data and cannot alter the SQL.
    FQryPadrao->paramByName(QStringLiteral("USER_BANCO")).setAsString(FUserBanco);
    FQryPadrao->open();
    if (FQryPadrao->isEmpty()) RaiseError(QStringLiteral("Usuário não localizado na base de dados: ") + FUserBanco);
    const db::Field& ativo = FQryPadrao->fieldByName(QStringLiteral("ATIVO"));
    // Only the value 1 counts as active; null, 0 or 2 raises.
    if (ativo.isNull() || ativo.asInteger() != 1) RaiseError(QStringLiteral("Usuário inativo na base de dados: ") + FUserBanco);
    // SENHA is not compared as stored: the typed password is checked against what Crypt returns
    // for it with action "D".
    const QString armazenada =
        TFuncoesBDController::New(FUser)->Funcoes()->Crypt(QStringLiteral("D"),
                                                           FQryPadrao->fieldByName(QStringLiteral("SENHA")).asString());
    return SenhasIguais(FSenha, armazenada);
  });
}
