#pragma once
// One engine for keeping a database user's Firebird server user in step with the password
// stored for it. The copies of this logic in the connection factory, the Quarlink connection,
// the server-user routines and the connection data module differ on purpose (order of the
// attempts, marker names, which name goes into which field, exact or case-free tests, cut
// lengths, which failures are ignored); TFirebirdUserSyncParams selects one copy's behaviour
// and each copy has a preset.
//
// Adding a copy: write a preset beside the others (a static function returning the params),
// as PresetUsuarioFirebirdLogar() and PresetDtmConexao() are. The single operations
// (UserLogin, AdminLookup, Modify, Add, Remove, List, Grant) are public for copies that call
// them one by one.
#include "platform/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/FbServices.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <Qt>
#include <functional>
#include <optional>

struct TFirebirdUserSyncParams {
  enum class TOrder {
    UserLoginFirst,    // the user's own login; on failure the administrator's lookup
    AdminLookupFirst,  // the administrator's lookup; when found the user's own login
  };
  enum class TName {
    Marker,                  // the marker text of the step (MiddleNew)
    FullNameRemoveAcentos,   // full name, accents and signs removed
    FullNameNormalizeName,   // full name cleaned by NormalizeName
    UserNameRemoveAcentos,   // database user name, accents and signs removed
  };
  enum class TFailure { Ignore, Raise };

  TOrder Order = TOrder::UserLoginFirst;

  // Driver test: only a driver id equal (upper-cased, trimmed when DriverTrim) to "FB" syncs.
  bool RequireFBDriver = true;
  bool DriverTrim = true;
  // Skip a user equal to the privileged account name (compared with PrivilegedCase).
  bool SkipPrivilegedUser = false;
  Qt::CaseSensitivity PrivilegedCase = Qt::CaseInsensitive;
  QString PrivilegedUserName;

  // Security service: the host always, the port only when UsePort and > 0.
  bool UsePort = true;
  QString AdminUserName = QStringLiteral("SYSDBA");
  // Administrator passwords from the settings, tried in order until one logs in. An empty one
  // is skipped with a clear error; there is no built-in default.
  QStringList AdminPasswords;
  // Setting keys the passwords come from, in the same order (named by the empty-password
  // error); when absent the first is "sysdba_password1" and the second "sysdba_password2".
  QStringList AdminPasswordKeys;

  // All administrator logins of the lookup failed: Raise (TFirebirdUserSyncError Localizar)
  // or Ignore (the user counts as absent and is added).
  TFailure LookupFailure = TFailure::Raise;

  QString MiddleModified;  // middle name written by the modification
  TFailure ModifyFailure = TFailure::Ignore;

  TName FirstName = TName::FullNameRemoveAcentos;
  TName MiddleName = TName::Marker;
  QString MiddleNew;  // marker of an added user
  int CutLength = 32;  // first, middle and last name are cut to this many characters
  TFailure AddFailure = TFailure::Raise;  // failure of adding or granting
  bool GrantWhenAddFailed = false;        // grant also when the add failed (and was ignored)
  // An add refused while the administrator's lookup then finds the user counts as added (the
  // user already existed) and goes on to the grant.
  bool AddExistingCounts = false;
  bool GrantOnlyWhenConnected = false;    // no grant when GrantConnection is not connected
  QString GrantRole = QStringLiteral("PADRAO");

  // Copies
  static TFirebirdUserSyncParams PresetConexaoQuarnel();  // connection factory
  static TFirebirdUserSyncParams PresetQuarlink();        // Quarlink connection
  // Single server-user routines (TFunctionsUsuarioFirebirdFireDac*): the first and then the
  // second administrator password; every failure raises.
  static TFirebirdUserSyncParams PresetUsuarioFirebird();
  // Their composite TFunctionsUsuarioFirebirdFireDacLogar: lookup first, then the user's own
  // login, else modify; a user the lookup misses is added (an existing one counts) and granted.
  static TFirebirdUserSyncParams PresetUsuarioFirebirdLogar();
  // Connection data module (TdtmConexao): second administrator password only, user login
  // first, ignored lookup and modify failures, raised add and grant failures.
  static TFirebirdUserSyncParams PresetDtmConexao();
};

