// Stored procedures by name: inputs and outputs through Param accessors, each execution
// committed by the connection's own transaction handling.
#include "foundation/Quarlink.DataBase.FireDAC.Query.h"
#include "foundation/Quarlink.DataBase.FireDAC.StoredProcedure.h"
#include "tests/foundation/QuarlinkTestLink.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

TEST(QuarlinkStoredProcedure, ExecProcBindsInputsReadsOutputsAndCommits) {
  const QString path = testsupport::freshDatabase("main");
  testsupport::runSql(path,
                      "CREATE TABLE QL_LOG (TEXTO VARCHAR(40));\n"
                      "SET TERM ^ ;\n"
                      "CREATE PROCEDURE QL_DOBRO (VALOR INTEGER, TEXTO VARCHAR(40)) RETURNS (RESULTADO INTEGER) AS\n"
                      "BEGIN\n"
                      "  INSERT INTO QL_LOG (TEXTO) VALUES (:TEXTO);\n"
                      "  RESULTADO = VALOR * 2;\n"
                      "END^\n"
                      "SET TERM ; ^\n");
  auto link = TTestLink::New(path);
  std::weak_ptr<iQuarlink> watch = link;
  auto proc = TQuarlinkFireDACStoredProcedure::New(link);
  link.reset();
  proc->SetStoredProcName("QL_DOBRO");
  EXPECT_EQ(proc->GetStoredProcName(), "QL_DOBRO");
  proc->ParamByName("VALOR")->_SetInteger(21);
  proc->ParamByName("TEXTO")->_SetString("chamada");
  auto resultado = proc->ParamByName("RESULTADO");
  proc->ExecProc();
  EXPECT_EQ(resultado->_GetInteger(), 42);
  proc->Close();

  // Seen from another connection: the execution was committed.
  auto reader = TQuarlinkFireDACQuery::New(TTestLink::New(path));
  EXPECT_EQ(reader->Open("SELECT TEXTO FROM QL_LOG", "TEXTO"), "chamada");
  reader->RollBack();

  EXPECT_FALSE(watch.expired());  // kept alive by the procedure object
  proc.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_THROW(resultado->_GetInteger(), platform::Error);
}

}  // namespace
