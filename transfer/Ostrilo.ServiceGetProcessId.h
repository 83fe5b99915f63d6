/*
 * Declares a chained lookup: the setters store the trimmed names and return the object, and
 * Executar turns them into a process id.
 */
#pragma once
// Process id of one service of this computer (0 when it is not running or cannot be read).
#include <QString>
#include <memory>

class iOstriloServiceGetProcessId {
public:
  virtual ~iOstriloServiceGetProcessId() = default;
  // Needed before Executar, which returns 0 while the name is empty.
  virtual iOstriloServiceGetProcessId& SetServiceName(const QString& aValue) = 0;
  virtual iOstriloServiceGetProcessId& SetMachine(const QString& aValue) = 0;
  virtual int Executar() = 0;
};

class TOstriloServiceGetProcessId final : public iOstriloServiceGetProcessId {
public:
  static std::shared_ptr<iOstriloServiceGetProcessId> New(const QString& aUser);
  explicit TOstriloServiceGetProcessId(const QString& aUser) : FUser(aUser) {}

  iOstriloServiceGetProcessId& SetServiceName(const QString& aValue) override;
  iOstriloServiceGetProcessId& SetMachine(const QString& aValue) override;
  int Executar() override;

private:
  // Does the query itself; Executar calls it only after its checks on name and machine.
  int GetProcessId1();

  QString FUser;
  QString FServiceName;
  QString FMachine;
  QString FMsg;
};
