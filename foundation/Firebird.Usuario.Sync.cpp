/*
 * Brings a Firebird server user in line with the password stored for it, using the server's
 * security service. Run first applies the driver and user tests, then combines the user's own
 * login, the administrator's lookup, and a modify or an add with grant, in the order the params
 * choose. Administrator work goes through AsAdmin, which remembers the password that worked in
 * FAdminPassword for the next operation. Each failure is either thrown as TFirebirdUserSyncError
 * with its step or collected in Falhas, as the params say.
 */
#include "foundation/Firebird.Usuario.Sync.h"

#include "foundation/Clock.h"
#include "foundation/Functions.FuncProc.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"

#include <QRegularExpression>

namespace {

const QString kSemSenha = QStringLiteral("Senha do administrador %1 não configurada (configuração \"%2\").");

QString JoinLines(const QString& aFirst, const QString& aSecond) {
  if (aFirst.isEmpty()) return aSecond;
  if (aSecond.isEmpty()) return aFirst;
  return aFirst + SysUtils::CRLF + aSecond;
}

QString RemoveAcentos(const QString& aValue) { return TFunctionsFuncProc::New(QString())->RemoveAcentos(aValue); }

}  // namespace

// A failed modify is only collected, because the user's existing server password may still work
// and the factory's reconnect will tell. Lookup and add failures are raised. With AddFailure on
// Raise, AddAndGrant throws before it looks at GrantWhenAddFailed.
TFirebirdUserSyncParams TFirebirdUserSyncParams::PresetConexaoQuarnel() {
  TFirebirdUserSyncParams p;
  p.Order = TOrder::UserLoginFirst;
  p.RequireFBDriver = true;
  p.DriverTrim = true;
  p.SkipPrivilegedUser = false;  // the factory never gets here with the privileged account
  p.UsePort = true;
  p.AdminUserName = Settings::AdminUser();
  p.AdminPasswords = {Settings::AdminPassword1(), Settings::AdminPassword2()};
  p.LookupFailure = TFailure::Raise;
  p.MiddleModified = QStringLiteral("MODIFICADO INTERFACE");
  p.ModifyFailure = TFailure::Ignore;
  p.FirstName = TName::FullNameRemoveAcentos;
  p.MiddleName = TName::Marker;
  p.MiddleNew = QStringLiteral("NOVO INTERFACE");
  p.CutLength = 32;
  p.AddFailure = TFailure::Raise;
  p.GrantWhenAddFailed = false;
  p.GrantOnlyWhenConnected = false;
  return p;
}

// Lookup, modify, add and grant failures are all ignored here, so the caller learns of them from
// Falhas and not from an exception. The grant is left out when the connection handed in is not
// open.
TFirebirdUserSyncParams TFirebirdUserSyncParams::PresetQuarlink() {
  TFirebirdUserSyncParams p;
  p.Order = TOrder::UserLoginFirst;
  p.RequireFBDriver = true;
  p.DriverTrim = false;
  p.SkipPrivilegedUser = true;
  p.PrivilegedCase = Qt::CaseInsensitive;
  p.PrivilegedUserName = Settings::PrivilegedUser();
  // The connection's own port: a service on another port would be another server.
  p.UsePort = true;
  p.AdminUserName = Settings::AdminUser();
  p.AdminPasswords = {Settings::AdminPassword1()};  // the second password is not used here
  p.LookupFailure = TFailure::Ignore;                // the user then counts as absent
  p.MiddleModified = QStringLiteral("MODIFICADO QUARLINK");
  p.ModifyFailure = TFailure::Ignore;
  p.FirstName = TName::FullNameNormalizeName;
  p.MiddleName = TName::Marker;
  p.MiddleNew = QStringLiteral("NOVO QUARLINK");
  p.CutLength = 32;
  p.AddFailure = TFailure::Ignore;
  p.GrantWhenAddFailed = false;
  p.GrantOnlyWhenConnected = true;
  return p;
}

TFirebirdUserSyncParams TFirebirdUserSyncParams::PresetUsuarioFirebird() {
  TFirebirdUserSyncParams p;
  p.Order = TOrder::AdminLookupFirst;
  p.RequireFBDriver = false;  // the routines take the host, not a driver
  p.SkipPrivilegedUser = false;
  p.UsePort = true;
  p.AdminUserName = Settings::AdminUser();
  p.AdminPasswords = {Settings::AdminPassword1(), Settings::AdminPassword2()};
  // Must keep the order of AdminPasswords: AsAdmin takes the key at the same position to name the
  // setting that is empty.
  p.AdminPasswordKeys = {QString::fromLatin1(Settings::kAdminPassword1), QString::fromLatin1(Settings::kAdminPassword2)};
  p.LookupFailure = TFailure::Raise;
  p.MiddleModified = QStringLiteral("MODIFICADO INTERFACE");
  p.ModifyFailure = TFailure::Raise;
  p.FirstName = TName::FullNameRemoveAcentos;
  p.MiddleName = TName::Marker;
  p.MiddleNew = QStringLiteral("NOVO INTERFACE");
  p.CutLength = 32;
  p.AddFailure = TFailure::Raise;
  p.GrantWhenAddFailed = true;
  p.AddExistingCounts = true;
  p.GrantOnlyWhenConnected = false;
  return p;
}

