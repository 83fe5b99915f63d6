/*
 * Logs a user in on the main database in two stages: a session of the privileged account looks the
 * user up in USUARIOS and checks the password, then the matching Firebird server user is brought
 * in step and the connection is reopened as that user. The document database skips the lookup and
 * connects directly. Both logins keep their settings object in FConexao, which exists only while a
 * login runs. The server-user methods build a new synchroniser and input for each call from the
 * administrator login read at construction.
 */
#include "foundation/udtmConexao.h"

#include "foundation/FuncoesBD.LoginQuarnel.h"
#include "foundation/Functions.FuncProc.h"
#include "foundation/Paths.h"
#include "foundation/Scrambler.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSemIni = QStringLiteral("Arquivo Formatador.ini, não localizado.");
// Overwrites the password held by a connection object once a login has failed with an error.
const QString kSenhaMascarada = QStringLiteral("*****");

// Frees the connect's settings object on every way out.
struct TConexaoScope {
  // A reference to the module's own member, so the reset empties FConexao itself and not a copy.
  std::unique_ptr<TConexao>& conexao;
  ~TConexaoScope() { conexao.reset(); }
};

}  // namespace

TdtmConexao::TdtmConexao() : qryUsuarios(&dbsQuarnel, &traUsuarios) {
  traUsuarios.setConnection(&dbsQuarnel);
  qryUsuarios.setSql(QStringLiteral("SELECT CODIGO, SENHA, NOME, USERNAME, USER_BANCO FROM USUARIOS "
                                    "WHERE USER_BANCO = :USER_BANCO"));
  FAdmUserName = Settings::AdminUser();
  FAdmPassword = Settings::AdminPassword2();
  FDescricaoQuarnel = QStringLiteral("Não Conectado");
  FDescricaoQuarnelGed = QStringLiteral("Não Conectado");
  // A failed search must not stop the module from being built: the path stays empty, and the
  // connect methods then show kSemIni and return false.
  try {
    FPathFormatadorIni = LocalizarFormatadorIni(Paths::ProgramDir());
  } catch (...) {
    FPathFormatadorIni.clear();
  }
}

TdtmConexao::~TdtmConexao() {
  // An exception leaving a destructor would end the program, so errors are swallowed here. The
  // query is closed before its transaction is rolled back; it only reads, so nothing is lost.
  try {
    qryUsuarios.close();
    if (traUsuarios.active()) traUsuarios.rollback();
  } catch (...) {
  }
}

QString TdtmConexao::LocalizarFormatadorIni(const QString& aPasta) {
  QString pasta = aPasta;
  // Tests four folders at most, the start and three parents. From /opt/app/bin it tries
  // /opt/app/bin, /opt/app, /opt and /, then stops because cdUp() fails at the root.
  for (int i = 0; i <= 3 && !pasta.isEmpty(); ++i) {
    const QString file = Paths::FromWindows(pasta, QStringLiteral("formatador.ini"));
    if (QFileInfo(file).isFile()) return file;
    QDir dir(pasta);
    if (!dir.cdUp()) break;
    pasta = dir.absolutePath();
  }
  return {};
}

void TdtmConexao::MsgAlerta(const QString& aText) { TFunctionsFuncProc::New(QString())->MsgAlerta(aText, QString()); }

void TdtmConexao::MsgErro(const QString& aText) { TFunctionsFuncProc::New(QString())->MsgErro(aText, QString()); }

// Server "srv1" with database "/data/main.fdb" gives "srv1:/data/main.fdb"; the port is not part
// of the text. The server is read back from the parameter that TConexao::Conectar added.
QString TdtmConexao::Descricao(const db::Connection& aConnection) {
  if (!aConnection.connected()) return QStringLiteral("Não Conectado");
  return aConnection.param(QStringLiteral("Server")) + u':' + aConnection.database();
}

