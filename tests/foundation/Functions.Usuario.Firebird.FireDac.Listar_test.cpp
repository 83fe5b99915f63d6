/*
 * Checks the action that lists the server's users into an in-memory table. Executar takes the
 * shared pointer by reference: a null one receives a new table on success, and a table already
 * there is refilled in place with the list's own structure.
 */
#include "foundation/Functions.Usuario.Firebird.FireDac.Listar.h"

#include "tests/foundation/UsuarioFirebirdTestEnv.h"

namespace {

class Listar : public usuariotest::UsuarioFirebirdTest {};

TEST_F(Listar, HandsBackANewTableWithTheServersUsers) {
  const QString user = novoUsuario(QStringLiteral("LIS"));
  env.addServerUser(user, QStringLiteral("x1"));
  std::shared_ptr<db::MemTable> table;
  const TResultUsuarioFirebirdListar r = funcoes()->UsuarioFirebirdListar()->Executar(table);
  EXPECT_TRUE(r.Listou);
  EXPECT_EQ(r.Msg, QString());
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->active());
  EXPECT_TRUE(table->locate(QStringLiteral("USER_NAME"), user));
  // SYSDBA is the server's own administrator, so the list holds more than the user added above.
  EXPECT_TRUE(table->locate(QStringLiteral("USER_NAME"), QStringLiteral("SYSDBA")));
  // The comparison covers the order of the fields as well as their names.
  EXPECT_EQ(table->fieldNames(), (QStringList{"USER_NAME", "FIRST_NAME", "MIDDLE_NAME", "LAST_NAME", "USER_ID",
                                              "GROUP_ID", "ADMIN"}));
}

TEST_F(Listar, ReplacesTheStructureOfATableGiven) {
  auto table = std::make_shared<db::MemTable>();
  table->fieldDefs().append(db::FieldDef{QStringLiteral("OUTRA"), db::FieldType::Integer});
  table->createDataSet();
  // The second pointer keeps the first table alive, so its address cannot be reused and equal
  // addresses really mean the same object.
  auto same = table;
  EXPECT_TRUE(funcoes()->UsuarioFirebirdListar()->Executar(table).Listou);
  EXPECT_EQ(table.get(), same.get());
  EXPECT_FALSE(table->findField(QStringLiteral("OUTRA")));
  EXPECT_GT(table->recordCount(), 0);
}

TEST_F(Listar, WrongExplicitPasswordGivesTheServiceTextAndNoTable) {
  std::shared_ptr<db::MemTable> table;
  const TResultUsuarioFirebirdListar r =
      funcoes()->UsuarioFirebirdListar()->SetAdmPassword(QStringLiteral("outra")).Executar(table);
  EXPECT_FALSE(r.Listou);
  EXPECT_FALSE(r.Msg.isEmpty());
  // A failed listing leaves the pointer null; it is not handed an empty table.
  EXPECT_FALSE(table);

  Settings::Override wrong(QString::fromLatin1(Settings::kAdminPassword1), QStringLiteral("primeiraerrada"));
  // Without SetAdmPassword both default passwords are refused, and that is raised instead of
  // returned.
  EXPECT_THROW(funcoes()->UsuarioFirebirdListar()->Executar(table), platform::Error);
}

}  // namespace