TFirebirdUserSyncParams TFirebirdUserSyncParams::PresetUsuarioFirebirdLogar() {
  TFirebirdUserSyncParams p = PresetUsuarioFirebird();
  // The base preset already has this order; setting it here keeps it for this copy should the base
  // change.
  p.Order = TOrder::AdminLookupFirst;
  return p;
}

TFirebirdUserSyncParams TFirebirdUserSyncParams::PresetDtmConexao() {
  TFirebirdUserSyncParams p;
  p.Order = TOrder::UserLoginFirst;
  p.RequireFBDriver = false;
  p.SkipPrivilegedUser = false;
  p.UsePort = true;  // the host may carry its port ("host/port")
  p.AdminUserName = Settings::AdminUser();
  p.AdminPasswords = {Settings::AdminPassword2()};
  // Needed because this copy's only password comes from the second setting but stands first in the
  // list. Without the key, AsAdmin would number it 1 and name the first setting in its error.
  p.AdminPasswordKeys = {QString::fromLatin1(Settings::kAdminPassword2)};
  p.LookupFailure = TFailure::Ignore;  // the user then counts as absent and is added
  p.MiddleModified = QStringLiteral("MODIFICADO");
  p.ModifyFailure = TFailure::Ignore;
  p.FirstName = TName::UserNameRemoveAcentos;
  p.MiddleName = TName::FullNameRemoveAcentos;
  // Neither name field of this copy uses TName::Marker, so NameOf never reads this text.
  p.MiddleNew.clear();
  p.CutLength = 32;
  p.AddFailure = TFailure::Raise;
  p.GrantWhenAddFailed = false;
  p.AddExistingCounts = false;
  p.GrantOnlyWhenConnected = false;  // the module hands a privileged connection of its own
  return p;
}

TFirebirdUserSync::TFirebirdUserSync(TFirebirdUserSyncParams aParams) : FParams(std::move(aParams)) {}

db::FbServiceLogin TFirebirdUserSync::ServiceLogin(const TFirebirdUserSyncInput& aInput, const QString& aUser,
                                                   const QString& aPassword) const {
  db::FbServiceLogin login;
  login.host = aInput.Host;
  login.port = (FParams.UsePort && aInput.Port > 0) ? aInput.Port : 0;
  login.userName = aUser;
  login.password = aPassword;
  return login;
}

// Runs aAction(FbSecurity&) logged in as the administrator: first with the password that last
// logged in, else with each configured password in order. Throws the collected texts when none
// logs in.
template <typename F>
auto TFirebirdUserSync::AsAdmin(const TFirebirdUserSyncInput& aInput, F&& aAction) {
  QStringList candidates;
  QList<int> numbers;
  // A remembered password is the only candidate: if it fails, the configured list is not tried in
  // this call. Number 0 marks it as having no position among the keys, while configured passwords
  // count from 1.
  if (FAdminPassword) {
    candidates << *FAdminPassword;
    numbers << 0;
  } else {
    for (int i = 0; i < FParams.AdminPasswords.size(); ++i) {
      candidates << FParams.AdminPasswords.at(i);
      numbers << i + 1;
    }
  }
  QString failures;
  for (int i = 0; i < candidates.size(); ++i) {
    const QString& password = candidates.at(i);
    // An empty password is not sent to the server. It adds a text naming its setting, and the loop
    // goes on, so with an empty first password the second is still tried.
    if (password.isEmpty()) {
      const int n = numbers.at(i);
      const QString key = n > 0 && n <= FParams.AdminPasswordKeys.size()
                              ? FParams.AdminPasswordKeys.at(n - 1)
                              : QString::fromLatin1(n == 2 ? Settings::kAdminPassword2 : Settings::kAdminPassword1);
      failures = JoinLines(failures, kSemSenha.arg(FParams.AdminUserName, key));
      continue;
    }
    try {
      db::FbSecurity security(ServiceLogin(aInput, FParams.AdminUserName, password));
      // The result is stored before it is returned, so an action must return a value; that is why
      // those with nothing to report return true. The password is remembered only once the action
      // itself has succeeded, not just the login.
      auto result = aAction(security);
      FAdminPassword = password;
      return result;
    } catch (const platform::Error& e) {
      // A refused action lands here just like a refused login, so the action is run again with the
      // next password. Actions must therefore bear repeating, and the final error may hold one
      // text for each password tried.
      failures = JoinLines(failures, e.message());
    }
  }
  if (candidates.isEmpty())
    failures = kSemSenha.arg(FParams.AdminUserName, FParams.AdminPasswordKeys.isEmpty()
                                                        ? QString::fromLatin1(Settings::kAdminPassword1)
                                                        : FParams.AdminPasswordKeys.first());
  throw platform::Error(failures);
}

