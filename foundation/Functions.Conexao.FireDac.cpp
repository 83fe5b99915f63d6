/*
 * Connects a database connection with one fixed login and the settings of one section of
 * formatador.ini. The setters store the login, section and file path and return the object so that
 * calls can be chained; nothing is read or opened until Executar runs. Both Executar overloads
 * make sure a connection object exists and hand it to Run, which reads the section, resets the
 * connection, fills in its parameters and connects. Settings are read anew on every run, so an
 * edited file takes effect at the next call.
 */
#include "foundation/Functions.Conexao.FireDac.h"

#include "foundation/Functions.Model.Formatador.Ini.h"
#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/Settings.h"

namespace {
const QString kClassName = QStringLiteral("TFunctionsConexaoFireDac");
const TErrorForm kForm{QStringLiteral("."), SysUtils::CRLF, false};
}  // namespace

std::shared_ptr<iFunctionsConexaoFireDac> TFunctionsConexaoFireDac::New(const QString& /*aUser*/) {
  return std::make_shared<TFunctionsConexaoFireDac>();
}

// A new object can connect without any setter call: the login comes from the privileged account,
// the file from the program folder and the section from the field's default.
TFunctionsConexaoFireDac::TFunctionsConexaoFireDac()
    : FUserName(Settings::PrivilegedUser()),
      FPassword(Settings::PrivilegedPassword()),
      FLocalFormatadorIni(Paths::Resolve(Paths::Combine(Paths::ProgramDir(), "formatador.ini"))) {}

iFunctionsConexaoFireDac& TFunctionsConexaoFireDac::setUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

iFunctionsConexaoFireDac& TFunctionsConexaoFireDac::setPassword(const QString& aValue) {
  FPassword = aValue;
  return *this;
}

iFunctionsConexaoFireDac& TFunctionsConexaoFireDac::setSecao(const QString& aValue) {
  FSecao = aValue;
  return *this;
}

iFunctionsConexaoFireDac& TFunctionsConexaoFireDac::setSecaoKelvar() { return setSecao(QStringLiteral("Kelvar")); }

iFunctionsConexaoFireDac& TFunctionsConexaoFireDac::setSecaoGED() { return setSecao(QStringLiteral("GED")); }

// Returns the concrete class, not the interface. New hands out the interface, so this call needs
// an object held by its own type.
TFunctionsConexaoFireDac& TFunctionsConexaoFireDac::setLocalFormatadorIni(const QString& aValue) {
  FLocalFormatadorIni = aValue;
  return *this;
}

QString TFunctionsConexaoFireDac::Executar(std::shared_ptr<db::Connection>& aConnection) {
  return RunGuarded(kClassName, QStringLiteral("Executar"), [&] {
    // The new object is stored in the caller's pointer before connecting, so it stays there even
    // if the connect fails. An existing object is reused.
    if (!aConnection) aConnection = std::make_shared<db::Connection>();
    Run(*aConnection);
    return QString();
  }, nullptr, kForm);
}

QString TFunctionsConexaoFireDac::Executar(std::unique_ptr<db::Connection>& aConnection) {
  return RunGuarded(kClassName, QStringLiteral("Executar"), [&] {
    if (!aConnection) aConnection = std::make_unique<db::Connection>();
    Run(*aConnection);
    return QString();
  }, nullptr, kForm);
}

void TFunctionsConexaoFireDac::Run(db::Connection& aConnection) {
  // A missing file reads as empty values; the connect then fails with the driver's text.
  const IniFile ini(FLocalFormatadorIni);
  TFunctionsModelFormatadorIni m;
  LerSecaoFormatadorIni(ini, FSecao, m);
  const QString driverId = m.Driver();
  const QString protocol = m.Protocolo();
  const QString server = m.Servidor();
  const QString database = m.Database();
  const QString role = m.RoleName();
  const QString charset = m.CharacterSet();
  const QString dialect = m.SQLDialect();
  const QString extended = m.ExtendedMetaData();
  const QString name = m.Nome();
  const QString porta = m.Porta();

  // The old session is closed and its parameters dropped first, so nothing from an earlier section
  // mixes with the new values.
  aConnection.disconnect();
  aConnection.clearParams();
  auto add = [&](const char* aKey, const QString& aValue) {
    // An empty setting adds no entry at all: a Porta of 3050 gives "Port=3050", while an empty one
    // gives no "Port=" line.
    if (!aValue.isEmpty()) aConnection.addParam(QLatin1String(aKey) + u'=' + aValue);
  };
  add("RoleName", role);
  add("Server", server);
  add("CharacterSet", charset);
  add("SQLDialect", dialect);
  add("Protocol", protocol);
  add("ExtendedMetadata", extended);
  add("ConnectionName", name);
  add("Port", porta);
  aConnection.setDriverId(driverId);
  aConnection.setDatabase(database);
  aConnection.setUserName(FUserName);
  aConnection.setPassword(FPassword);
  aConnection.connect();
}