struct TFirebirdUserSyncInput {
  QString DriverId;
  QString Host;
  int Port = 0;
  QString UserName;
  QString Password;  // clear; never logged nor put into a text
  QString FullName;
  db::Connection* GrantConnection = nullptr;  // connection (as a privileged login) for the grant
  // Used when GrantConnection is null: opens the privileged connection only when a grant is
  // due (its failure is a grant failure).
  std::function<db::Connection*()> GrantConnectionOpener;
};

struct TResultFirebirdUserSync {
  bool Skipped = false;          // driver or user test said nothing to do
  bool UsuarioConectou = false;  // the user's own login succeeded
  bool Localizou = false;        // an administrator login of the lookup succeeded
  bool UsuarioExiste = false;
  bool UsuarioModificou = false;
  bool UsuarioAdicionou = false;
  bool Concedeu = false;         // the role was granted
  QString Falhas;                // texts of the ignored failures, CR LF separated
};

// Raised by Run for the failures the params say to raise; the text is the service's.
class TFirebirdUserSyncError : public platform::Error {
public:
  enum class TStep { Localizar, Modificar, Adicionar };
  TFirebirdUserSyncError(TStep aStep, QString aMessage) : platform::Error(std::move(aMessage)), FStep(aStep) {}
  TStep Step() const { return FStep; }

private:
  TStep FStep;
};

class TFirebirdUserSync {
public:
  explicit TFirebirdUserSync(TFirebirdUserSyncParams aParams);

  // Runs the copy's whole road for one user.
  TResultFirebirdUserSync Run(const TFirebirdUserSyncInput& aInput);

  // Single operations. Each administrator operation logs in with the password that last
  // succeeded, else with AdminPasswords in order; errors are thrown (db::Error or
  // platform::Error with the service's text).
  bool UserLogin(const TFirebirdUserSyncInput& aInput);  // false on any failure
  std::optional<db::FbServerUser> AdminLookup(const TFirebirdUserSyncInput& aInput);
  void Modify(const TFirebirdUserSyncInput& aInput);
  void Add(const TFirebirdUserSyncInput& aInput);
  void Remove(const TFirebirdUserSyncInput& aInput);
  // Adds the user and grants the role (the road of Run for an absent user): sets
  // UsuarioAdicionou, Concedeu and Falhas of aResult; returns whether the user was added (or,
  // with AddExistingCounts, already existed). Failures as AddFailure says.
  bool AddAndGrant(const TFirebirdUserSyncInput& aInput, TResultFirebirdUserSync& aResult);
  QList<db::FbServerUser> List(const TFirebirdUserSyncInput& aInput);
  void Grant(db::Connection& aConnection, const QString& aUserName);

  // Name fields of an added user.
  QString FirstNameOf(const TFirebirdUserSyncInput& aInput) const;
  QString MiddleNameOf(const TFirebirdUserSyncInput& aInput) const;
  QString LastNameOf() const;  // "Criado em: " + today as dd/mm/yyyy

  // Grantee of the GRANT statement: dialect 1 takes a plain identifier (letters, digits, "_"
  // and "$", starting with a letter, at most 31 characters; anything else is refused) and
  // dialect 3 a delimited one (upper-cased, inner double quotes doubled).
  static QString GranteeSql(const QString& aUserName, int aDialect);
  // A user name the server takes: not empty, at most 31 bytes in UTF-8. A longer one is never
  // sent to the server, neither to its security service nor as a login (its user manager
  // does not survive it).
  static void CheckUserName(const QString& aUserName);
  // Person's name cleaned for the server's user record (the Quarlink rule).
  static QString NormalizeName(const QString& aValue);

  const TFirebirdUserSyncParams& Params() const { return FParams; }

private:
  db::FbServiceLogin ServiceLogin(const TFirebirdUserSyncInput& aInput, const QString& aUser,
                                  const QString& aPassword) const;
  template <typename F>
  auto AsAdmin(const TFirebirdUserSyncInput& aInput, F&& aAction);
  QString NameOf(TFirebirdUserSyncParams::TName aName, const QString& aMarker,
                 const TFirebirdUserSyncInput& aInput) const;

  TFirebirdUserSyncParams FParams;
  std::optional<QString> FAdminPassword;  // the one that last logged in
};
