/*
 * Lists, queries, starts and configures the services of this machine, and lists its processes.
 * ServiceManager picks the back end from the settings, and listing, status queries and
 * IniciarServico talk to it directly. InstallUninstall, StartStop and TipoInicializacao instead
 * run an elevated command through AguardarComando, which polls for its exit code. Where a machine
 * name is accepted, only the local one is served. ListarServicos joins status and configuration
 * into a table, with helpers here deriving the texts, the filter result and the executable's
 * folder.
 */
#include "transfer/Functions.Service.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>

namespace {

const QString kClassName = QStringLiteral("TFunctionsService");

constexpr quint32 kServiceWin32OwnProcess = 0x10;
constexpr quint32 kServiceActive = 1;
constexpr quint32 kServiceInactive = 2;
constexpr int kWaitTimeout = 258;

QString tipoStr1(int aTipo) {
  switch (aTipo) {
    case 0: return QStringLiteral("SERVICE_BOOT_START");
    case 1: return QStringLiteral("SERVICE_SYSTEM_START");
    case 2: return QStringLiteral("SERVICE_AUTO_START");
    case 3: return QStringLiteral("SERVICE_DEMAND_START");
    case 4: return QStringLiteral("SERVICE_DISABLED");
    default: return {};
  }
}

QString tipoStr2(int aTipo) {
  switch (aTipo) {
    case 0: return QStringLiteral("Inicio da Inicialização do Serviço");
    case 1: return QStringLiteral("Início do Sistema de Serviço");
    case 2: return QStringLiteral("Automático");
    case 3: return QStringLiteral("Manual");
    case 4: return QStringLiteral("Desativado");
    default: return {};
  }
}

// Brings different spellings of a folder to one form for comparison, with links resolved. Qt's
// canonicalFilePath is empty for a path that does not exist, so the cleaned absolute path stands
// in then.
QString canonicalFolder(const QString& aFolder) {
  const QString clean = QDir::cleanPath(QFileInfo(aFolder).absoluteFilePath());
  const QString c = QFileInfo(clean).canonicalFilePath();
  return c.isEmpty() ? clean : c;
}

// Gives the table a fresh set of fields, so a caller's table can be filled again. An open table is
// emptied and closed before its field definitions change, and the ID index is set once the data
// set exists.
void definirTabela(db::MemTable& aTable) {
  if (aTable.active()) {
    aTable.emptyDataSet();
    aTable.close();
  }
  auto& defs = aTable.fieldDefs();
  defs.clear();
  defs.append(db::FieldDef{QStringLiteral("ID"), db::FieldType::Integer});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_NAME"), db::FieldType::String, 100});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_DISPLAY_NAME"), db::FieldType::String, 100});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_STATUS"), db::FieldType::Integer});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_STATUS_STR"), db::FieldType::String, 100});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_START_TYPE"), db::FieldType::Integer});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_START_TYPE_STR1"), db::FieldType::String, 100});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_START_TYPE_STR2"), db::FieldType::String, 100});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_LOCAL_INSTALL"), db::FieldType::String, 500});
  defs.append(db::FieldDef{QStringLiteral("SERVICE_LOCAL"), db::FieldType::String, 500});
  aTable.createDataSet();
  aTable.setIndexFieldNames(QStringLiteral("ID"));
}

// Name filter of the list: any part contained (case-free; an empty part matches nothing);
// exact names, when given, decide alone.
bool passaFiltro(const QString& aNome, const QString& aContem, const QString& aIguais) {
  bool passa = true;
  if (!aContem.isEmpty()) {
    // A filter such as ";" is not empty but has no usable part, so it lets nothing through.
    passa = false;
    for (const QString& parte : aContem.split(QLatin1Char(';')))
      if (!parte.isEmpty() && aNome.toUpper().contains(parte.toUpper())) passa = true;
  }
  // Starts again from false, so a hit in aContem does not help: with aContem "ftp" and aIguais
  // "Log", the name "FtpSvc" fails.
  if (!aIguais.isEmpty()) {
    passa = false;
    for (const QString& nome : aIguais.split(QLatin1Char(';')))
      if (!nome.isEmpty() && nome.compare(aNome, Qt::CaseInsensitive) == 0) passa = true;
  }
  return passa;
}

