/*
 * Starts from a database user name, finds its row in USUARIOS and hands the name, password and
 * full name to the UsuarioFirebirdLogar routine. The row is copied into FDataSetUsuarios, from
 * which the later steps read. The outcome flags are copied into the result and also written out
 * through DoMovimentacao. Errors are recorded there as well and then thrown on to the caller.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Logar.Direto.h"

#include "foundation/Functions.Controller.h"
#include "foundation/Functions.FuncProc.h"
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Quarlink.DataBase.DAO.h"
#include "foundation/SysUtils.h"

namespace {

// Text form of a flag for the DoMovimentacao lines.
QString Flag(bool aValue) { return aValue ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

std::shared_ptr<iUsuarioFirebirdLogarDireto> TFunctionsUsuarioFirebirdFireDacLogarDireto::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioFirebirdFireDacLogarDireto>(aUser);
}

TFunctionsUsuarioFirebirdFireDacLogarDireto::TFunctionsUsuarioFirebirdFireDacLogarDireto(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioFirebirdFireDacLogarDireto"), aUser) {}

iUsuarioFirebirdLogarDireto& TFunctionsUsuarioFirebirdFireDacLogarDireto::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

TResultUsuarioFirebirdLogarDireto TFunctionsUsuarioFirebirdFireDacLogarDireto::Executar() {
  TResultUsuarioFirebirdLogarDireto result;
  FMsg.clear();
  DoMovimentacao(QStringLiteral("-"));
  DoMovimentacao(QStringLiteral("Logar Direto Informe somente o \"USER_BANCO\""));
  try {
    Run(QStringLiteral("Executar"), [&] {
      const std::shared_ptr<iQuarDAO> dao = FUser.isEmpty() ? TQuarDAO::New() : TQuarDAO::New(FUser);
      // The member itself is replaced, so the query, the error text and the Logar call share one
      // spelling: "maria" is searched and passed on as "MARIA".
      FUserName = SysUtils::UpperCase(FUserName);
      const QString sql = LocTabelas::JoinLines(
                              {QStringLiteral("SELECT CODIGO, USERNAME, USER_BANCO, SENHA, NOME"),
                               QStringLiteral("FROM USUARIOS"), QStringLiteral("WHERE USER_BANCO = :USER_BANCO")})
                              .trimmed();
      try {
        db::Query& query = dao->Query()->Query();
        query.close();
        query.setSql(sql);
        // The name travels as a parameter, so quotes in it cannot change the statement, and the
        // SQL quoted in the error text shows the placeholder instead of the value.
        if (db::Param* p = query.findParam(QStringLiteral("USER_BANCO"))) p->setAsString(FUserName);
        dao->Open();
        // The rows are copied because dao, which owns the query access, lives only inside this
        // lambda.
        FDataSetUsuarios.copyDataSet(query);
      } catch (const platform::Error& e) {
        const QString text = QStringLiteral("Erro ao executar o comando ") + FClassName + SysUtils::CRLF +
                             QStringLiteral("FDataSetUsuarios.") + SysUtils::CRLF + QStringLiteral("SQL ") + sql +
                             SysUtils::CRLF + e.message();
        DoMsg(tpErro, text);
        DoMovimentacao(text);
        Fail(text);
      }
      // The code after this block reads NOME and SENHA from the row, so it relies on Fail leaving
      // the lambda when there is none.
      if (FDataSetUsuarios.isEmpty()) {
        const QString text = QStringLiteral("Usuário não localizado ") + FUserName;
        DoMsg(tpErro, text);
        DoMovimentacao(text);
        Fail(text);
      }
      const QString nome = FDataSetUsuarios.fieldByName(QStringLiteral("NOME")).asString();
      const QString senha = TFunctionsFuncProc::New(FUser)->Crypt(
          QStringLiteral("D"), FDataSetUsuarios.fieldByName(QStringLiteral("SENHA")).asString());

      // The setters return references into the routine object; the temporaries that own it live
      // until the end of this full expression, so the chain must stay in one statement.
      const TResultUsuarioFirebirdLogar logar = TFunctionsController::New(FUser)
                                                    ->UsuarioFirebirdLogar()
                                                    ->SetUserName(FUserName)
                                                    .SetPassword(senha)
                                                    .SetNomeCompleto(nome)
                                                    .Executar();
      result.Conectar = logar.Conectar;
      result.UsuarioAdicionou = logar.UsuarioAdicionou;
      result.UsuarioConectou = logar.UsuarioConectou;
      result.UsuarioExiste = logar.UsuarioExiste;
      result.UsuarioModificou = logar.UsuarioModificou;
      DoMovimentacao(QStringLiteral("Conectar: ") + Flag(result.Conectar));
      DoMovimentacao(QStringLiteral("UsuarioAdicionou: ") + Flag(result.UsuarioAdicionou));
      DoMovimentacao(QStringLiteral("UsuarioConectou: ") + Flag(result.UsuarioConectou));
      DoMovimentacao(QStringLiteral("UsuarioExiste: ") + Flag(result.UsuarioExiste));
      DoMovimentacao(QStringLiteral("UsuarioModificou: ") + Flag(result.UsuarioModificou));
    });
  } catch (const platform::Error&) {
    // Only the failure path writes "Erro: True". The exception is then passed on, so the caller
    // gets no result object in that case.
    DoMovimentacao(QStringLiteral("Erro: True"));
    DoMovimentacao(QStringLiteral("Msg: ") + FMsg);
    throw;
  }
  result.Msg = FMsg;
  DoMovimentacao(QStringLiteral("Msg: ") + result.Msg);
  return result;
}
