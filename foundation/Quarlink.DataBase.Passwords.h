#pragma once
// Login of the Quarlink connection kinds other than Kelvar and Ged, stored in the main
// database's INTEGRACAO_PARAMETROS (SESSAO, USUARIO, SENHA scrambled).
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

class iPasswords {
public:
  virtual ~iPasswords() = default;
  // Puts the login stored for aSection (compared upper-cased) into aConnection's user name
  // and password; without a row the connection keeps what it has.
  virtual iPasswords& getParams(const QString& aSection, db::Connection& aConnection) = 0;
};

class TQuarlinkPasswords final : public iPasswords {
public:
  static std::shared_ptr<iPasswords> New();

  iPasswords& getParams(const QString& aSection, db::Connection& aConnection) override;
};
