#pragma once
// A Quarlink connection object over an embedded test database, for the tests of the
// queries, stored procedures and the data access object.
#include "foundation/Quarlink.DataBase.FireDAC.Connection.h"
#include "tests/support/TestDb.h"

#include <memory>

class TTestLink final : public iQuarlink {
public:
  explicit TTestLink(const QString& aPath) {
    testsupport::configureEmbedded(fConnection, aPath);
    fConnection.connect();
  }
  static std::shared_ptr<iQuarlink> New(const QString& aPath) { return std::make_shared<TTestLink>(aPath); }
  db::Connection& Connection() override { return fConnection; }

private:
  db::Connection fConnection;
};
