// The test databases built from tests/fixtures: catalogue, dialect-1 rules, generated keys,
// defaults and triggers, opened embedded through the data layer.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QStringList kMainTables = {
    "AJUIZAMENTOS_PROC",
    "ANDAMENTOS",
    "ANDAMENTOS_TJ",
    "APENSOS",
    "AREASACOES",
    "BRENVIK",
    "BRENVIK_ATUALIZAR",
    "BRENVIK_LOGS",
    "BRENVIK_PROCESSOS",
    "CAUSAS",
    "CDAS",
    "CITACOES",
    "CITACOES_ELETRONICAS",
    "CITACOES_ELETRONICAS_DOCUMENTOS",
    "CITACOES_ELE_RECEBIDAS_PORTAL",
    "CLASSIFICACOES_POLO",
    "CNJ_ASSUNTOS",
    "CONTROLE_ATUALIZAR_VLR_TJSP",
    "CONTROLE_CALCULO",
    "CONTROLE_CALCULO_PARAMETROS",
    "DADOS",
    "DOCUMENTOS",
    "EMBARGOS",
    "FASEPROCESSUAL",
    "FORUM",
    "FORUM_COMPETENCIAS",
    "GRUPOS_DOCUMENTO",
    "HALVEX_PARAMETROS",
    "IA_LOTES",
    "IA_LOTES_ITENS",
    "IA_PARAMETROS",
    "IA_TEOR",
    "IA_TEOR_SCORES",
    "INTEGRACAO_PARAMETROS",
    "INTERCOMUNICACOES",
    "INTIMACOES",
    "INTIMACOES_DOCUMENTOS",
    "INTIMACOES_RECEBIDAS_PORTAL",
    "OBJ_ACAO",
    "OBJ_TIPOS",
    "PARAMETROS",
    "PARAMETROS_DO_LOG",
    "PARAMETROS_SERVICO_INTEGRACAO",
    "PARTES",
    "PARTESINT",
    "PARTESPROC",
    "PELUNDRAS",
    "PELUNDRAS_EMAILS",
    "PELUNDRAS_LOGS",
    "PELUNDRAS_NOTIFICACOES",
    "PJE_AVISOS_PENDENTES_XML",
    "PJE_CITACOES",
    "PJE_CITACOES_ARQUIVOS",
    "PJE_CITACOES_DOCUMENTOS",
    "PJE_INTIMACOES",
    "PJE_INTIMACOES_ARQUIVOS",
    "PJE_INTIMACOES_DOCUMENTOS",
    "PJE_MENSAGENS",
    "PJE_NOTIFICACOES",
    "PJE_NOTIFICACOES_ARQUIVOS",
    "PJE_NOTIFICACOES_DOCUMENTOS",
    "PJE_TIPOS_DOCUMENTOS",
    "PROCESSOS_CAPTURA",
    "PROCESSOS_MINERAR",
    "PROCESSOS_MINERAR_LOTES",
    "PROCESSO_VIRTUAL",
    "PROCURADORES",
    "PUBLICACOES",
    "RASPAGEM_CONFIGURACAO",
    "RECURSOS",
    "REQUISITORIOS",
    "ROTAS_MINERACAO",
    "SAJ_INTIMACAO_CITACAO",
    "SAJ_INT_CIT_ARQUIVOS",
    "SUB_GRUPOS_DOCUMENTO",
    "TEMP_BRENVIK",
    "TEMP_PELUNDRAS",
    "TJ_COMARCAS",
    "TJ_COMPETENCIAS",
    "USUARIO",
    "USUARIOS",
    "USUARIOS_ACESSOS_TRIB",
    "WORKFLOW",
    "WORKFLOW_PROC",
};

QStringList column(db::Connection& connection, const QString& sql) {
  db::Query q(&connection);
  q.open(sql);
  QStringList values;
  for (q.first(); !q.eof(); q.next()) values << q.field(0).asString().trimmed();
  return values;
}

