// Reading a SELECT into a new in-memory table by the three roads, and the set, clear and
// invert operations on the selection column ATIVO.
#include "foundation/FuncoesBD.DataSets.h"

#include "foundation/FuncoesBD.Controller.h"
#include "tests/foundation/LocTabelasTestEnv.h"

namespace {

// The ORDER BY gives the rows one fixed order, so the tests can compare the CODIGO lists as whole
// lists.
const QString kSelect = QStringLiteral("SELECT CODIGO, ATIVO FROM USUARIOS ORDER BY CODIGO");

class FuncoesBDDataSets : public loctest::LocFixture {
protected:
  // The base set-up must come first, because the inserts need the database it prepares. The two
  // rows differ in CODIGO (1, 2) and in ATIVO (1, 0).
  void SetUp() override {
    LocFixture::SetUp();
    exec({QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, ATIVO) VALUES (1, 'A', 1)"),
          QStringLiteral("INSERT INTO USUARIOS (CODIGO, USERNAME, ATIVO) VALUES (2, 'B', 0)")});
  }
  // Walks the table with first and next, so the cursor is left past the last row. Call it only
  // where the position no longer matters.
  static QStringList codigos(db::MemTable& t) {
    QStringList values;
    for (t.first(); !t.eof(); t.next()) values << t.fieldByName(QStringLiteral("CODIGO")).asString();
    return values;
  }
};

TEST_F(FuncoesBDDataSets, EveryRoadHandsBackANewTable) {
  auto routines = TFuncoesBDController::New(QString())->DataSets();
  // The variable old keeps the first table alive during the call. Its address therefore cannot be
  // reused, and the later inequality really shows that Localizar1 replaced the caller's pointer.
  auto old = std::make_shared<db::MemTable>();
  std::shared_ptr<db::MemTable> table = old;
  EXPECT_TRUE(routines->Localizar1(kSelect, table));
  EXPECT_NE(table, old);
  EXPECT_EQ(codigos(*table), (QStringList{"1", "2"}));

  auto conn = env.connect(env.mainDb);
  // An empty pointer is accepted as well: the caller need not prepare a table first.
  std::shared_ptr<db::MemTable> viaConn;
  EXPECT_TRUE(routines->Localizar3(kSelect, viaConn, conn.get()));
  EXPECT_EQ(codigos(*viaConn), (QStringList{"1", "2"}));
  // A connection passed in by the caller is left open after the read.
  EXPECT_TRUE(conn->connected());
  std::shared_ptr<db::MemTable> ownConn;
  // With a null connection Localizar3 still returns both rows, so passing one is optional.
  EXPECT_TRUE(routines->Localizar3(kSelect, ownConn, nullptr));
  EXPECT_EQ(ownConn->recordCount(), 2);

  // Declared after the connection and before the query, so destruction runs query, transaction,
  // connection, and none of them outlives what it was built on.
  db::Transaction t(conn.get());
  db::Query q(conn.get(), &t);
  std::shared_ptr<db::MemTable> viaQuery;
  EXPECT_TRUE(routines->Localizar2(kSelect, viaQuery, &q));
  EXPECT_EQ(codigos(*viaQuery), (QStringList{"1", "2"}));
  // The caller's query stays open after its rows have been copied into the table.
  EXPECT_TRUE(q.active());
}

TEST_F(FuncoesBDDataSets, FailuresNameTheirOperation) {
  auto routines = TFuncoesBDController::New(QString())->DataSets();
  std::shared_ptr<db::MemTable> table;
  // Only the start of the message is compared, because what follows the line break comes from the
  // database.
  const QString sql = loctest::errorOf([&] { routines->Localizar1(QStringLiteral("SELECT NADA FROM USUARIOS"), table); });
  EXPECT_TRUE(sql.startsWith(QStringLiteral("Erro ao executar o comando TFuncoesBDDataSets.Localizar1:\r\n")))
      << sql.toStdString();
  EXPECT_TRUE(table && !table->active());  // the new, empty table is in the caller's hands
  // A null query is refused with a fixed text, so here the whole message can be compared.
  EXPECT_EQ(loctest::errorOf([&] { routines->Localizar2(kSelect, table, nullptr); }),
            QStringLiteral("Erro ao executar o comando TFuncoesBDDataSets.Localizar2:\r\nComponente TFDQuery, não está criado"));
}

