/*
 * Drives the grid helper through a real QTableView bound to an in-memory table, sending synthetic
 * key and mouse events and then reading back the record cursor, cell values, sort, filter,
 * clipboard, column widths and layout file. A global environment creates the single QApplication
 * and a recording message-box provider before the tests run. The fixture builds window, grid and
 * model and passes the window to EvFormCreate; a test then calls Bind, which fills a table and
 * attaches it with AddDataSet, before it selects cells or sends events. Windows that block are
 * reached through WithModal, whose timer runs inside their event loop.
 */
#include "console/Functions.DBGrid.Helpers.h"

#include "foundation/Paths.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/db/MemTable.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace {

struct RecordedBox {
  platform::MessageKind kind;
  QString text;
};

// Answers Ok at once, so a message box raised by the tested code cannot stop the run waiting for a
// user.
class RecordingProvider final : public platform::MessageBoxProvider {
public:
  platform::MessageAnswer Show(platform::MessageKind aKind, const QString&, const QString& aText,
                               platform::MessageButtons) override {
    boxes.push_back({aKind, aText});
    return platform::MessageAnswer::Ok;
  }
  std::vector<RecordedBox> boxes;
};

// Null until QtEnvironment::SetUp has run, so static initialisers must not dereference it.
std::shared_ptr<RecordingProvider> gBoxes;

class QtEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, so they are static rather
    // than locals that would die when SetUp returns.
    static int argc = 1;
    static char name[] = "Functions.DBGrid.Helpers_test";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
    gBoxes = std::make_shared<RecordingProvider>();
    platform::SetMessageBoxProvider(gBoxes);
  }
  void TearDown() override {
    // The provider is detached while the application still exists; deleting the application comes
    // last.
    platform::SetMessageBoxProvider(nullptr);
    delete fApp;
  }

private:
  QApplication* fApp = nullptr;
};

// Registration happens during static initialisation, before the tests are started, but
// QApplication is only built later in SetUp. GoogleTest takes ownership of the environment and
// deletes it. The constant exists only to run its initialiser, hence maybe_unused.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// sendEvent delivers synchronously and needs no keyboard focus, so the effect can be checked as
// soon as this returns. Nothing derives the text from the key code: a caller that needs a typed
// character has to pass aText itself.
void SendKey(QWidget* aWidget, int aKey, Qt::KeyboardModifiers aMods = Qt::NoModifier, const QString& aText = {}) {
  QKeyEvent press(QEvent::KeyPress, aKey, aMods, aText);
  QApplication::sendEvent(aWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, aKey, aMods, aText);
  QApplication::sendEvent(aWidget, &release);
}

// aPos is in the coordinates of aWidget, so callers pass the viewport of the grid or header and
// not the view itself, whose frame and headers would shift the point.
void SendClick(QWidget* aWidget, const QPoint& aPos, Qt::MouseButton aButton = Qt::LeftButton) {
  const QPointF global = aWidget->mapToGlobal(QPointF(aPos));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(aPos), global, aButton, aButton, Qt::NoModifier);
  QApplication::sendEvent(aWidget, &press);
  // The buttons argument is the state after the event, so a release carries NoButton where the
  // press carried the button itself.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(aPos), global, aButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(aWidget, &release);
}

// Watches for a modal window while aAction runs; aOnModal gets it (and closes it).
bool WithModal(const std::function<void()>& aAction, const std::function<void(QWidget*)>& aOnModal) {
  bool seen = false;
  // aAction may block inside a dialog's nested event loop. The timer still fires there every 10
  // ms, which is the only way the callback can reach the window before aAction returns.
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      seen = true;
      // Stopped before the callback, because the callback may process events itself and another
      // tick would then call it a second time for the same window.
      timer.stop();
      aOnModal(modal);
    }
  });
  timer.start();
  aAction();
  // Events are pumped for 100 ms more, so a window that opens only after aAction has returned is
  // also noticed. A false result therefore means that no modal window was seen during the action
  // or in this extra time.
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  timer.stop();
  return seen;
}

struct Col {
  // Bind converts the name with fromLatin1, so it has to be Latin-1 text.
  const char* name;
  db::FieldType type;
};