// Lets pending events run while InstallUninstall waits; does nothing when no application object
// exists.
void processarMensagens() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

std::shared_ptr<iFunctionsService> TFunctionsService::New() { return std::make_shared<TFunctionsService>(); }

// Builds a new manager on each call. An empty service_manager setting chooses systemd when it is
// running and the folder kind otherwise; a text other than "systemd" also means the folder kind.
std::shared_ptr<platform::ServiceManager> TFunctionsService::ServiceManager() {
  QString kind = Settings::Get(QStringLiteral("service_manager")).trimmed().toLower();
  if (kind.isEmpty())
    kind = platform::SystemdServiceManager::Running() ? QStringLiteral("systemd") : QStringLiteral("folder");
  if (kind == QLatin1String("systemd")) {
    const QString units = Settings::Get(QStringLiteral("service_unit_folder")).trimmed();
    return units.isEmpty() ? std::make_shared<platform::SystemdServiceManager>()
                           : std::make_shared<platform::SystemdServiceManager>(units);
  }
  QString folder = Settings::Get(QStringLiteral("service_folder")).trimmed();
  if (folder.isEmpty()) folder = Paths::Combine(Paths::ProgramDir(), QStringLiteral("ServiceManager"));
  bool ok = false;
  // Blank or non-numeric text and negative numbers fall back to 10000; 0 is accepted as given.
  const int wait = Settings::Get(QStringLiteral("service_stop_wait_ms")).trimmed().toInt(&ok);
  return std::make_shared<platform::FolderServiceManager>(Paths::Resolve(folder), ok && wait >= 0 ? wait : 10000);
}

