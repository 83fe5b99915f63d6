// What all locators share: the program comment line and the check of a caller's column list.
#include "foundation/Loc.Tabelas.Base.h"

#include <gtest/gtest.h>

namespace {

TEST(LocTabelasBase, CommentNamesTheProgramFileAndTheClass) {
  // The first name is that of the running test program, so renaming the test target changes the
  // expected text.
  EXPECT_EQ(LocTabelas::ComentarioPrograma(QStringLiteral("TLocTabelasUsuario")),
            QStringLiteral("/* foundation_Loc_Tabelas_Base_test : TLocTabelasUsuario */"));
}

TEST(LocTabelasBase, ColumnListsOfPlainColumnsOnly) {
  // Accepted items are a column with at most one table prefix, an alias with or without AS, or a
  // star without alias. Since a second bare word counts as an alias, keywords such as FROM must be
  // refused in that place, or a list could bring its own clause.
  struct Case {
    const char* fields;
    bool accepted;
  } cases[] = {
      {"CODIGO, NOME, CNPJ", true},
      {"*", true},
      {"USUARIO.*", true},
      {"USUARIO.CODIGO,USUARIO.NOME", true},
      {"CODIGO AS COD, NOME apelido", true},
      {"\n  CODIGO ,\r\n NOME \n", true},
      {"RDB$DB_KEY", true},
      {"", false},
      {"CODIGO,", false},
      {"CODIGO, , NOME", false},
      {"\"X\" AS ATIVO", false},
      {"'X' AS ATIVO", false},
      {"CAST(0 AS INTEGER) AS ATIVO", false},
      {"CODIGO FROM USUARIOS --", false},
      {"CODIGO FROM RDB$USERS", false},
      {"CODIGO /* x */", false},
      {"CODIGO; DELETE FROM USUARIO", false},
      {"A.B.C", false},
      {"* AS TUDO", false},
      {"CODIGO AS FROM", false},
      {"1", false},
      {"CODIGO + 1", false},
      {":PARAM", false},
  };
  for (const Case& c : cases) {
    const QString fields = QString::fromUtf8(c.fields);
    // Stays true unless CheckFieldList raises a platform::Error; the function gives its verdict
    // only by raising.
    bool accepted = true;
    QString message;
    try {
      LocTabelas::CheckFieldList(fields);
    } catch (const platform::Error& e) {
      accepted = false;
      message = e.message();
    }
    EXPECT_EQ(accepted, c.accepted) << c.fields;
    if (!c.accepted) {
      // The message quotes the caller's list unchanged, including spaces and line breaks.
      EXPECT_TRUE(message.startsWith(QStringLiteral("Lista de campos inválida: \"") + fields + u'"')) << message.toStdString();
    }
  }
}

TEST(LocTabelasBase, LinesJoinWithOneSpacePerBreak) {
  // CR LF inside an item counts as one break, so "A,\r\nB" becomes "A, B" with a single space.
  EXPECT_EQ(LocTabelas::JoinLines({QStringLiteral("SELECT"), QStringLiteral("A,\r\nB"), QStringLiteral("FROM T")}),
            QStringLiteral("SELECT A, B FROM T"));
  // Every column but the last carries a comma, so FROM can follow the lines directly.
  EXPECT_EQ(LocTabelas::ColumnLines(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")}),
            (QStringList{QStringLiteral("T.A,"), QStringLiteral("T.B")}));
}

}  // namespace