class GridHelper : public ::testing::Test {
protected:
  void SetUp() override {
    helper = TFunctionsDBGridHelper::New();
    window = std::make_unique<QWidget>();
    // This name and the grid's name below become part of the layout file name, which ends in
    // _frmTeste_DBGrid1.txt.
    window->setObjectName(QStringLiteral("frmTeste"));
    window->resize(1000, 400);
    // Grid and model are children of the window, which deletes them; the raw pointers in the
    // fixture are only views and must not be deleted.
    grid = new QTableView(window.get());
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setGeometry(0, 0, 1000, 400);
    source = new DataSetTableModel(window.get());
    helper->EvFormCreate(window.get());
    // A marker that no test copies from a cell. It tells "nothing was copied" (marker still there)
    // from "an empty text was copied" (marker gone).
    platform::SetClipboardText(QStringLiteral("<vazio>"));
  }

  // May be called several times in one test: each call builds a new table and attaches it to the
  // same grid and model, so values changed earlier are gone. A row must not have more values than
  // aCols has columns.
  void Bind(const QList<Col>& aCols, const QList<QVariantList>& aRows) {
    table = std::make_shared<db::MemTable>();
    for (const Col& c : aCols) table->fieldDefs().append(db::FieldDef{QString::fromLatin1(c.name), c.type, 50});
    table->createDataSet();
    for (const QVariantList& row : aRows) {
      table->append();
      for (int i = 0; i < row.size(); ++i) table->field(i).setValue(row[i]);
      table->post();
    }
    // Appending leaves the cursor on the last row added; the tests expect to start on the first
    // record.
    table->first();
    helper->AddDataSet(grid, table, source);
    // Showing the window and processing events gives the grid its real geometry, on which
    // CellCenter, ClickTitle and the width tests depend.
    window->show();
    QCoreApplication::processEvents();
  }

  void Select(int aRow, int aColumn) { grid->setCurrentIndex(source->index(aRow, aColumn)); }
  // Reads the table directly, past the model, so it shows what was stored and not what the grid
  // displays. The row counts from zero, and the field is found regardless of case: a column bound
  // as "ativo" is read as "ATIVO".
  QVariant Value(int aRow, const char* aField) const {
    return table->cell(aRow, table->fieldByName(QString::fromLatin1(aField)).index());
  }
  QPoint CellCenter(int aRow, int aColumn) const { return grid->visualRect(source->index(aRow, aColumn)).center(); }
  // Aims at the middle of the section, since a press near its edge would start a column resize. A
  // section at x 100 that is 50 wide is clicked at 125.
  void ClickTitle(int aColumn) {
    QHeaderView* header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(aColumn) + header->sectionSize(aColumn) / 2;
    SendClick(header->viewport(), QPoint(x, header->height() / 2));
  }
  // grab renders the grid into a pixmap at once, so anything the grid does while painting has
  // happened before titles and colours are read.
  void Paint() { (void)grid->grab(); }

  // Declared first and therefore destroyed last, so the helper outlives the window and the grid it
  // was attached to.
  std::shared_ptr<iFunctionsDBGridHelpers> helper;
  std::unique_ptr<QWidget> window;
  QTableView* grid = nullptr;
  DataSetTableModel* source = nullptr;
  std::shared_ptr<db::MemTable> table;
};

