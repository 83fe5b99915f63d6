/*
 * Starts or stops Windows services chosen by the beginning of their names. Start and Stop set
 * FStart and share one cycle: Localizar scans the services and fills FListaServicos with the
 * matches not yet in the wanted state, and Tentativa runs the net command on each and scans again.
 * The cycle ends when that list is empty or after five attempts. Stop also collects process ids
 * during the scan and uses taskkill on those still listed at the end.
 */
#include "transfer/Ostrilo.ServiceStartStop.h"

#include "foundation/Clock.h"
#include "foundation/SysUtils.h"
#include "transfer/Functions.Service.h"
#include "transfer/Ostrilo.ServiceGetProcessId.h"

#include <algorithm>

namespace {
const QString kSeparador = QString(80, QLatin1Char('-'));
// This interval and the count below are passed to the taskkill calls as well as to the net calls.
constexpr int kNetIntervaloMs = 500;
constexpr int kNetLeituras = 10;
}  // namespace

std::shared_ptr<iOstriloServiceStartStop> TOstriloServiceStartStop::New(const QString& aUser) {
  return std::make_shared<TOstriloServiceStartStop>(aUser);
}

TOstriloServiceStartStop::TOstriloServiceStartStop(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloServiceStartStop"), aUser) {}

iOstriloServiceStartStop& TOstriloServiceStartStop::SetAddServicos(const QString& aValue) {
  // Upper case makes the repeat test ignore letter case, so "Halvex;HALVEX" is stored once. Pieces
  // are not trimmed here; Corresponde does that when it compares.
  const QString texto = aValue.toUpper();
  const QStringList nomes = texto.contains(QLatin1Char(';')) ? texto.split(QLatin1Char(';')) : QStringList{texto};
  for (const QString& nome : nomes)
    if (!FServicos.contains(nome)) FServicos.append(nome);
  return *this;
}

iOstriloServiceStartStop& TOstriloServiceStartStop::SetPastaCorrente(bool aValue) {
  FPastaCorrente = aValue;
  return *this;
}

// Prefix test; an empty requested name matches nothing.
bool TOstriloServiceStartStop::Corresponde(const QString& aServiceName) const {
  const QString servico = SysUtils::Trim(aServiceName).toUpper();
  for (const QString& pedido : FServicos) {
    const QString nome = SysUtils::Trim(pedido).toUpper();
    // The request "SERVICO" matches "ServicoRudmark" and any other service whose name begins that
    // way, so one entry can select several. A request longer than the service name cannot match.
    if (!nome.isEmpty() && servico.left(nome.size()) == nome) return true;
  }
  return false;
}

void TOstriloServiceStartStop::Localizar() {
  // Errors of the scan name Start, also when it runs inside Stop.
  RunGuarded(
      FClassName, QStringLiteral("Start"),
      [&] {
        // Each scan starts from empty lists, so after an attempt they hold only what the new scan
        // finds. The early returns below therefore leave nothing to act on.
        FServicosTemp.clear();
        FListaServicos.clear();
        FListaProcessId.clear();
        if (!TFunctionsService::MaquinaLocal(FMachine)) return;
        const auto manager = TFunctionsService::ServiceManager();
        const auto servicos = manager->List();
        if (!servicos) return;
        bool algum = false;
        for (const platform::ServiceStatus& s : *servicos) {
          if ((FdwServiceType & 0x10) == 0) break;
          const bool parado = s.state == platform::kServiceStopped;
          // Bit 2 of the mask admits stopped services and bit 1 those in any other state; a mask
          // of 3 admits both.
          if (parado ? !(FdwServiceState & 2) : !(FdwServiceState & 1)) continue;
          if (!Corresponde(s.name)) continue;
          const QString status = TFunctionsService::NomeStatus(s.state);
          // A service whose configuration cannot be read is left out; the scan goes on.
          const auto config = manager->Config(s.name);
          if (!config) continue;
          const QString local = TFunctionsService::ExecutavelDaLinhaComando(config->commandLine, config->executable);
          if (FPastaCorrente && !TFunctionsService::NaPastaDoPrograma(local)) continue;
          algum = true;
          DoMovimentacao(kSeparador);
          DoMovimentacao(QStringLiteral("Localizou o Serviço Name: ") + s.name);
          DoMovimentacao(QStringLiteral("Local Servico: ") + local);
          if (!FServicosTemp.isEmpty()) FServicosTemp += QLatin1Char(';');
          // Every match is recorded here, even one already in the wanted state, so the text
          // returned by Start and Stop can name services that needed no command.
          FServicosTemp += s.name;
          const QString nome = s.name.toUpper();
          if (FListaServicos.contains(nome)) continue;
          // Start takes whatever is not running, a paused service included; the branch below takes
          // whatever is not stopped, so a service still on its way down stays listed for another
          // attempt.
          if (FStart && s.state != platform::kServiceRunning) {
            FListaServicos.append(nome);
            DoMovimentacao(QStringLiteral("Serviço: ") + s.name + QStringLiteral(" - Status: ") + status);
          } else if (!FStart && !parado) {
            FListaServicos.append(nome);
            DoMovimentacao(QStringLiteral("Serviço: ") + s.name + QStringLiteral(" - Status: ") + status);
            const int pid = TOstriloServiceGetProcessId::New(QString())->SetServiceName(s.name).Executar();
            // Several services can share one process, so each id is kept once.
            if (pid != 0 && std::find(FListaProcessId.begin(), FListaProcessId.end(), quint32(pid)) ==
                                FListaProcessId.end())
              FListaProcessId.push_back(quint32(pid));
          }
        }
        if (algum) DoMovimentacao(kSeparador);
        // The width only grows from scan to scan, which keeps the name column aligned as the list
        // gets shorter.
        for (const QString& nome : FListaServicos) FLengthMax = std::max(FLengthMax, int(nome.size()));
      },
      &FMsg);
}

void TOstriloServiceStartStop::Tentativa(const QString& aTitulo) {
  DoMovimentacao(aTitulo);
  const QStringList lista = FListaServicos;
  for (const QString& nome : lista) {
    const QString nomePad = nome.leftJustified(FLengthMax, QLatin1Char(' '));
    DoMovimentacao(QStringLiteral("Serviço: ") + nomePad + (FStart ? QStringLiteral(" Iniciando") : QStringLiteral(" Parando")));
    FExitCode = SvrStartStop01ShellExecute(nome);
    Clock::Sleep(100);
    // This line reports the exit code of the command, not the state of the service; whether the
    // attempt worked is decided by the next scan.
    DoMovimentacao(QStringLiteral("Serviço: ") + nomePad +
                   (FStart ? QStringLiteral(" Iniciado  ExitCodeProcess:") : QStringLiteral(" Parado  ExitCodeProcess:")) +
                   QString::number(FExitCode));
  }
  // Gives the services two seconds to reach their new state; a scan made at once could still find
  // them in transition and cause a needless further attempt.
  Clock::Sleep(2000);
  Localizar();
}

int TOstriloServiceStartStop::SvrStartStop01ShellExecute(const QString& aServiceName) {
  return RunGuarded(
      FClassName, QStringLiteral("SvrStartStop01ShellExecute"),
      [&] {
        return TFunctionsService::AguardarComando(
            QStringLiteral("net"), {FStart ? QStringLiteral("start") : QStringLiteral("stop"), aServiceName},
            kNetIntervaloMs, {}, kNetLeituras);
      },
      &FMsg);
}

int TOstriloServiceStartStop::KillProcess01ShellExecute(quint32 aProcessId) {
  return RunGuarded(
      FClassName, QStringLiteral("KillProcess01ShellExecute"),
      [&] {
        // Id 0 means that no process is known. The -1 differs from the 0 that Stop takes as
        // success, so it would be reported as not ended.
        if (aProcessId == 0) return -1;
        return TFunctionsService::AguardarComando(
            QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/PID"), QString::number(aProcessId)},
            kNetIntervaloMs, {}, kNetLeituras);
      },
      &FMsg);
}

QString TOstriloServiceStartStop::Start() {
  return Run(QStringLiteral("Start"), [&] {
    FStart = true;
    DoMovimentacao(QStringLiteral("ExitCodeProcess = 258 = WAIT_TIMEOUT"));
    DoMovimentacao(QStringLiteral("ExitCodeProcess = 259 = STILL_ACTIVE"));
    Localizar();
    // If two services are listed and one starts at the first attempt and the other at the second,
    // the list shrinks from 2 to 1 to 0 and no third attempt is made.
    for (int i = 1; i <= 5 && !FListaServicos.isEmpty(); ++i)
      Tentativa(QStringLiteral("Iniciar Serviços Tentaiva %1").arg(i));
    return FServicosTemp;
  });
}

QString TOstriloServiceStartStop::Stop() {
  return Run(
      QStringLiteral("Stop"),
      [&] {
        FStart = false;
        Localizar();
        for (int i = 1; i <= 5 && !FListaServicos.isEmpty(); ++i)
          Tentativa(QStringLiteral("Parar Serviços Tentaiva %1").arg(i));
        QString kill;
        // The ids come from the latest scan, so only processes of services that outlasted the
        // attempts are ended by force. When all have stopped, the list is empty and this step is
        // skipped.
        if (!FListaProcessId.empty()) {
          DoMovimentacao(QStringLiteral("Parar Serviços Tentaiva 6 - Kill Process Shell Execute"));
          RunGuarded(
              FClassName, QStringLiteral("Stop-KillProcess01ShellExecute"),
              [&] {
                for (quint32 pid : FListaProcessId) {
                  // A process that could not be ended is said so.
                  const bool finalizado = KillProcess01ShellExecute(pid) == 0;
                  // Each id gets its own line, and a failed one does not keep the loop from going
                  // on to the next.
                  kill += QStringLiteral("Kill Process Id: ") + QString::number(pid) +
                          (finalizado ? QString() : QStringLiteral(" Não Finalizado")) + SysUtils::CRLF;
                }
              },
              &FMsg, TErrorForm{QStringLiteral(": ")});
        }
        return FServicosTemp + kill;
      },
      QStringLiteral(": "));
}