// Builds a two-column table with ID numbered from 1 and ATIVO of the given type. A null QVariant
// is never set, so that cell stays null. ATIVO is added second, which is the column index 1 that
// valores reads.
std::shared_ptr<db::MemTable> tabela(db::FieldType aTipo, const QVariantList& aValores) {
  auto t = std::make_shared<db::MemTable>();
  t->fieldDefs().append(db::FieldDef{QStringLiteral("ID"), db::FieldType::Integer});
  t->fieldDefs().append(db::FieldDef{QStringLiteral("ATIVO"), aTipo});
  t->createDataSet();
  int id = 0;
  for (const QVariant& v : aValores) {
    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInteger(++id);
    if (!v.isNull()) t->fieldByName(QStringLiteral("ATIVO")).setValue(v);
    t->post();
  }
  return t;
}

// Reads the cells by row index instead of walking the cursor. The test checks recNo after calling
// this helper, so a walk here would spoil that check.
QStringList valores(db::MemTable& t) {
  QStringList out;
  for (int i = 0; i < t.recordCount(); ++i) {
    const QVariant v = t.cell(i, 1);
    out << (v.isNull() ? QStringLiteral("null") : db::convert::toString(v));
  }
  return out;
}

TEST(FuncoesBDDataSetsAtivo, SetClearAndInvertTheSelectionColumn) {
  using Op = bool (iFuncoesBDDataSets::*)(std::shared_ptr<db::MemTable>&);
  // On numbers only 0 and 1 are switched: {0, 1, 2, null} becomes {1, 1, 2, null} when all are
  // selected, {0, 0, 2, null} when none are, and {1, 0, 2, null} when inverted. A text column is
  // left as it is, yet the call still answers true.
  struct Case {
    const char* name;
    Op op;
    db::FieldType tipo;
    QVariantList antes;
    QStringList depois;
  } cases[] = {
      {"todos int", &iFuncoesBDDataSets::SelecionarTodos, db::FieldType::Integer, {0, 1, 2, QVariant()}, {"1", "1", "2", "null"}},
      {"nenhum int", &iFuncoesBDDataSets::SelecionarNenhum, db::FieldType::Integer, {0, 1, 2, QVariant()}, {"0", "0", "2", "null"}},
      {"inverter int", &iFuncoesBDDataSets::SelecionarInverter, db::FieldType::Integer, {0, 1, 2, QVariant()}, {"1", "0", "2", "null"}},
      {"todos bool", &iFuncoesBDDataSets::SelecionarTodos, db::FieldType::Boolean, {false, true}, {"True", "True"}},
      {"nenhum bool", &iFuncoesBDDataSets::SelecionarNenhum, db::FieldType::Boolean, {false, true}, {"False", "False"}},
      {"inverter bool", &iFuncoesBDDataSets::SelecionarInverter, db::FieldType::Boolean, {false, true}, {"True", "False"}},
      {"texto", &iFuncoesBDDataSets::SelecionarTodos, db::FieldType::String, {QStringLiteral("0"), QStringLiteral("1")}, {"0", "1"}},
  };
  auto routines = TFuncoesBDController::New(QString())->DataSets();
  for (const Case& c : cases) {
    auto t = tabela(c.tipo, c.antes);
    // tabela leaves the cursor on the last appended row. Moving to row 2 gives the four-row cases
    // a position in the middle, which the operation has to restore.
    t->setRecNo(2);
    // shared_ptr has no ->* operator, so the object is dereferenced before the member pointer is
    // applied.
    EXPECT_TRUE(((*routines).*(c.op))(t)) << c.name;
    EXPECT_EQ(valores(*t), c.depois) << c.name;
    EXPECT_EQ(t->recNo(), 2) << c.name;
    // Browse shows that no row was left in edit or insert mode.
    EXPECT_EQ(t->state(), db::DataSetState::Browse) << c.name;
  }

  // Nothing to do: no table, no rows, no ATIVO.
  std::shared_ptr<db::MemTable> none;
  EXPECT_TRUE(routines->SelecionarInverter(none));
  auto empty = tabela(db::FieldType::Integer, {});
  EXPECT_TRUE(routines->SelecionarTodos(empty));
  // The only column is X with the value 0. If the operation fell back to some other column, the
  // inversion would turn it into 1.
  auto semAtivo = std::make_shared<db::MemTable>();
  semAtivo->fieldDefs().append(db::FieldDef{QStringLiteral("X"), db::FieldType::Integer});
  semAtivo->createDataSet();
  semAtivo->append();
  semAtivo->fieldByName(QStringLiteral("X")).setAsInteger(0);
  semAtivo->post();
  EXPECT_TRUE(routines->SelecionarInverter(semAtivo));
  EXPECT_EQ(semAtivo->fieldByName(QStringLiteral("X")).asInteger(), 0);
}

}  // namespace