// Index rows count from zero and recNo from one: selecting row 2 puts the table on record 3, and
// moving the table to its first record brings the grid back to row 0.
TEST_F(GridHelper, CurrentRowFollowsTheCursorBothWays) {
  Bind({{"ID", db::FieldType::Integer}}, {{1}, {2}, {3}});
  Select(2, 0);
  EXPECT_EQ(table->recNo(), 3);
  table->first();
  EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(GridHelper, ClickAndSpaceToggleTheCheckColumn) {
  struct Case {
    db::FieldType type;
    QVariant before;
    QVariant afterClick;
    QVariant afterSpace;
  };
  // 0 and 1 swap under both click and space. An integer of 2 is neither mark: the click keeps it
  // at 2, while the space bar turns it into 0.
  const Case cases[] = {
      {db::FieldType::Integer, 0, 1, 1},
      {db::FieldType::Integer, 1, 0, 0},
      {db::FieldType::Integer, 2, 2, 0},
      {db::FieldType::SmallInt, 2, 2, 0},
      {db::FieldType::Boolean, false, true, true},
      {db::FieldType::Boolean, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(db::fieldTypeName(c.type).toStdString() + " " + c.before.toString().toStdString());
    Bind({{"NOME", db::FieldType::String}, {"ativo", c.type}}, {{QStringLiteral("x"), c.before}});
    SendClick(grid->viewport(), CellCenter(0, 1));
    EXPECT_EQ(Value(0, "ATIVO"), c.afterClick);

    // The click has already changed the value, so the row is rebuilt for the space bar to start
    // from the same state.
    Bind({{"NOME", db::FieldType::String}, {"ativo", c.type}}, {{QStringLiteral("x"), c.before}});
    Select(0, 0);  // the space bar works in any column
    SendKey(grid, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(Value(0, "ATIVO"), c.afterSpace);
  }
  // A click on another column leaves the mark alone.
  Bind({{"NOME", db::FieldType::String}, {"ATIVO", db::FieldType::Integer}}, {{QStringLiteral("x"), 0}});
  SendClick(grid->viewport(), CellCenter(0, 0));
  EXPECT_EQ(Value(0, "ATIVO"), 0);
}

TEST_F(GridHelper, SelectionsChangeIntegerAndBooleanCheckColumnsOnly) {
  using Op = void (iFunctionsDBGridHelpers::*)(DataSetTableModel*);
  struct Case {
    const char* name;
    Op op;
    db::FieldType type;
    QVariantList before;
    QVariantList after;
  };
  // For an Integer column only 0 and 1 count as marks, so inverting {0, 1, 2} gives {1, 0, 2} and
  // the 2 survives all three operations. A SmallInt column is left as it was even though it is
  // named ATIVO.
  const Case cases[] = {
      {"todos", &iFunctionsDBGridHelpers::SelecionarTodos, db::FieldType::Integer, {0, 1, 2}, {1, 1, 2}},
      {"nenhum", &iFunctionsDBGridHelpers::SelecionarNenhum, db::FieldType::Integer, {0, 1, 2}, {0, 0, 2}},
      {"inverter", &iFunctionsDBGridHelpers::SelecionarInverter, db::FieldType::Integer, {0, 1, 2}, {1, 0, 2}},
      {"todos smallint", &iFunctionsDBGridHelpers::SelecionarTodos, db::FieldType::SmallInt, {0, 1, 0}, {0, 1, 0}},
      {"todos bool", &iFunctionsDBGridHelpers::SelecionarTodos, db::FieldType::Boolean, {false, true, false},
       {true, true, true}},
      {"nenhum bool", &iFunctionsDBGridHelpers::SelecionarNenhum, db::FieldType::Boolean, {false, true, true},
       {false, false, false}},
      {"inverter bool", &iFunctionsDBGridHelpers::SelecionarInverter, db::FieldType::Boolean, {false, true, false},
       {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QVariantList> rows;
    for (const QVariant& v : c.before) rows.append({v});
    Bind({{"ATIVO", c.type}}, rows);
    table->setIndexFieldNames(QStringLiteral("ATIVO"));  // a sort on the column must not skip rows
    // The second record is chosen because a cursor wrongly left on the first would otherwise go
    // unnoticed; the bookmark has to be the same after the operation has walked the rows.
    Select(1, 0);
    const db::Bookmark before = table->bookmark();
    ((*helper).*c.op)(source);
    EXPECT_EQ(table->bookmark(), before);
    // Without the sort the rows come back in the order they were added. Still sorted, an inverted
    // {1, 0, 2} would be read as {0, 1, 2} and not match.
    table->setIndexFieldNames(QString());
    QVariantList after;
    for (int i = 0; i < table->recordCount(); ++i) after.append(Value(i, "ATIVO"));
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(GridHelper, TitleClicksAlternateTheSortAndMoveTheMark) {
  Bind({{"ID", db::FieldType::Integer}, {"NOME", db::FieldType::String}, {"ATIVO", db::FieldType::Integer}},
       {{1, QStringLiteral("b"), 0}, {2, QStringLiteral("a"), 0}, {3, QStringLiteral("c"), 0}});
  const QColor buttonFace = grid->palette().color(QPalette::Button);
  const QColor sorted(230, 190, 166);
  auto title = [&](int c) { return source->headerData(c, Qt::Horizontal).toString(); };
  // An unmarked title must report the button colour of the palette, and the sorted one the fixed
  // colour above.
  auto color = [&](int c) { return source->headerData(c, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(); };

  ClickTitle(2);  // the check column neither sorts nor marks
  Paint();
  EXPECT_EQ(table->indexFieldNames(), QString());
  EXPECT_EQ(title(2), QStringLiteral("ATIVO"));
  EXPECT_EQ(color(2), buttonFace);

  // The first click on a title sorts ascending, the next adds ":D" for descending and the third
  // goes back: NOME, NOME:D, NOME. The first row then shows "a" ascending and "c" descending, and
  // the triangle in the title turns with it.
  ClickTitle(1);
  Paint();
  EXPECT_EQ(table->indexFieldNames(), QStringLiteral("NOME"));
  EXPECT_EQ(title(1), QStringLiteral("\u25B3 NOME"));
  EXPECT_EQ(color(1), sorted);
  EXPECT_EQ(source->cellText(0, 1), QStringLiteral("a"));

  ClickTitle(1);
  Paint();
  EXPECT_EQ(table->indexFieldNames(), QStringLiteral("NOME:D"));
  EXPECT_EQ(title(1), QStringLiteral("\u25BD NOME"));
  EXPECT_EQ(source->cellText(0, 1), QStringLiteral("c"));

  ClickTitle(1);
  Paint();
  EXPECT_EQ(table->indexFieldNames(), QStringLiteral("NOME"));
  EXPECT_EQ(title(1), QStringLiteral("\u25B3 NOME"));

  // Another column starts ascending whatever the direction of the previous one, and the previous
  // title loses both its triangle and its colour.
  ClickTitle(0);
  Paint();
  EXPECT_EQ(table->indexFieldNames(), QStringLiteral("ID"));
  EXPECT_EQ(title(0), QStringLiteral("\u25B3 ID"));
  EXPECT_EQ(title(1), QStringLiteral("NOME"));
  EXPECT_EQ(color(1), buttonFace);

  table->setIndexFieldNames(QStringLiteral("ATIVO"));  // sorted elsewhere: the check title stays plain
  Paint();
  EXPECT_EQ(title(2), QStringLiteral("ATIVO"));
  EXPECT_EQ(color(2), buttonFace);
}

TEST_F(GridHelper, CopyShortcutsPutCellNamesAndColumnsOnTheClipboard) {
  // The blanks around " a " are trimmed in the copies, and the empty second row is skipped by the
  // column copies, which is why they give two values out of three rows.
  Bind({{"NOME", db::FieldType::String}, {"QTD", db::FieldType::SmallInt}, {"ATIVO", db::FieldType::Integer}},
       {{QStringLiteral(" a "), 1, 0}, {QString(), 2, 0}, {QStringLiteral("b"), 3, 0}});
  // A title different from the field name separates Shift+F, which copies NOME, from Shift+C,
  // which copies the title.
  source->setColumnTitle(0, QStringLiteral("Nome do Cliente"));
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    int column;
    QString expected;
  };
  // A SmallInt column is not copied, but the two shortcuts differ in effect: Ctrl+C leaves the
  // clipboard alone, so the marker stays, while Ctrl+L replaces it with an empty text.
  const Case cases[] = {
      {"ctrl+c", Qt::Key_C, Qt::ControlModifier, {}, 0, QStringLiteral("a")},
      {"ctrl+c small int", Qt::Key_C, Qt::ControlModifier, {}, 1, QStringLiteral("<vazio>")},
      {"shift+f", Qt::Key_F, Qt::ShiftModifier, QStringLiteral("F"), 0, QStringLiteral("NOME")},
      {"shift+c", Qt::Key_C, Qt::ShiftModifier, QStringLiteral("C"), 0, QStringLiteral("Nome do Cliente")},
      {"ctrl+l", Qt::Key_L, Qt::ControlModifier, {}, 0, QStringLiteral("a\r\nb")},
      {"ctrl+k", Qt::Key_K, Qt::ControlModifier, {}, 0, QStringLiteral("\"a\",\"b\"")},
      {"ctrl+j", Qt::Key_J, Qt::ControlModifier, {}, 0, QStringLiteral("a,b")},
      {"ctrl+enter", Qt::Key_Return, Qt::ControlModifier, {}, 0, QStringLiteral("a,b")},
      {"ctrl+l small int", Qt::Key_L, Qt::ControlModifier, {}, 1, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetClipboardText(QStringLiteral("<vazio>"));
    Select(0, c.column);
    SendKey(grid, c.key, c.mods, c.text);
    EXPECT_EQ(platform::ClipboardText(), c.expected);
    EXPECT_EQ(table->recNo(), 1);  // the column copies return to the current record
  }

  // On an empty data set nothing is copied.
  Bind({{"NOME", db::FieldType::String}}, {});
  for (int key : {Qt::Key_C, Qt::Key_L, Qt::Key_K}) {
    platform::SetClipboardText(QStringLiteral("<vazio>"));
    SendKey(grid, key, Qt::ControlModifier);
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("<vazio>"));
  }
}

TEST_F(GridHelper, KeysThatWouldAddOrDeleteRowsAreSwallowed) {
  Bind({{"ID", db::FieldType::Integer}}, {{1}, {2}});
  struct Case {
    int row;
    int key;
    Qt::KeyboardModifiers mods;
    int expected;
  };
  // EvDBGridKeyDown takes the key by reference and sets it to 0 to swallow it. Down is swallowed
  // on the last row only, and Delete only together with Ctrl.
  const Case cases[] = {
      {1, Qt::Key_Down, Qt::NoModifier, 0},  {0, Qt::Key_Down, Qt::NoModifier, Qt::Key_Down},
      {0, Qt::Key_Insert, Qt::NoModifier, 0}, {0, Qt::Key_Delete, Qt::ControlModifier, 0},
      {0, Qt::Key_Delete, Qt::NoModifier, Qt::Key_Delete},
  };
  for (const Case& c : cases) {
    Select(c.row, 0);
    int key = c.key;
    helper->EvDBGridKeyDown(grid, key, c.mods);
    EXPECT_EQ(key, c.expected) << c.row << " " << c.key;
  }
  // The same rule through a real key event: Down on the last of two records adds no third one and
  // leaves the cursor on record 2.
  Select(1, 0);
  SendKey(grid, Qt::Key_Down);
  EXPECT_EQ(table->recordCount(), 2);
  EXPECT_EQ(table->recNo(), 2);
}

TEST_F(GridHelper, FitGridWidthSpreadsTheSpareWidth) {
  Bind({{"A", db::FieldType::String}, {"B", db::FieldType::String}},
       {{QStringLiteral("curto"), QStringLiteral("um texto bem mais comprido")}, {QStringLiteral("x"), QString()}});
  const QFontMetrics fm(grid->font());
  // A column needs its widest text, title included, plus 3 pixels.
  const int a = std::max(fm.horizontalAdvance(QStringLiteral("A")), fm.horizontalAdvance(QStringLiteral("curto"))) + 3;
  const int b = std::max(fm.horizontalAdvance(QStringLiteral("B")),
                         fm.horizontalAdvance(QStringLiteral("um texto bem mais comprido"))) + 3;
  // What remains of the viewport after both columns and 20 pixels is shared equally. With a
  // viewport of 1000 and columns of 33 and 163, each gets (1000 - 33 - 163 - 20) / 2 = 392 more.
  const int spare = (grid->viewport()->width() - a - b - 20) / 2;
  // With no width to spare the expectations below would shrink the columns, so the test stops
  // here.
  ASSERT_GT(spare, 0);
  helper->FitGridWidth(grid);
  EXPECT_EQ(grid->columnWidth(0), a + spare);
  EXPECT_EQ(grid->columnWidth(1), b + spare);
}

TEST_F(GridHelper, FitGridFieldGivesBlobsFixedWidthAndTextsTheirWidest) {
  Bind({{"TEXTO", db::FieldType::String}, {"CONTEUDO", db::FieldType::Blob}, {"OBS", db::FieldType::Memo}},
       {{QStringLiteral("  largo valor  "), QByteArray("abc"), QStringLiteral("m")}, {QStringLiteral("x"), {}, {}}});
  // Lets the Blob column show its bytes as text, so the cell holding abc reads "abc" instead of a
  // placeholder.
  helper->EvDBGridBlobParaTexto(grid);
  EXPECT_EQ(source->cellText(0, 1), QStringLiteral("abc"));
  QTableView* g = grid;
  // Ctrl + numeric-keypad plus.
  SendKey(grid, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("+"));
  const QFontMetrics fm(g->font());
  // Text is measured without its surrounding blanks and gets 10 pixels more; Blob and Memo columns
  // get 150 whatever they hold.
  EXPECT_EQ(g->columnWidth(0), fm.horizontalAdvance(QStringLiteral("largo valor")) + 10);
  EXPECT_EQ(g->columnWidth(1), 150);
  EXPECT_EQ(g->columnWidth(2), 150);
}

TEST_F(GridHelper, FiltersQuoteTheValueAndEmptyValuesRemoveTheFilter) {
  Bind({{"NOME", db::FieldType::String}},
       {{QStringLiteral("d'ávila")}, {QStringLiteral("Silva")}, {QStringLiteral("D'ÁVILA NETO")}});
  // The field name is trimmed and upper-cased, and the value is upper-cased with its quote
  // doubled, so 'ávila becomes ''ÁVILA inside the pattern. Both names containing it match,
  // whatever their case, because the field goes through Upper.
  helper->FilterContendo(source, QStringLiteral(" nome "), QStringLiteral("'ávila"));
  EXPECT_TRUE(table->filtered());
  EXPECT_EQ(table->filter(), QStringLiteral("Upper(NOME) like '%''ÁVILA%'"));
  EXPECT_EQ(table->recordCount(), 2);

  helper->FilterIniciando(source, QStringLiteral("NOME"), QStringLiteral("sil"));
  EXPECT_EQ(table->filter(), QStringLiteral("Upper(NOME) like 'SIL%'"));
  EXPECT_EQ(table->recordCount(), 1);

  // Here the field is compared without Upper while the value is still upper-cased, so the filter
  // is aimed at names stored in capitals, such as D'ÁVILA NETO.
  helper->FilterIgual(source, QStringLiteral("NOME"), QStringLiteral("D'ávila neto"));
  EXPECT_EQ(table->filter(), QStringLiteral("NOME='D''ÁVILA NETO'"));
  EXPECT_EQ(table->recordCount(), 1);

  // An empty value removes the filter and its text, and both table and model show the three rows
  // again.
  helper->FilterContendo(source, QStringLiteral("NOME"), QString());
  EXPECT_FALSE(table->filtered());
  EXPECT_EQ(table->filter(), QString());
  EXPECT_EQ(table->recordCount(), 3);
  EXPECT_EQ(source->rowCount(), 3);

  helper->FilterIgual(source, QStringLiteral("OUTRO"), QStringLiteral("x"));  // unknown field: no filter
  EXPECT_FALSE(table->filtered());
}

TEST_F(GridHelper, MessageWindowShowsTextValuesOnly) {
  Bind({{"TEXTO", db::FieldType::String},
        {"ATIVO", db::FieldType::Integer},
        {"QTD", db::FieldType::SmallInt},
        {"VALOR", db::FieldType::Float}},
       {{QStringLiteral("  conteúdo longo  "), 1, 2, 1.5}, {QString(), 0, 0, 0.0}, {QVariant(), 0, 0, 0.0}});
  struct Case {
    int row;
    int column;
    bool shown;
    QString text;
  };
  const Case cases[] = {
      {0, 0, true, QStringLiteral("conteúdo longo")},
      {1, 0, true, QString()},  // empty but not null
      {2, 0, false, {}},        // null
      {0, 1, false, {}},        // check column
      {0, 2, false, {}},        // small integer
      {0, 3, false, {}},        // float
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    Select(c.row, c.column);
    QString title, text;
    QSize size;
    // Title, size and text are copied out inside the callback, since the window may no longer
    // exist once WithModal returns. Closing it there is what lets a blocking key event finish.
    const bool shown = WithModal([&] { SendKey(grid, Qt::Key_M, Qt::NoModifier, QStringLiteral("m")); },
                                 [&](QWidget* w) {
                                   title = w->windowTitle();
                                   size = w->size();
                                   text = w->findChild<QPlainTextEdit*>()->toPlainText();
                                   w->close();
                                 });
    EXPECT_EQ(shown, c.shown);
    if (c.shown) {
      EXPECT_EQ(title, QStringLiteral("Mensagens"));
      EXPECT_EQ(size, QSize(600, 400));
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST_F(GridHelper, HelpWindowOfTheRightButtonCopiesTheColumn) {
  Bind({{"NOME", db::FieldType::String}}, {{QStringLiteral("a")}, {QStringLiteral("b")}});
  Select(0, 0);
  QString name, caption;
  const bool shown = WithModal([&] { SendClick(grid->viewport(), CellCenter(0, 0), Qt::RightButton); },
                               [&](QWidget* w) {
                                 name = w->objectName();
                                 caption = w->windowTitle();
                                 // The key goes to the popup, not the grid, and gives the same
                                 // quoted list as Ctrl+K in the grid: rows a and b become "a","b".
                                 SendKey(w, Qt::Key_K, Qt::ControlModifier);
                               });
  EXPECT_TRUE(shown);
  EXPECT_EQ(name, QStringLiteral("aFormPopup"));
  EXPECT_EQ(caption, QStringLiteral("Popup - ESC(Sair)"));
  EXPECT_EQ(platform::ClipboardText(), QStringLiteral("\"a\",\"b\""));
}

TEST_F(GridHelper, LayoutFilesRestoreColumnsAndNeedATitle) {
  const QString dir = testsupport::tempDir(QStringLiteral("gridlayout"));
  // Points the program directory at a temporary folder while the scope lives, so the layout file
  // is written there and not beside the real program.
  Paths::ProgramDirScope scope(dir);
  Bind({{"ID", db::FieldType::Integer}, {"NOME", db::FieldType::String}}, {{1, QStringLiteral("a")}});
  grid->setColumnWidth(0, 77);
  grid->setColumnWidth(1, 123);
  source->setColumnTitle(1, QStringLiteral("Nome"));
  // Closing the form saves the widths 77 and 123 and the new title.
  helper->EvFormClose(window.get());
  const QString file = TFunctionsDBGridHelper::LayoutFileName(window.get(), grid);
  EXPECT_TRUE(file.startsWith(dir + QStringLiteral("/DBGridLayouts/")));
  EXPECT_TRUE(file.endsWith(QStringLiteral("_frmTeste_DBGrid1.txt")));
  ASSERT_TRUE(QFile::exists(file));

  helper->AddDataSet(grid, table, source);  // fresh columns
  // Moves the width away from the saved 123, so that only a real load can bring it back.
  grid->setColumnWidth(1, 10);
  helper->ColumnsLoad(window.get(), grid);
  EXPECT_EQ(source->columns()[1].title, QStringLiteral("Nome"));
  EXPECT_EQ(grid->columnWidth(0), 77);
  EXPECT_EQ(grid->columnWidth(1), 123);

  // The old file has to go first, or its presence would hide that saving a grid with an empty
  // column title writes nothing.
  QFile::remove(file);
  source->setColumnTitle(0, QString());
  helper->ColumnsSave(window.get(), grid);
  EXPECT_FALSE(QFile::exists(file));
}

// Case matters here, unlike in the filter calls: "nome" hides nothing and "NOME" hides the column.
TEST_F(GridHelper, ColumnsVisibleMatchesTheFieldNameExactly) {
  Bind({{"ID", db::FieldType::Integer}, {"NOME", db::FieldType::String}}, {{1, QStringLiteral("a")}});
  helper->ColumnsVisible(grid, QStringLiteral("nome"), false);
  EXPECT_FALSE(grid->isColumnHidden(1));
  helper->ColumnsVisible(grid, QStringLiteral("NOME"), false);
  EXPECT_TRUE(grid->isColumnHidden(1));
}

}  // namespace
