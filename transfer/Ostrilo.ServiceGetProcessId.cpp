/*
 * Finds the process id of a named service through the service manager. Executar checks the service
 * name and the machine, then leaves the query to GetProcessId1.
 */
#include "transfer/Ostrilo.ServiceGetProcessId.h"

#include "foundation/Routine.h"
#include "foundation/SysUtils.h"
#include "transfer/Functions.Service.h"

namespace {
const QString kClassName = QStringLiteral("TOstriloServiceGetProcessId");
}  // namespace

std::shared_ptr<iOstriloServiceGetProcessId> TOstriloServiceGetProcessId::New(const QString& aUser) {
  return std::make_shared<TOstriloServiceGetProcessId>(aUser);
}

iOstriloServiceGetProcessId& TOstriloServiceGetProcessId::SetServiceName(const QString& aValue) {
  FServiceName = SysUtils::Trim(aValue);
  return *this;
}

iOstriloServiceGetProcessId& TOstriloServiceGetProcessId::SetMachine(const QString& aValue) {
  FMachine = SysUtils::Trim(aValue);
  return *this;
}

int TOstriloServiceGetProcessId::Executar() {
  return RunGuarded(
      kClassName, QStringLiteral("Executar"),
      [&] {
        if (FServiceName.isEmpty()) return 0;
        // The status query takes no machine name, so a request for another computer is answered
        // with 0 instead of the id of a local service with the same name.
        if (!TFunctionsService::MaquinaLocal(FMachine)) return 0;
        return GetProcessId1();
      },
      &FMsg);
}

int TOstriloServiceGetProcessId::GetProcessId1() {
  return RunGuarded(
      kClassName, QStringLiteral("GetProcessId1"),
      [&] {
        const auto status = TFunctionsService::ServiceManager()->Status(FServiceName);
        // No status gives 0, the same value as for a stopped service.
        return status ? int(status->pid) : 0;
      },
      &FMsg);
}
