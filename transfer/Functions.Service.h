#pragma once
// The console's thin layer over the machine's service manager and over elevated command runs.
// Not bound to a database user; keeps nothing between calls but the last error text.
//
// The manager is chosen by settings:
//   service_manager       "systemd" or "folder"; default systemd when it runs the machine,
//                         else folder
//   service_folder        folder of the folder manager; default <program folder>/ServiceManager
//   service_stop_wait_ms  how long a stop waits for the service's process (folder manager);
//                         default 10000
//   service_unit_folder   where installed systemd units are written; default
//                         /usr/local/lib/systemd/system
#include "platform/Services.h"
#include "platform/db/MemTable.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class iFunctionsService {
public:
  virtual ~iFunctionsService() = default;
  // Runs the service executable with "/install" or "/uninstall" and waits; -1 when it cannot
  // be started.
  virtual int InstallUninstall(bool aInstall, const QString& aExecutavel) = 0;
  // Clears aLista and fills it with the executable file names of the running processes, sorted.
  virtual bool ListarProcessos(QStringList& aLista) = 0;
  // Fills aTable (may be null) with the services of the machine; false when the manager
  // cannot be reached (the table is then left as it was).
  virtual bool ListarServicos(const QString& aMachine, quint32 aServiceType, quint32 aServiceState,
                              const std::shared_ptr<db::MemTable>& aTable, bool aPastaCorrente,
                              const QString& aNomesContem, const QString& aNomesIguais) = 0;
  virtual int GetPid(const QString& aServiceName) = 0;
  virtual int GetStatus(const QString& aMachine, const QString& aServiceName) = 0;
  virtual QString GetStatusStr(const QString& aMachine, const QString& aServiceName) = 0;
  // "net start|stop <name>", waited for; its exit code, -1 when it cannot be started.
  virtual int StartStop(bool aStart, const QString& aServiceName) = 0;
  virtual bool IniciarServico(const QString& aMachine, const QString& aServiceName) = 0;
  // "sc config <name> start=auto" (1), "start=disabled" (2), "start=demand" (3); -1 otherwise.
  virtual int TipoInicializacao(const QString& aServiceName, int aTipo) = 0;
};

class TFunctionsService final : public iFunctionsService {
public:
  static std::shared_ptr<iFunctionsService> New();
  TFunctionsService() = default;

  int InstallUninstall(bool aInstall, const QString& aExecutavel) override;
  bool ListarProcessos(QStringList& aLista) override;
  bool ListarServicos(const QString& aMachine, quint32 aServiceType, quint32 aServiceState,
                      const std::shared_ptr<db::MemTable>& aTable, bool aPastaCorrente, const QString& aNomesContem,
                      const QString& aNomesIguais) override;
  int GetPid(const QString& aServiceName) override;
  int GetStatus(const QString& aMachine, const QString& aServiceName) override;
  QString GetStatusStr(const QString& aMachine, const QString& aServiceName) override;
  int StartStop(bool aStart, const QString& aServiceName) override;
  bool IniciarServico(const QString& aMachine, const QString& aServiceName) override;
  int TipoInicializacao(const QString& aServiceName, int aTipo) override;

  const QString& Msg() const { return FMsg; }

  // --- shared with the service routines and the services tab --------------------------------

  // The manager the settings choose (see the top of this file).
  static std::shared_ptr<platform::ServiceManager> ServiceManager();
  // True for this computer: an empty name, ".", "localhost" or the host's own name.
  static bool MaquinaLocal(const QString& aMachine);
  // Starts the command elevated (argument list) and waits: sleep aIntervaloMs, call
  // aProcessarMensagens when set, read the exit code; again while it is 259 and the
  // application is not closing. With aMaxLeituras > 0, a command still running after that
  // many reads gives 258. -1 when the command cannot be started.
  static int AguardarComando(const QString& aPrograma, const QStringList& aParametros, int aIntervaloMs,
                             const std::function<void()>& aProcessarMensagens = {}, int aMaxLeituras = 0);
  // "SERVICE_STOPPED" .. "SERVICE_PAUSED" for 1 to 7; empty otherwise.
  static QString NomeStatus(int aStatus);
  // Executable of a configured command line: up to and including its first ".exe", trimmed,
  // double quotes removed. Executables here need no ".exe": a command line without one gives
  // aExecutavel (the manager's path of the executable) when known, else its first three
  // characters.
  static QString ExecutavelDaLinhaComando(const QString& aLinhaComando, const QString& aExecutavel);
  // The executable lies in the folder of the running program (compared without regard to
  // case, links resolved).
  static bool NaPastaDoPrograma(const QString& aExecutavel);

private:
  QString FMsg;
};