// Strips leading backslashes, so \\PC1 is compared as PC1 with the local host name, ignoring case.
bool TFunctionsService::MaquinaLocal(const QString& aMachine) {
  QString m = aMachine.trimmed();
  while (m.startsWith(QLatin1Char('\\'))) m.remove(0, 1);
  return m.isEmpty() || m == QLatin1String(".") || m.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
         m.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

// Starts the program and polls it: sleep, serve messages, read the exit code. The sleep comes
// first, so even an instant command takes one interval. Returns -1 when the start fails and
// kWaitTimeout once aMaxLeituras reads found it still running: with 20 ms and 3 reads, after about
// 60 ms. Zero or less sets no limit. When the application is closing the wait ends early, and
// kStillActive can come back.
int TFunctionsService::AguardarComando(const QString& aPrograma, const QStringList& aParametros, int aIntervaloMs,
                                       const std::function<void()>& aProcessarMensagens, int aMaxLeituras) {
  const auto process = platform::StartElevated(ServiceManager(), aPrograma, aParametros);
  if (!process) return -1;
  int code = platform::kStillActive;
  int leituras = 0;
  for (;;) {
    Clock::Sleep(aIntervaloMs);
    if (aProcessarMensagens) aProcessarMensagens();
    code = process->ExitCode();
    if (code != platform::kStillActive || QCoreApplication::closingDown()) break;
    if (aMaxLeituras > 0 && ++leituras >= aMaxLeituras) return kWaitTimeout;
  }
  return code;
}

QString TFunctionsService::NomeStatus(int aStatus) {
  switch (aStatus) {
    case 1: return QStringLiteral("SERVICE_STOPPED");
    case 2: return QStringLiteral("SERVICE_START_PENDING");
    case 3: return QStringLiteral("SERVICE_STOP_PENDING");
    case 4: return QStringLiteral("SERVICE_RUNNING");
    case 5: return QStringLiteral("SERVICE_CONTINUE_PENDING");
    case 6: return QStringLiteral("SERVICE_PAUSE_PENDING");
    case 7: return QStringLiteral("SERVICE_PAUSED");
    default: return {};
  }
}

// Cuts after the first ".exe", so arguments fall away: "C:\App\svc.exe" -k yields C:\App\svc.exe,
// with the quotes removed. Only a line without that ending falls back on aExecutavel.
QString TFunctionsService::ExecutavelDaLinhaComando(const QString& aLinhaComando, const QString& aExecutavel) {
  QString local;
  const qsizetype exe = aLinhaComando.indexOf(QLatin1String(".exe"), 0, Qt::CaseInsensitive);
  if (exe >= 0)
    local = aLinhaComando.left(exe + 4);
  else if (!aExecutavel.isEmpty())
    local = aExecutavel;
  else
    local = aLinhaComando.left(3);
  return SysUtils::Trim(local).remove(QLatin1Char('"'));
}

bool TFunctionsService::NaPastaDoPrograma(const QString& aExecutavel) {
  if (aExecutavel.trimmed().isEmpty()) return false;
  // Backslashes become slashes first, since Qt splits off folders only at "/" outside Windows.
  const QString pasta = QFileInfo(QString(aExecutavel).replace(QLatin1Char('\\'), QLatin1Char('/'))).absolutePath();
  return canonicalFolder(pasta).compare(canonicalFolder(Paths::ProgramDir()), Qt::CaseInsensitive) == 0;
}

// Runs the given executable itself with /install or /uninstall and passes on the result of
// AguardarComando, so -1 means it could not be started.
int TFunctionsService::InstallUninstall(bool aInstall, const QString& aExecutavel) {
  return RunGuarded(
      kClassName, QStringLiteral("InstallUninstall"),
      [&] {
        const QString exe = Paths::Resolve(SysUtils::Trim(aExecutavel).replace(QLatin1Char('\\'), QLatin1Char('/')));
        return AguardarComando(exe, {aInstall ? QStringLiteral("/install") : QStringLiteral("/uninstall")}, 20,
                               processarMensagens);
      },
      &FMsg);
}

bool TFunctionsService::ListarProcessos(QStringList& aLista) {
  return RunGuarded(
      kClassName, QStringLiteral("ListarProcessos"),
      [&] {
        aLista.clear();
        for (const platform::ProcessInfo& p : platform::ListProcesses()) aLista.append(p.imageName);
        aLista.sort(Qt::CaseInsensitive);
        return true;
      },
      &FMsg);
}

// A foreign machine or a failed listing returns false with aTable untouched; after that point the
// result is true, even with no rows. aTable may be null, in which case no rows are written. ID
// numbers only the rows that pass the filters, from 1 without gaps.
bool TFunctionsService::ListarServicos(const QString& aMachine, quint32 aServiceType, quint32 aServiceState,
                                       const std::shared_ptr<db::MemTable>& aTable, bool aPastaCorrente,
                                       const QString& aNomesContem, const QString& aNomesIguais) {
  if (!MaquinaLocal(aMachine)) return false;
  const auto manager = ServiceManager();
  const auto services = manager->List();
  if (!services) return false;
  if (aTable) definirTabela(*aTable);
  // Every service of the managers runs in a process of its own.
  const bool tipo = (aServiceType & kServiceWin32OwnProcess) != 0;
  int id = 0;
  for (const platform::ServiceStatus& s : *services) {
    // A type mask without the own-process bit matches no service here, so the table gets its
    // fields but stays empty.
    if (!tipo) break;
    const bool parado = s.state == platform::kServiceStopped;
    // Every state but stopped counts as active, pending ones included; a mask of 3 takes both
    // groups.
    if (parado ? !(aServiceState & kServiceInactive) : !(aServiceState & kServiceActive)) continue;
    if (!passaFiltro(s.name, aNomesContem, aNomesIguais)) continue;
    int tipoInicio = platform::kStartUnknown;
    QString linha, executavel;
    if (const auto config = manager->Config(s.name)) {
      tipoInicio = config->startType;
      linha = config->commandLine;
      executavel = config->executable;
    }
    const QString local = ExecutavelDaLinhaComando(linha, executavel);
    // With no configuration local is empty, NaPastaDoPrograma gives false, and the service drops
    // out of the current-folder list.
    if (aPastaCorrente && !NaPastaDoPrograma(local)) continue;
    if (!aTable) continue;
    aTable->append();
    aTable->fieldByName(QStringLiteral("ID")).setAsInteger(++id);
    aTable->fieldByName(QStringLiteral("SERVICE_NAME")).setAsString(s.name);
    aTable->fieldByName(QStringLiteral("SERVICE_DISPLAY_NAME")).setAsString(s.displayName);
    aTable->fieldByName(QStringLiteral("SERVICE_STATUS")).setAsInteger(s.state);
    aTable->fieldByName(QStringLiteral("SERVICE_STATUS_STR"))
        .setAsString(QString::number(s.state) + QLatin1Char('-') + NomeStatus(s.state));
    aTable->fieldByName(QStringLiteral("SERVICE_START_TYPE")).setAsInteger(tipoInicio);
    aTable->fieldByName(QStringLiteral("SERVICE_START_TYPE_STR1")).setAsString(tipoStr1(tipoInicio));
    aTable->fieldByName(QStringLiteral("SERVICE_START_TYPE_STR2")).setAsString(tipoStr2(tipoInicio));
    aTable->fieldByName(QStringLiteral("SERVICE_LOCAL_INSTALL")).setAsString(linha);
    aTable->fieldByName(QStringLiteral("SERVICE_LOCAL")).setAsString(local);
    aTable->post();
  }
  return true;
}

int TFunctionsService::GetPid(const QString& aServiceName) {
  return RunGuarded(
      kClassName, QStringLiteral("GetPid"),
      [&] {
        const auto s = ServiceManager()->Status(aServiceName);
        return s ? int(s->pid) : 0;
      },
      &FMsg);
}

int TFunctionsService::GetStatus(const QString& aMachine, const QString& aServiceName) {
  return RunGuarded(
      kClassName, QStringLiteral("GetStatus"),
      [&] {
        // 0 stands for a foreign machine as well as a service without a status, and NomeStatus has
        // no name for it.
        if (!MaquinaLocal(aMachine)) return 0;
        const auto s = ServiceManager()->Status(aServiceName);
        return s ? s->state : 0;
      },
      &FMsg);
}

QString TFunctionsService::GetStatusStr(const QString& aMachine, const QString& aServiceName) {
  return RunGuarded(
      kClassName, QStringLiteral("GetStatusStr"),
      [&] {
        const int status = GetStatus(aMachine, aServiceName);
        const QString nome = NomeStatus(status);
        // 4 becomes "4 = SERVICE_RUNNING"; a status without a name, such as the 0 of GetStatus,
        // becomes an empty text.
        return nome.isEmpty() ? QString() : QString::number(status) + QStringLiteral(" = ") + nome;
      },
      &FMsg);
}

// The result is that of the net command, not the service's state; IniciarServico is the method
// that confirms the service runs.
int TFunctionsService::StartStop(bool aStart, const QString& aServiceName) {
  return RunGuarded(
      kClassName, QStringLiteral("StartStop"),
      [&] {
        return AguardarComando(QStringLiteral("net"),
                               {aStart ? QStringLiteral("start") : QStringLiteral("stop"), aServiceName}, 20);
      },
      &FMsg);
}

bool TFunctionsService::IniciarServico(const QString& aMachine, const QString& aServiceName) {
  if (!MaquinaLocal(aMachine)) return false;
  const auto manager = ServiceManager();
  if (!manager->Status(aServiceName)) return false;
  if (manager->Start(aServiceName) != platform::ServiceResult::Ok) return false;
  auto status = manager->Status(aServiceName);
  // A service that stays pending is waited for up to about a minute.
  for (int i = 0; status && status->state == platform::kServiceStartPending && i < 600; ++i) {
    Clock::Sleep(100);
    status = manager->Status(aServiceName);
  }
  // A service still pending after the wait, stopped again or without a status gives false.
  return status && status->state == platform::kServiceRunning;
}

// aTipo has its own codes, unlike SERVICE_START_TYPE: 2 is disabled here but automatic there.
// Another value returns -1 without running a command, the same result as a command that cannot be
// started.
int TFunctionsService::TipoInicializacao(const QString& aServiceName, int aTipo) {
  return RunGuarded(
      kClassName, QStringLiteral("TipoInicializacao"),
      [&] {
        QString start;
        switch (aTipo) {
          case 1: start = QStringLiteral("start=auto"); break;
          case 2: start = QStringLiteral("start=disabled"); break;
          case 3: start = QStringLiteral("start=demand"); break;
          default: return -1;
        }
        return AguardarComando(QStringLiteral("sc"), {QStringLiteral("config"), aServiceName, start}, 20);
      },
      &FMsg);
}
