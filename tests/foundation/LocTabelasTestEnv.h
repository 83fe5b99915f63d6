#pragma once
// Program folder and main database of the locator and database-routine tests: the connection
// tests' environment (private Firebird server) plus small helpers.
#include "foundation/Quarlink.DataSet.FireDAC.h"
#include "tests/foundation/ConexaoTestEnv.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace loctest {

class LocFixture : public ::testing::Test {
protected:
  void SetUp() override {
    env.setUp();
    ASSERT_TRUE(env.server.available) << "the private Firebird server does not answer";
  }
  void TearDown() override { env.tearDown(); }

  void exec(const QStringList& aStatements) {
    for (const QString& s : aStatements) env.exec(s);
  }

  // Values of one column, row by row, as texts.
  static QStringList column(iQuarDataSet& aDataSet, const QString& aField) {
    QStringList values;
    db::MemTable& t = aDataSet.DataSet();
    for (t.first(); !t.eof(); t.next()) values << t.fieldByName(aField).asString();
    return values;
  }

  conntest::Env env;
};

// Text of the platform::Error that aWork raises; empty when it raises none.
template <class F>
QString errorOf(F&& aWork) {
  try {
    aWork();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return {};
}

}  // namespace loctest