bool TdtmConexao::ConectarQuarnel(const QString& aUserBanco, const QString& aSenha) {
  if (FPathFormatadorIni.isEmpty() || !QFileInfo(FPathFormatadorIni).isFile()) {
    MsgAlerta(kSemIni);
    return false;
  }
  // Declared outside the try block, so FConexao is still there for the whole attempt and is freed
  // after the catch branch as well.
  TConexaoScope scope{FConexao};
  try {
    // An earlier session ends here, even if the new login is then refused.
    dbsQuarnel.disconnect();
    FConexao = std::make_unique<TConexao>(FPathFormatadorIni, QStringLiteral("Kelvar"));
    const QString privileged = Settings::PrivilegedUser();
    FConexao->Conectar(dbsQuarnel, privileged, Settings::PrivilegedPassword());
    dbsQuarnel.connect();
    if (!dbsQuarnel.connected()) {
      MsgAlerta(QStringLiteral("Não conectado."));
      return false;
    }
    // Every way that does not end logged in as aUserBanco leaves the module disconnected.
    auto recusar = [&](const QString& aText) {
      dbsQuarnel.disconnect();
      FDescricaoQuarnel = Descricao(dbsQuarnel);
      MsgAlerta(aText);
      return false;
    };
    // The comparison is case-sensitive. A match keeps the session that is already open, without a
    // USUARIOS lookup or server-user step, and leaves FServerName and FNomeCompleto as they were.
    if (aUserBanco == privileged) {
      // The privileged account gets in only with its own password.
      if (!TFuncoesBDLoginQuarnel::SenhasIguais(aSenha, Settings::PrivilegedPassword()))
        return recusar(QStringLiteral("Senha Incorreta"));
    } else {
      const QString port = dbsQuarnel.param(QStringLiteral("Port")).trimmed();
      // Builds the "host/port" form that the server-user methods take: "srv1" with port "3050"
      // becomes "srv1/3050", and with a blank port stays "srv1".
      FServerName = dbsQuarnel.param(QStringLiteral("Server")) + (port.isEmpty() ? QString() : u'/' + port);

      // An attempt that ended in an exception can leave the transaction active, so it is cleared
      // before a new start.
      if (traUsuarios.active()) traUsuarios.rollback();
      traUsuarios.start();
      qryUsuarios.close();
      qryUsuarios.paramByName(QStringLiteral("USER_BANCO")).setAsString(aUserBanco);
      qryUsuarios.open();
      if (qryUsuarios.isEmpty()) {
        // Query and transaction are ended before recusar closes the connection they run on.
        qryUsuarios.close();
        traUsuarios.rollback();
        return recusar(QStringLiteral("Usuário ") + aUserBanco + QStringLiteral("não localizado na base de dados."));
      }
      FNomeCompleto = qryUsuarios.fieldByName(QStringLiteral("NOME")).asString();
      // The typed password is compared with the result of Crypt, not with the column's text. Both
      // fields have to be read before the query is closed.
      const QString senha = Scrambler::Crypt(QStringLiteral("D"), qryUsuarios.fieldByName(QStringLiteral("SENHA")).asString(),
                                             Scrambler::kUpperCasing);
      qryUsuarios.close();
      traUsuarios.rollback();
      // The privileged session ends before the password is judged, so neither outcome continues on
      // it.
      dbsQuarnel.disconnect();
      if (!TFuncoesBDLoginQuarnel::SenhasIguais(senha, aSenha)) return recusar(QStringLiteral("Senha Incorreta"));
      // Must come before the second Conectar: the server accepts the login only once its user
      // exists with this password. FNomeCompleto goes along for a user that has to be added.
      if (!UsuarioFirebirdTodos(FServerName, aUserBanco, aSenha, FNomeCompleto))
        return recusar(QStringLiteral("Usuário não cadastrado no banco Firebird"));
      // Rereads the section and replaces the privileged login in the same connection object, so
      // holders of dbsQuarnel keep a valid reference.
      FConexao->Conectar(dbsQuarnel, aUserBanco, aSenha);
      dbsQuarnel.connect();
    }
    FDescricaoQuarnel = Descricao(dbsQuarnel);
    return dbsQuarnel.connected();
  } catch (const platform::Error& e) {
    dbsQuarnel.setPassword(kSenhaMascarada);
    FDescricaoQuarnel = Descricao(dbsQuarnel);
    MsgErro(e.message());
    return false;
  }
}

// The login goes straight to the server with the "GED" section's settings, so the server must
// already know this user and password.
bool TdtmConexao::ConectarQuarnelGed(const QString& aUserBanco, const QString& aSenha) {
  if (FPathFormatadorIni.isEmpty() || !QFileInfo(FPathFormatadorIni).isFile()) {
    MsgAlerta(kSemIni);
    return false;
  }
  TConexaoScope scope{FConexao};
  try {
    dbsQuarnelGed.disconnect();
    FConexao = std::make_unique<TConexao>(FPathFormatadorIni, QStringLiteral("GED"));
    FConexao->Conectar(dbsQuarnelGed, aUserBanco, aSenha);
    dbsQuarnelGed.connect();
    FDescricaoQuarnelGed = Descricao(dbsQuarnelGed);
    return dbsQuarnelGed.connected();
  } catch (const platform::Error& e) {
    dbsQuarnelGed.setPassword(kSenhaMascarada);
    FDescricaoQuarnelGed = Descricao(dbsQuarnelGed);
    MsgErro(QStringLiteral("Falha durante tentativa de conexão com Banco de Dados Quarnel GED!") + SysUtils::CR +
            QStringLiteral("Mensagem Original:") + SysUtils::CR + e.message());
    return false;
  }
}