// Tests the password by logging in to the security service and asking for the user's own record;
// what display returns is not looked at, only whether something throws. An empty password or a
// name over 31 bytes gives false without asking the server.
bool TFirebirdUserSync::UserLogin(const TFirebirdUserSyncInput& aInput) {
  if (aInput.Password.isEmpty() || aInput.UserName.toUtf8().size() > 31) return false;
  try {
    db::FbSecurity security(ServiceLogin(aInput, aInput.UserName, aInput.Password));
    security.display(aInput.UserName);
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

// Callers take both an empty optional and a record with an empty name as "not found"; a throw
// means that no administrator password got an answer.
std::optional<db::FbServerUser> TFirebirdUserSync::AdminLookup(const TFirebirdUserSyncInput& aInput) {
  CheckUserName(aInput.UserName);
  return AsAdmin(aInput, [&](db::FbSecurity& s) { return s.display(aInput.UserName); });
}

// Fills only the password and the middle name, which serves as the marker of a modification. The
// first and last name are left at their defaults in the record.
void TFirebirdUserSync::Modify(const TFirebirdUserSyncInput& aInput) {
  CheckUserName(aInput.UserName);
  db::FbServerUser user;
  user.userName = aInput.UserName;
  user.password = aInput.Password;
  user.middleName = FParams.MiddleModified.left(FParams.CutLength);
  AsAdmin(aInput, [&](db::FbSecurity& s) {
    s.modify(user);
    return true;
  });
}

// The marker is used as written, while names taken from the input are cleaned and upper-cased. The
// cut comes last and counts characters: with CutLength 32, a cleaned name of 40 keeps its first
// 32.
QString TFirebirdUserSync::NameOf(TFirebirdUserSyncParams::TName aName, const QString& aMarker,
                                  const TFirebirdUserSyncInput& aInput) const {
  using N = TFirebirdUserSyncParams::TName;
  QString text;
  switch (aName) {
    case N::Marker: text = aMarker; break;
    case N::FullNameRemoveAcentos: text = SysUtils::UpperCase(RemoveAcentos(aInput.FullName)); break;
    case N::FullNameNormalizeName: text = SysUtils::UpperCase(NormalizeName(aInput.FullName)); break;
    case N::UserNameRemoveAcentos: text = SysUtils::UpperCase(RemoveAcentos(aInput.UserName)); break;
  }
  return text.left(FParams.CutLength);
}

QString TFirebirdUserSync::FirstNameOf(const TFirebirdUserSyncInput& aInput) const {
  return NameOf(FParams.FirstName, FParams.MiddleNew, aInput);
}

QString TFirebirdUserSync::MiddleNameOf(const TFirebirdUserSyncInput& aInput) const {
  return NameOf(FParams.MiddleName, FParams.MiddleNew, aInput);
}

QString TFirebirdUserSync::LastNameOf() const {
  // "Criado em: " has 11 characters and the date 10, so the 21 together fit the presets' cut of
  // 32.
  return (QStringLiteral("Criado em: ") + SysUtils::FormatDateTime(QStringLiteral("dd/mm/yyyy"), Clock::Today()))
      .left(FParams.CutLength);
}

void TFirebirdUserSync::Add(const TFirebirdUserSyncInput& aInput) {
  CheckUserName(aInput.UserName);
  db::FbServerUser user;
  user.userName = aInput.UserName;
  user.password = aInput.Password;
  user.firstName = FirstNameOf(aInput);
  user.middleName = MiddleNameOf(aInput);
  user.lastName = LastNameOf();
  AsAdmin(aInput, [&](db::FbSecurity& s) {
    s.add(user);
    return true;
  });
}

// Run does not call this; a server user is removed only when a caller asks for it directly.
void TFirebirdUserSync::Remove(const TFirebirdUserSyncInput& aInput) {
  CheckUserName(aInput.UserName);
  AsAdmin(aInput, [&](db::FbSecurity& s) {
    s.remove(aInput.UserName);
    return true;
  });
}

// Uses only the host and port of aInput. The user name is not sent, so it is not checked.
QList<db::FbServerUser> TFirebirdUserSync::List(const TFirebirdUserSyncInput& aInput) {
  return AsAdmin(aInput, [&](db::FbSecurity& s) { return s.list(); });
}

// The length is measured in UTF-8 bytes on the untrimmed name: 16 letters "É" take 32 bytes and
// are refused, although they are only 16 characters. Trimming serves the emptiness test alone.
void TFirebirdUserSync::CheckUserName(const QString& aUserName) {
  if (aUserName.trimmed().isEmpty() || aUserName.toUtf8().size() > 31)
    throw platform::Error(QStringLiteral("Nome de usuário Firebird inválido (vazio ou com mais de 31 bytes): ") +
                          aUserName);
}

// In dialect 3, jo"ao becomes "JO""AO"; doubling the inner quote keeps it from ending the
// identifier early. In lower dialects maria becomes MARIA, while "ana maria" is refused for its
// blank, since a plain identifier cannot carry one.
QString TFirebirdUserSync::GranteeSql(const QString& aUserName, int aDialect) {
  const QString name = SysUtils::UpperCase(aUserName.trimmed());
  if (aDialect >= 3) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
  }
  // Matched after upper-casing, so lower-case input passes. One letter plus up to 30 further
  // characters makes the limit of 31.
  static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,30}$"));
  if (!plain.match(name).hasMatch())
    throw platform::Error(QStringLiteral("Usuário \"%1\" inválido para o dialeto SQL %2: use somente letras, "
                                         "dígitos, \"_\" ou \"$\", começando por letra, com até 31 caracteres.")
                              .arg(aUserName)
                              .arg(aDialect));
  return name;
}

