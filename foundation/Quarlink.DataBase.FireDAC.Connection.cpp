/*
 * Opens a database connection in one of three ways and hands it out already connected. Connect
 * reads its parameters from the settings section named after the connection kind, while
 * ConnectDriver takes them from its arguments. ConnectUser runs Connect twice: the first login
 * serves to read the user's row and update the server user, the second applies that user's own
 * name and password. FUserConnected and FPassword carry the state between these passes, so the
 * order of the steps in ConnectUser matters.
 */
#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"

#include "foundation/Firebird.Usuario.Sync.h"
#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "foundation/Quarlink.DataBase.Passwords.h"
#include "foundation/Scrambler.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/db/Query.h"

std::shared_ptr<iQuarlink> TQuarlinkFireDACConnection::New(TTypeConnection aTpConnection) {
  auto self = std::make_shared<TQuarlinkFireDACConnection>(aTpConnection);
  self->Connect();
  return self;
}

std::shared_ptr<iQuarlink> TQuarlinkFireDACConnection::New(TTypeDriver aTpDriver, const QString& aUser,
                                                           const QString& aPass, const QString& aDatabase,
                                                           const QString& aServer, const QString& aPort) {
  // ConnectDriver does not read the connection kind; Kelvar only satisfies the constructor.
  auto self = std::make_shared<TQuarlinkFireDACConnection>(TTypeConnection::Kelvar);
  self->ConnectDriver(aTpDriver, aUser, aPass, aDatabase, aServer, aPort);
  return self;
}

std::shared_ptr<iQuarlink> TQuarlinkFireDACConnection::New(TTypeConnection aTpConnection,
                                                           const QString& aUserConnected) {
  auto self = std::make_shared<TQuarlinkFireDACConnection>(aTpConnection);
  self->ConnectUser(aUserConnected);
  return self;
}

TQuarlinkFireDACConnection::TQuarlinkFireDACConnection(TTypeConnection aTpConnection)
    : FTpConnection(aTpConnection) {}

TQuarlinkFireDACConnection::~TQuarlinkFireDACConnection() = default;

// Dereferences FConnection, which exists once Connect or ConnectDriver has run; an object built
// directly with the constructor has none yet.
db::Connection& TQuarlinkFireDACConnection::Connection() { return *FConnection; }

// Needs an existing FConnection and must run before connect(), because the work is attached as its
// beforeConnect hook. FCrypto is a member, so the crypto object lives on after this method.
void TQuarlinkFireDACConnection::InstallCrypto() {
  FCrypto = TQuarlinkCrypto::New();
  FCrypto->Execute();
  FConnection->beforeConnect = FCrypto->BeforeConnect();
}

void TQuarlinkFireDACConnection::Connect() {
  const QString section = TypeConnectionName(FTpConnection);
  // Open only while the connection is set up; its existence is not tested.
  const IniFile ini(Paths::Resolve(Paths::Combine(Paths::ProgramDir(), "Formatador.ini")));
  auto key = [&](const char* aKey) { return ini.ReadString(section, QLatin1String(aKey)); };

  // A second Connect reuses the same platform object, so references handed out earlier stay valid.
  // That is why the old session is closed and its parameters are cleared before new ones are
  // added.
  if (!FConnection) FConnection = std::make_unique<db::Connection>();
  const bool mainOrGed = FTpConnection == TTypeConnection::Kelvar || FTpConnection == TTypeConnection::Ged;
  if (mainOrGed) InstallCrypto();

  db::Connection& c = *FConnection;
  c.disconnect();
  c.clearParams();
  c.setMacroExpand(false);
  c.setEscapeExpand(false);

  const QString driverId = key("DriverID");
  c.setDriverId(driverId);
  // Joins name and value into one entry: a Server key holding "db1" becomes "Server=db1". A
  // missing key still adds an entry with whatever ReadString returns for it.
  auto add = [&](const char* aName, const QString& aValue) { c.addParam(QLatin1String(aName) + u'=' + aValue); };
  if (driverId == QLatin1String("MySql")) {
    add("OSAuthent", key("OSAuthent"));
    add("Server", key("Server"));
    add("Port", key("Port"));
    add("PassWord", key("Password"));
    add("User_Name", key("user_name"));
  } else if (driverId == QLatin1String("ODBC")) {
    add("DataSource", key("Server"));
  } else {
    add("OSAuthent", key("OSAuthent"));
    add("Server", key("Server"));
    add("Port", key("Port"));
    add("RoleName", key("RoleName"));
    c.addParam(QStringLiteral("LoginTimeout=3600000"));
    add("CharacterSet", key("CharacterSet"));
    add("SQLDialect", key("SQLDialect"));
    add("ExtendedMetadata", key("ExtendedMetadata"));
  }
  c.setDatabase(key("Database"));

  // Three sources of credentials. Kinds other than Kelvar and Ged get theirs from getParams, even
  // when FUserConnected is set. For the two main kinds a non-empty FUserConnected selects that
  // user with FPassword, and an empty one selects the privileged account.
  if (!mainOrGed) {
    TQuarlinkPasswords::New()->getParams(section, c);
  } else if (!FUserConnected.isEmpty()) {
    c.setUserName(FUserConnected);
    c.setPassword(FPassword);
  } else {
    c.setUserName(Settings::PrivilegedUser());
    c.setPassword(Settings::PrivilegedPassword());
  }
  c.connect();
}

