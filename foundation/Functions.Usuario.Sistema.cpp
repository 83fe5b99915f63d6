/*
 * Looks up the USUARIOS row for a database user name and returns that name with its password.
 * LocUsuario fills FDataSetUsuarios, and Executar reads the row from there. When the row has a
 * positive CODIGO, the UsuarioFirebirdLogar routine is also run so that the server user matches.
 */
#include "foundation/Functions.Usuario.Sistema.h"

#include "foundation/Functions.Controller.h"
#include "foundation/Functions.FuncProc.h"
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Quarlink.DataBase.DAO.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iUsuarioSistema> TFunctionsUsuarioSistema::New(const QString& aUser) {
  return std::make_shared<TFunctionsUsuarioSistema>(aUser);
}

TFunctionsUsuarioSistema::TFunctionsUsuarioSistema(const QString& aUser)
    : TRoutine(QStringLiteral("TFunctionsUsuarioSistema"), aUser) {}

iUsuarioSistema& TFunctionsUsuarioSistema::SetUserBanco(const QString& aValue) {
  FUserBanco = aValue;
  return *this;
}

void TFunctionsUsuarioSistema::LocUsuario() {
  Step(
      QStringLiteral("LocUsuario"),
      [&] {
        // An empty FUser selects the overload of New without a user.
        const std::shared_ptr<iQuarDAO> dao = FUser.isEmpty() ? TQuarDAO::New() : TQuarDAO::New(FUser);
        const QString sql = LocTabelas::JoinLines({QStringLiteral("SELECT CODIGO, USER_BANCO, SENHA, NOME, ATIVO"),
                                                   QStringLiteral("FROM USUARIOS"),
                                                   QStringLiteral("WHERE USER_BANCO = :USER_BANCO")})
                                .trimmed();
        db::Query& query = dao->Query()->Query();
        query.close();
        query.setSql(sql);
        if (db::Param* p = query.findParam(QStringLiteral("USER_BANCO"))) p->setAsString(FUserBanco);
        dao->Open();
        // Executar reads the row after this lambda has ended and dao is gone, hence the copy into
        // the member.
        FDataSetUsuarios.copyDataSet(query);
      },
      QStringLiteral("."), SysUtils::CR);
}

TResultUsuarioSistema TFunctionsUsuarioSistema::Executar() {
  TResultUsuarioSistema result;
  FMsg.clear();
  Run(QStringLiteral("Executar"), [&] {
    Require(!FUserBanco.isEmpty(), QStringLiteral("Parâmetro \"FUserBanco\" é obrigatório."));
    LocUsuario();
    int codigo = 0;
    QString senha;
    QString nome;
    // Without a row codigo stays 0, so the name and password in the result are not filled and the
    // server step below is skipped.
    if (!FDataSetUsuarios.isEmpty()) {
      codigo = FDataSetUsuarios.fieldByName(QStringLiteral("CODIGO")).asInteger();
      senha = TFunctionsFuncProc::New(FUser)->Crypt(QStringLiteral("D"),
                                                    FDataSetUsuarios.fieldByName(QStringLiteral("SENHA")).asString());
      nome = FDataSetUsuarios.fieldByName(QStringLiteral("NOME")).asString();
      result.UserBanco = FUserBanco;
      result.Senha = senha;
    }
    // The login is already in the result here: a row with CODIGO 0 still returns it, but its
    // server user is not touched. The flags returned by the routine are not used.
    if (codigo > 0)
      TFunctionsController::New(QString())
          ->UsuarioFirebirdLogar()
          ->SetUserName(FUserBanco)
          .SetPassword(senha)
          .SetNomeCompleto(nome)
          .Executar();
  });
  result.Msg = FMsg;
  return result;
}