QSet<QString> asSet(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

class SchemaTest : public ::testing::Test {
protected:
  void SetUp() override { fPath = testsupport::freshDatabase(QStringLiteral("main")); }

  void open(db::Connection& connection) {
    testsupport::configureEmbedded(connection, fPath);
    connection.connect();
  }

  QString fPath;
};

TEST_F(SchemaTest, MainDatabaseHoldsEveryTableViewAndRoutine) {
  db::Connection connection;
  open(connection);

  EXPECT_EQ(kMainTables.size(), 84);
  EXPECT_EQ(asSet(column(connection, QStringLiteral(
                "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"))),
            asSet(kMainTables));
  EXPECT_EQ(asSet(column(connection, QStringLiteral(
                "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NOT NULL"))),
            asSet({QStringLiteral("VIEW_CONEXOES_ATIVAS"), QStringLiteral("VIEW_FLUXO")}));

  const QStringList procedures = {
      "FUN_DIAS_UTEIS_ABERTURA_VISTA", "FUN_PROXIMODIAUTIL", "FUN_REMOVER_ACENTOS", "FUNCAO_COD_USUARIO",
      "PRO_DISTRIBUICAO_PROCURADOR", "PRO_INTIMACOES", "PRO_CITACOES_ELETRONICAS", "PRO_PJE_INTIMACOES",
      "PRO_PJE_CITACOES", "PRO_PJE_NOTIFICACAO", "PRO_REQUISITORIOS", "PRO_PUBLICACOES",
      "PRO_PUBLICACOES_CONT", "PRO_WORKFLOW_FILTRO"};
  EXPECT_EQ(asSet(column(connection, QStringLiteral(
                "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))),
            asSet(procedures));

  EXPECT_EQ(column(connection, QStringLiteral(
                "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                "('PELUNDRAS_USUARIO', 'PELUNDRAS_DATA_INC', 'TEMP_PELUNDRAS_DATA') "
                "AND RDB$TRIGGER_INACTIVE = 0 ORDER BY RDB$TRIGGER_NAME")),
            QStringList({"PELUNDRAS_DATA_INC", "PELUNDRAS_USUARIO", "TEMP_PELUNDRAS_DATA"}));
  EXPECT_EQ(column(connection, QStringLiteral(
                "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_CNJ_ASSUNTOS_ID'")),
            QStringList({"GEN_CNJ_ASSUNTOS_ID"}));
  EXPECT_EQ(column(connection, QStringLiteral(
                "SELECT RDB$FIELD_NAME FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'DOM_' "
                "ORDER BY RDB$FIELD_NAME")),
            QStringList({"DOM_CODIGO", "DOM_DATA", "DOM_TEXTO_030"}));
  EXPECT_EQ(column(connection, QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'PADRAO'")),
            QStringList({"PADRAO"}));
}

TEST_F(SchemaTest, DialectOneAndWin1252Rules) {
  db::Connection connection;
  open(connection);
  EXPECT_EQ(connection.sqlDialect(), 1);

  db::Query q(&connection);
  // Double-quoted texts are string constants; UPPER folds accented letters in the database.
  q.open(QStringLiteral("SELECT \"abc\" AS TEXTO, UPPER('ação') AS MAIUSCULO, "
                        "CASE WHEN UPPER('ação') = 'AÇÃO' THEN 1 ELSE 0 END AS IGUAL, "
                        "CAST(\"SEGREDO DE JUSTIÇA\" AS VARCHAR(500) CHARACTER SET ISO8859_1) AS LATIN "
                        "FROM RDB$DATABASE"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("abc"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("MAIUSCULO")).asString(), QStringLiteral("AÇÃO"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("IGUAL")).asInteger(), 1);
  EXPECT_EQ(q.fieldByName(QStringLiteral("LATIN")).asString(), QStringLiteral("SEGREDO DE JUSTIÇA"));

  q.open(QStringLiteral("SELECT STR_RETORNO FROM FUN_REMOVER_ACENTOS(UPPER('Não atualizado, citação'))"));
  EXPECT_EQ(q.field(0).asString(), QStringLiteral("NAO ATUALIZADO, CITACAO"));
}

// Inserts that leave CODIGO out get it from the generator and read it back with RETURNING;
// DATA_INC and COD_USUARIO are filled by the database.
TEST_F(SchemaTest, InsertWithoutKeyReturnsGeneratedCodeAndDefaults) {
  testsupport::runSql(fPath, QStringLiteral(
      "INSERT INTO USUARIOS (CODIGO, USERNAME, NOME, USER_BANCO, ATIVO) VALUES (7, 'ADM', 'Administração', 'SYSDBA', 1);"));
  db::Connection connection;
  open(connection);
  db::Query q(&connection);

  struct Case {
    const char* insert;
    bool userFilled;
  };
  const Case cases[] = {
      {"INSERT INTO PARTES (NOME) VALUES ('Fulano') RETURNING CODIGO", false},
      {"INSERT INTO BRENVIK (TIPO) VALUES ('minerar') RETURNING CODIGO, DATA_INC, COD_USUARIO", true},
      {"INSERT INTO CNJ_ASSUNTOS (TIPO) VALUES ('A') RETURNING CODIGO, DATA_INC, COD_USUARIO", true},
      {"INSERT INTO CONTROLE_CALCULO (NRO_CONTROLE) VALUES (3) RETURNING CODIGO, DATA_INC, COD_USUARIO", true},
      {"INSERT INTO PROCESSOS_MINERAR_LOTES (STATUS) VALUES (1) RETURNING CODIGO, DATA_INC, COD_USUARIO", true},
      {"INSERT INTO PELUNDRAS (TIPO) VALUES ('x') RETURNING CODIGO, DATA_INC, COD_USUARIO", true},
      {"INSERT INTO TEMP_PELUNDRAS (ID, STATUS, COD_USUARIO) VALUES ('a', 0, 7) RETURNING CODIGO, DATA_INC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    q.execSql(QString::fromUtf8(c.insert));
    const int first = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
    q.execSql(QString::fromUtf8(c.insert));
    EXPECT_GT(first, 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), first + 1);
    if (const db::Field* dataInc = q.findField(QStringLiteral("DATA_INC"))) {
      EXPECT_EQ(dataInc->asDateTime().date(), QDate::currentDate());
    }
    if (c.userFilled) {
      EXPECT_EQ(q.fieldByName(QStringLiteral("COD_USUARIO")).asInteger(), 7);
    }
  }

  q.open(QStringLiteral("SELECT GEN_ID(GEN_CNJ_ASSUNTOS_ID, 0) FROM RDB$DATABASE"));
  EXPECT_EQ(q.field(0).asInteger(), 2);
}

TEST_F(SchemaTest, ControlDateIsThe25thOfTheRunningPeriod) {
  db::Connection connection;
  open(connection);
  db::Query q(&connection);
  q.execSql(QStringLiteral("INSERT INTO CONTROLE_ATUALIZAR_VLR_TJSP (NRO_CONTROLE) VALUES (3) RETURNING CODIGO, DATA_INC"));
  const int codigo = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
  q.open(QStringLiteral("SELECT DATA_CONTROLE FROM CONTROLE_ATUALIZAR_VLR_TJSP WHERE CODIGO = %1").arg(codigo));

  const QDate today = QDate::currentDate();
  const QDate period = today.day() >= 25 ? today : today.addMonths(-1);
  EXPECT_EQ(q.field(0).asDateTime(), QDateTime(QDate(period.year(), period.month(), 25), QTime(0, 0)));
}

// Generated insert scripts switch the named triggers off around explicit values.
TEST_F(SchemaTest, NamedTriggersOverwriteUntilSwitchedOff) {
  const QString insert = QStringLiteral(
      "INSERT INTO PELUNDRAS (TIPO, COD_USUARIO, DATA_INC) VALUES ('%1', 998, '2020-01-02 03:04:05');\n"
      "INSERT INTO TEMP_PELUNDRAS (ID, STATUS, COD_USUARIO, DATA_INC) VALUES ('%1', 0, 998, '2020-01-02 03:04:05');\n");
  testsupport::runSql(fPath, insert.arg(QStringLiteral("ativo")) +
                                 QStringLiteral("ALTER TRIGGER PELUNDRAS_USUARIO INACTIVE;\n"
                                                "ALTER TRIGGER PELUNDRAS_DATA_INC INACTIVE;\n"
                                                "ALTER TRIGGER TEMP_PELUNDRAS_DATA INACTIVE;\n") +
                                 insert.arg(QStringLiteral("inativo")));
  db::Connection connection;
  open(connection);
  const QDateTime given(QDate(2020, 1, 2), QTime(3, 4, 5));

  db::Query q(&connection);
  q.open(QStringLiteral("SELECT TIPO, COD_USUARIO, DATA_INC FROM PELUNDRAS ORDER BY CODIGO"));
  ASSERT_EQ(q.recordCount(), 2);
  EXPECT_TRUE(q.fieldByName(QStringLiteral("COD_USUARIO")).isNull());  // SYSDBA has no USUARIOS row
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_INC")).asDateTime().date(), QDate::currentDate());
  q.next();
  EXPECT_EQ(q.fieldByName(QStringLiteral("COD_USUARIO")).asInteger(), 998);
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_INC")).asDateTime(), given);

  q.open(QStringLiteral("SELECT DATA_INC FROM TEMP_PELUNDRAS ORDER BY CODIGO"));
  ASSERT_EQ(q.recordCount(), 2);
  EXPECT_EQ(q.field(0).asDateTime().date(), QDate::currentDate());
  q.next();
  EXPECT_EQ(q.field(0).asDateTime(), given);
}

TEST_F(SchemaTest, OnConnectTriggerFiresUnlessDatabaseTriggersAreOff) {
  const QString sql = QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'ON_CONNECT') FROM RDB$DATABASE");
  {
    db::Connection connection;
    open(connection);
    EXPECT_EQ(column(connection, sql), QStringList({"1"}));
  }
  db::Connection connection;
  testsupport::configureEmbedded(connection, fPath);
  connection.setParam(QStringLiteral("IBAdvanced"), QStringLiteral("no_db_triggers=1"));
  connection.connect();
  db::Query q(&connection);
  q.open(sql);
  EXPECT_TRUE(q.field(0).isNull());
}

// Application users reach tables, generators, views and procedures through the role PADRAO.
TEST_F(SchemaTest, RolePadraoGrantsWhatTheApplicationUsersNeed) {
  testsupport::runSql(fPath, QStringLiteral(
      "INSERT INTO USUARIOS (CODIGO, USERNAME, NOME, USER_BANCO, ATIVO) VALUES (7, 'DEMO', 'Demo', 'DEMO', 1);\n"
      "GRANT PADRAO TO DEMO;"));
  db::Connection connection;
  testsupport::configureEmbedded(connection, fPath);
  connection.setUserName(QStringLiteral("DEMO"));
  connection.setParam(QStringLiteral("RoleName"), QStringLiteral("PADRAO"));
  connection.connect();
  db::Query q(&connection);
  q.execSql(QStringLiteral("INSERT INTO CNJ_ASSUNTOS (TIPO) VALUES ('A') RETURNING CODIGO, COD_USUARIO"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 1);
  EXPECT_EQ(q.fieldByName(QStringLiteral("COD_USUARIO")).asInteger(), 7);
  q.execSql(QStringLiteral("INSERT INTO PELUNDRAS (TIPO) VALUES ('x') RETURNING COD_USUARIO"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("COD_USUARIO")).asInteger(), 7);
  EXPECT_EQ(column(connection, QStringLiteral("SELECT COD_USUARIO FROM FUNCAO_COD_USUARIO")), QStringList({"7"}));
  EXPECT_EQ(column(connection, QStringLiteral(
                "SELECT USUARIO FROM VIEW_CONEXOES_ATIVAS WHERE COD_TRANSACAO = CURRENT_CONNECTION")),
            QStringList({"DEMO"}));
  q.execSql(QStringLiteral("EXECUTE PROCEDURE PRO_WORKFLOW_FILTRO"));
  q.open(QStringLiteral("SELECT COUNT(*) FROM VIEW_FLUXO"));
  EXPECT_EQ(q.field(0).asInteger(), 0);
}

TEST_F(SchemaTest, RunSqlReportsTheFailingStatement) {
  try {
    testsupport::runSql(fPath, QStringLiteral("INSERT INTO PARTES (NOME) VALUES ('a');\nINSERT INTO NAO_EXISTE (X) VALUES (1);"));
    ADD_FAILURE() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE"))) << e.what();
  }
}

TEST(SchemaGed, DocumentTableGetsGeneratedCode) {
  const QString path = testsupport::freshDatabase(QStringLiteral("ged"));
  db::Connection connection;
  testsupport::configureEmbedded(connection, path);
  connection.connect();
  db::Query q(&connection);
  q.execSql(QStringLiteral("INSERT INTO PROCESSOS_PASTAVIRTUAL (COD_PASTA_VIRTUAL) VALUES (5) RETURNING CODIGO"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 1);
  EXPECT_EQ(column(connection, QStringLiteral(
                "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")),
            QStringList({"PROCESSOS_PASTAVIRTUAL"}));
}

}  // namespace