void TFirebirdUserSync::Grant(db::Connection& aConnection, const QString& aUserName) {
  // DDL runs in the database's own dialect (a dialect-3 statement is refused by a dialect-1
  // database), and the grantee is written in that dialect's form.
  int dialect = aConnection.sqlDialect();
  {
    // The connection's own dialect stays in force if this returns no row. The inner block destroys
    // the query before the dialect is switched and the script runs.
    db::Query query(&aConnection);
    query.open(QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE"));
    if (!query.isEmpty()) dialect = query.field(0).asInteger();
  }
  // Without admin option: an application user must not hand the role on.
  const QString sql = QStringLiteral("GRANT %1 TO %2;").arg(FParams.GrantRole, GranteeSql(aUserName, dialect));
  const int previous = aConnection.sqlDialect();
  aConnection.setSqlDialect(dialect);
  // Puts the caller's dialect back on every way out, including the throws below. Being declared
  // before script, it is destroyed after it, so the script keeps the database's dialect for its
  // whole life.
  struct Restore {
    db::Connection& c;
    int d;
    ~Restore() { c.setSqlDialect(d); }
  } restore{aConnection, previous};
  db::ScriptRunner script(&aConnection);
  script.setScript(sql);
  if (!script.validate()) throw platform::Error(QStringLiteral("Script inválido: ") + sql);
  if (!script.execute()) {
    QString text;
    for (const db::ScriptError& e : script.errors()) text = JoinLines(text, e.message);
    throw platform::Error(text);
  }
}

// Adds first and grants second, and nothing is undone: when the grant fails, the new server user
// stays. The return value speaks of the add alone; whether the role was granted is in Concedeu.
bool TFirebirdUserSync::AddAndGrant(const TFirebirdUserSyncInput& aInput, TResultFirebirdUserSync& aResult) {
  using F = TFirebirdUserSyncParams::TFailure;
  bool added = false;
  try {
    Add(aInput);
    added = true;
    aResult.UsuarioAdicionou = true;
  } catch (const platform::Error& e) {
    bool existed = false;
    // Asks the administrator whether the add was refused because the user is already there. If
    // this lookup fails as well, its error is dropped and the text of the add is the one reported.
    if (FParams.AddExistingCounts) {
      try {
        const std::optional<db::FbServerUser> user = AdminLookup(aInput);
        existed = user.has_value() && !user->userName.isEmpty();
      } catch (const platform::Error&) {
      }
    }
    if (existed) {
      added = true;
      aResult.UsuarioAdicionou = true;
    } else {
      if (FParams.AddFailure == F::Raise) throw TFirebirdUserSyncError(TFirebirdUserSyncError::TStep::Adicionar, e.message());
      aResult.Falhas = JoinLines(aResult.Falhas, e.message());
      if (!FParams.GrantWhenAddFailed) return false;
    }
  }
  try {
    db::Connection* grant = aInput.GrantConnection;
    if (!grant && aInput.GrantConnectionOpener) grant = aInput.GrantConnectionOpener();
    // A grant left out for want of a usable connection is not a failure: Falhas gets no text and
    // Concedeu stays false. The opener runs only when no connection was given.
    if (!grant || (FParams.GrantOnlyWhenConnected && !grant->connected())) return added;
    Grant(*grant, aInput.UserName);
    aResult.Concedeu = true;
  } catch (const platform::Error& e) {
    if (FParams.AddFailure == F::Raise) throw TFirebirdUserSyncError(TFirebirdUserSyncError::TStep::Adicionar, e.message());
    aResult.Falhas = JoinLines(aResult.Falhas, e.message());
  }
  return added;
}

TResultFirebirdUserSync TFirebirdUserSync::Run(const TFirebirdUserSyncInput& aInput) {
  using F = TFirebirdUserSyncParams::TFailure;
  TResultFirebirdUserSync result;
  // A password remembered from an earlier run may belong to another host, so each run starts again
  // from the configured list.
  FAdminPassword.reset();

  QString driver = SysUtils::UpperCase(aInput.DriverId);
  // With DriverTrim " fb " passes as "FB"; without it the blanks make the test fail and the run is
  // skipped.
  if (FParams.DriverTrim) driver = driver.trimmed();
  if (FParams.RequireFBDriver && driver != QLatin1String("FB")) {
    result.Skipped = true;
    return result;
  }
  if (FParams.SkipPrivilegedUser && !FParams.PrivilegedUserName.isEmpty() &&
      aInput.UserName.compare(FParams.PrivilegedUserName, FParams.PrivilegedCase) == 0) {
    result.Skipped = true;
    return result;
  }

  try {
    CheckUserName(aInput.UserName);
  } catch (const platform::Error& e) {
    // Even when ignored, a bad name ends the run here with only Falhas set; unlike an ignored
    // lookup failure, it does not lead on to an add.
    if (FParams.LookupFailure == F::Raise) throw TFirebirdUserSyncError(TFirebirdUserSyncError::TStep::Localizar, e.message());
    result.Falhas = e.message();
    return result;
  }

  auto lookup = [&]() -> bool {  // false: every administrator login failed (and was ignored)
    try {
      const std::optional<db::FbServerUser> user = AdminLookup(aInput);
      // Localizou says that the administrator got an answer and UsuarioExiste what the answer was,
      // so a missing user gives true and false.
      result.Localizou = true;
      result.UsuarioExiste = user.has_value() && !user->userName.isEmpty();
      return true;
    } catch (const platform::Error& e) {
      if (FParams.LookupFailure == F::Raise) throw TFirebirdUserSyncError(TFirebirdUserSyncError::TStep::Localizar, e.message());
      result.Falhas = JoinLines(result.Falhas, e.message());
      return false;
    }
  };
  auto modify = [&] {
    try {
      Modify(aInput);
      result.UsuarioModificou = true;
    } catch (const platform::Error& e) {
      if (FParams.ModifyFailure == F::Raise) throw TFirebirdUserSyncError(TFirebirdUserSyncError::TStep::Modificar, e.message());
      result.Falhas = JoinLines(result.Falhas, e.message());
    }
  };

  if (FParams.Order == TFirebirdUserSyncParams::TOrder::UserLoginFirst) {
    // A working login ends the run with no lookup, modify or grant. UsuarioExiste then stays false
    // although the user exists, so callers should read UsuarioConectou first.
    if (UserLogin(aInput)) {
      result.UsuarioConectou = true;
      return result;
    }
    // The returned flag is not needed: after an ignored failure UsuarioExiste is still false, so
    // the user is treated as absent and an add is tried.
    lookup();
    if (result.UsuarioExiste) modify();
    else AddAndGrant(aInput, result);
  } else {
    lookup();
    if (result.UsuarioExiste) {
      // The password is changed only when the user's own login fails. The login is not repeated
      // after the change, so UsuarioConectou stays false even if the modify succeeds.
      result.UsuarioConectou = UserLogin(aInput);
      if (!result.UsuarioConectou) modify();
    } else {
      AddAndGrant(aInput, result);
    }
  }
  return result;
}

// The Quarlink copy cleans names by the same rules as the general procedures' accent removal
// (runs of blanks to one, "&" to "E", separators to a blank, signs dropped, accents plain).
QString TFirebirdUserSync::NormalizeName(const QString& aValue) { return RemoveAcentos(aValue); }