// A connection that is already closed counts as success; false means that disconnecting raised an
// error.
bool TdtmConexao::DesconectarQuarnel() {
  try {
    if (dbsQuarnel.connected()) dbsQuarnel.disconnect();
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

TFirebirdUserSync TdtmConexao::Sync() const {
  // Starts from the preset and replaces only the administrator login; the password list gets
  // exactly one entry.
  TFirebirdUserSyncParams p = TFirebirdUserSyncParams::PresetDtmConexao();
  p.AdminUserName = FAdmUserName;
  p.AdminPasswords = {FAdmPassword};
  return TFirebirdUserSync(p);
}

TFirebirdUserSyncInput TdtmConexao::Input(const QString& aIpServerName, const QString& aUserBanco,
                                          const QString& aSenha, const QString& aNome) const {
  TFirebirdUserSyncInput input;
  input.Host = aIpServerName;  // Firebird's "host/port" form carries a port of its own
  input.UserName = aUserBanco;
  input.Password = aSenha;
  input.FullName = aNome;
  return input;
}

// Uses a local TConexao because this can run inside ConectarQuarnel, while FConexao is still
// needed for the final login. A missing settings file is raised here and not shown, leaving the
// message to the caller.
std::unique_ptr<db::Connection> TdtmConexao::ConexaoPrivilegiada() const {
  if (FPathFormatadorIni.isEmpty() || !QFileInfo(FPathFormatadorIni).isFile()) throw platform::Error(kSemIni);
  TConexao conexao(FPathFormatadorIni, QStringLiteral("Kelvar"));
  auto c = std::make_unique<db::Connection>();
  conexao.Conectar(*c, Settings::PrivilegedUser(), Settings::PrivilegedPassword());
  c->connect();
  return c;
}

bool TdtmConexao::UsuarioFirebirdConecta(const QString& aIpServerName, const QString& aUserBanco,
                                         const QString& strSenha) {
  return Sync().UserLogin(Input(aIpServerName, aUserBanco, strSenha));
}

// False also covers a lookup that failed, so it does not prove that the user is absent.
bool TdtmConexao::UsuarioFirebirdExiste(const QString& aIpServerName, const QString& aUserBanco) {
  try {
    const std::optional<db::FbServerUser> user = Sync().AdminLookup(Input(aIpServerName, aUserBanco, QString()));
    return user.has_value() && !user->userName.isEmpty();
  } catch (const platform::Error&) {
    return false;
  }
}

bool TdtmConexao::UsuarioFirebirdModifica(const QString& aIpServerName, const QString& aUserBanco,
                                          const QString& aSenha) {
  try {
    Sync().Modify(Input(aIpServerName, aUserBanco, aSenha));
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

bool TdtmConexao::UsuarioFirebirdDeleta(const QString& aIpServerName, const QString& aUserBanco) {
  try {
    TFirebirdUserSync sync = Sync();
    const TFirebirdUserSyncInput input = Input(aIpServerName, aUserBanco, QString());
    sync.Remove(input);
    // Success is judged by a second lookup and not by Remove returning. An error in either step
    // gives false.
    const std::optional<db::FbServerUser> user = sync.AdminLookup(input);
    return !user.has_value() || user->userName.isEmpty();
  } catch (const platform::Error&) {
    return false;
  }
}

bool TdtmConexao::UsuarioFirebirdAdiciona(const QString& aIpServerName, const QString& aUserBanco,
                                          const QString& aSenha, const QString& aNome) {
  // Owns the connection whose raw pointer the opener returns. It is declared outside the lambda so
  // that it lives until the grant is finished; the opener captures it by reference and must not be
  // called after this method returns.
  std::unique_ptr<db::Connection> conexao;
  TFirebirdUserSyncInput input = Input(aIpServerName, aUserBanco, aSenha, aNome);
  input.GrantConnectionOpener = [&] {
    conexao = ConexaoPrivilegiada();
    return conexao.get();
  };
  TResultFirebirdUserSync result;
  try {
    // The privileged connection is opened only if the synchroniser calls the opener.
    Sync().AddAndGrant(input, result);
  } catch (const platform::Error& e) {
    throw platform::Error(e.message());
  }
  return true;
}

bool TdtmConexao::UsuarioFirebirdTodos(const QString& aIpServerName, const QString& aUserBanco,
                                       const QString& aSenha, const QString& aNome) {
  std::unique_ptr<db::Connection> conexao;
  TFirebirdUserSyncInput input = Input(aIpServerName, aUserBanco, aSenha, aNome);
  input.GrantConnectionOpener = [&] {
    conexao = ConexaoPrivilegiada();
    return conexao.get();
  };
  const TResultFirebirdUserSync r = Sync().Run(input);
  // A user who could already connect needs no more. Otherwise only the step that fits counts: for
  // an existing user whose change failed the result is false, whatever UsuarioAdicionou says.
  // Errors raised by Run pass to the caller; ConectarQuarnel shows them.
  if (r.UsuarioConectou) return true;
  return r.UsuarioExiste ? r.UsuarioModificou : r.UsuarioAdicionou;
}