void TQuarlinkFireDACConnection::ConnectDriver(TTypeDriver aTpDriver, const QString& aUser, const QString& aPass,
                                               const QString& aDatabase, const QString& aServer,
                                               const QString& aPort) {
  FConnection = std::make_unique<db::Connection>();
  db::Connection& c = *FConnection;
  c.disconnect();
  c.clearParams();
  const QString driver = TypeDriverName(aTpDriver);
  // The hook is installed only for the FB driver and has to be in place before connect() below.
  if (aTpDriver == TTypeDriver::FB) InstallCrypto();
  c.setDriverId(driver);
  if (aTpDriver == TTypeDriver::ODBC) {
    c.addParam(QStringLiteral("DataSource=") + aServer);
  } else {
    c.addParam(QStringLiteral("Server=") + aServer);
    c.addParam(QStringLiteral("Port=") + aPort);
  }
  c.setDatabase(aDatabase);
  c.setUserName(aUser);
  c.setPassword(aPass);
  c.connect();
}

void TQuarlinkFireDACConnection::ConnectUser(const QString& aUserConnected) {
  // An empty name makes the first Connect of a main kind use the privileged account, which the
  // lookup and the synchronisation then work with. The name is set only afterwards, so that the
  // second Connect logs in as the user.
  FUserConnected.clear();
  Connect();
  FUserConnected = aUserConnected;
  LoadUser();
  // LoadUser leaves the password as stored in the table. It is converted here, before the
  // synchronisation and the final login, since both use FPassword.
  FPassword = Scrambler::Crypt(QStringLiteral("D"), FPassword, Scrambler::kQuarlink);
  SyncFirebirdUser();
  TFirebirdUserSync::CheckUserName(FUserConnected);
  try {
    Connect();
  } catch (const platform::Error& e) {
    // Without recorded failures the original exception passes on unchanged. If the login succeeds,
    // the text in FSyncFailures is not reported here.
    if (FSyncFailures.isEmpty()) throw;
    // The server user could not be brought up to date: say so beside the rejected login.
    throw platform::Error(e.message() + SysUtils::CRLF + QStringLiteral("Falha ao atualizar o Usuário Firebird:") +
                          SysUtils::CRLF + FSyncFailures);
  }
}

// Reads the user's row over the connection that is already open, in a local transaction that ends
// with a rollback because nothing is written.
void TQuarlinkFireDACConnection::LoadUser() {
  db::Transaction transaction(FConnection.get());
  transaction.start();
  db::Query query(FConnection.get(), &transaction);
  query.setSql(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE USER_BANCO = :USERNAME"));
  query.paramByName(QStringLiteral("USERNAME")).setAsString(FUserConnected);
  query.open();
  // An unknown user yields an empty password instead of an error, and the flow continues with it.
  FPassword = query.isEmpty() ? QString() : query.field(0).asString();
  query.close();

  query.setSql(QStringLiteral("SELECT SENHA, NOME FROM USUARIOS WHERE USER_BANCO = :USER_BANCO"));
  query.paramByName(QStringLiteral("USER_BANCO")).setAsString(FUserConnected);
  query.open();
  FmtbUsuario = std::make_unique<db::MemTable>();
  // The rows are copied into memory so that SyncFirebirdUser can still read NOME after the query
  // is closed and the transaction has ended.
  FmtbUsuario->copyDataSet(query);
  query.close();
  transaction.rollback();
}

void TQuarlinkFireDACConnection::SyncFirebirdUser() {
  TFirebirdUserSyncInput input;
  input.DriverId = FConnection->driverId();
  input.Host = FConnection->param(QStringLiteral("Server"));
  // A missing or non-numeric port becomes 0 and raises no error.
  input.Port = SysUtils::StrToIntDef(FConnection->param(QStringLiteral("Port")), 0);
  input.UserName = FUserConnected;
  input.Password = FPassword;
  // With no row found, FullName keeps its default and the synchronisation still runs.
  if (FmtbUsuario && FmtbUsuario->active() && !FmtbUsuario->isEmpty())
    input.FullName = FmtbUsuario->fieldByName(QStringLiteral("NOME")).asString();
  // This is the session of the first Connect, still open at this point; the second Connect closes
  // it.
  input.GrantConnection = FConnection.get();
  TFirebirdUserSync sync(TFirebirdUserSyncParams::PresetQuarlink());
  FSyncFailures = sync.Run(input).Falhas;
}
