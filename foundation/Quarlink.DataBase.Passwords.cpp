/*
 * Fetches a stored login with a query of its own and copies it onto the caller's connection
 * object, which is not opened here.
 */
#include "foundation/Quarlink.DataBase.Passwords.h"

#include "foundation/Quarlink.DataBase.DAO.h"
#include "foundation/Scrambler.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iPasswords> TQuarlinkPasswords::New() { return std::make_shared<TQuarlinkPasswords>(); }

iPasswords& TQuarlinkPasswords::getParams(const QString& aSection, db::Connection& aConnection) {
  std::shared_ptr<iQuarDAO> dao = TQuarDAO::New();
  std::shared_ptr<iQuarQuery> query = dao->Query();
  // The section goes in as a bound parameter, never as a literal.
  query->Close();
  query->Query().setSql(QStringLiteral("select USUARIO, SENHA from INTEGRACAO_PARAMETROS where UPPER(SESSAO) = :SESSAO"));
  // The column is upper-cased in the SQL and the argument here, so "Backup" finds a row stored as
  // "BACKUP".
  query->Query().paramByName(QStringLiteral("SESSAO")).setAsString(SysUtils::UpperCase(aSection));
  query->Open();
  // There is no loop, so at most one matching row is used.
  if (!query->IsEmpty()) {
    aConnection.setUserName(query->Query().fieldByName(QStringLiteral("USUARIO")).asString());
    aConnection.setPassword(
        Scrambler::Crypt(QStringLiteral("D"), query->Query().fieldByName(QStringLiteral("SENHA")).asString(),
                         Scrambler::kQuarlink));
  }
  query->Close();
  return *this;
}
