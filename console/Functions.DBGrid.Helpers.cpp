/*
 * Gives table views over a DataSetTableModel a shared set of behaviours: a clickable check column,
 * sorting by title, copying, a text window for long fields, filters, width fitting and saved
 * column layouts. EvFormCreate prepares the grids of a form and attaches an event object and a
 * drawing delegate, which hold the helper only weakly and pass keys, clicks and painting to the Ev
 * methods. Those run the individual DBGrid steps in a fixed order. A step that has used a key
 * clears it through the reference, which hides it from later steps and from the grid.
 */
#include "console/Functions.DBGrid.Helpers.h"

#include "console/Functions.Procedures.h"
#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/SysUtils.h"
#include "platform/Clipboard.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

const QString kClassName = QStringLiteral("TFunctionsDBGridHelper");
// Kept in upper case because IsCheckName upper-cases the field name before comparing.
const QString kAtivo = QStringLiteral("ATIVO");
// The blank after the triangle belongs to the mark: it is added and stripped together with it, so
// the caption itself comes back unchanged.
const QString kMarkAsc = QStringLiteral("\u25B3 ");
const QString kMarkDesc = QStringLiteral("\u25BD ");
const QColor kSortedTitleColor(230, 190, 166);
const QColor kFocusedRowColor(242, 221, 208);
// Under this name EvFormCreate finds the event object of an earlier call and removes it.
const char* const kGlueName = "TFunctionsDBGridHelperEvents";

// 16 x 16 check images: an empty rounded square and the same square with a check mark.
const char* const kImgDesmarcado =
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAJElEQVR42mNgoBZISEj4TwrG0EwqQDFk1IBRA4aJARRnJkoAAGQ8o69eko3pAAAA"
    "AElFTkSuQmCC";
const char* const kImgMarcado =
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAATUlEQVR42mNgoBZISEj4TwrG0EwqQDGErgYwVNgMoAEgzQQNgCnAp5mgAeiGYBPD6wVk"
    "Ddg0ExUGMI24vERUIOLSPLAJCasBFGcmSgAAfdB4RJ6eAcYAAAAASUVORK5CYII=";

// The pixmaps are built on first use and then shared. They cannot be namespace constants like the
// colours, because a QPixmap needs the GUI application to exist.
const QPixmap& Image(bool aMarcado) {
  static const QPixmap marcado = [] {
    QPixmap p;
    p.loadFromData(QByteArray::fromBase64(kImgMarcado), "PNG");
    return p;
  }();
  static const QPixmap desmarcado = [] {
    QPixmap p;
    p.loadFromData(QByteArray::fromBase64(kImgDesmarcado), "PNG");
    return p;
  }();
  return aMarcado ? marcado : desmarcado;
}

QTableView* AsGrid(QObject* aObject) { return qobject_cast<QTableView*>(aObject); }

// Null for a grid that has no model or a model of another class. The steps below take that as
// "nothing to do", so foreign grids pass through without an error.
DataSetTableModel* SourceOf(QTableView* aGrid) {
  return aGrid ? qobject_cast<DataSetTableModel*>(aGrid->model()) : nullptr;
}

db::DataSet* DataSetOf(QTableView* aGrid) {
  DataSetTableModel* source = SourceOf(aGrid);
  return source ? source->dataSet() : nullptr;
}

bool HasRecords(const db::DataSet* aDataSet) { return aDataSet && aDataSet->active() && !aDataSet->isEmpty(); }

bool IsCheckName(const QString& aName) { return SysUtils::UpperCase(aName) == kAtivo; }

bool IsIntegerCheck(const db::Field& aField) {
  return aField.type() == db::FieldType::SmallInt || aField.type() == db::FieldType::Integer;
}

// The ATIVO field of a data set, when it has one of a check type.
db::Field* CheckField(db::DataSet* aDataSet) {
  if (!aDataSet || !aDataSet->active()) return nullptr;
  for (int i = 0; i < aDataSet->fieldCount(); ++i) {
    db::Field& field = aDataSet->field(i);
    if (!IsCheckName(field.name())) continue;
    if (IsIntegerCheck(field) || field.type() == db::FieldType::Boolean) return &field;
  }
  return nullptr;
}

// Tests one given field, for work on a particular column, while CheckField searches the whole data
// set for the first match.
bool IsCheckField(const db::Field* aField) {
  return aField && IsCheckName(aField->name()) &&
         (IsIntegerCheck(*aField) || aField->type() == db::FieldType::Boolean);
}

// Kinds read as text (string, integer, dates, blob, memo).
bool InSetA(db::FieldType aType) {
  switch (aType) {
    case db::FieldType::String:
    case db::FieldType::Integer:
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Blob:
    case db::FieldType::Memo:
      return true;
    // SmallInt, LargeInt and Boolean, among others, end up here; columns of these types give no
    // list when copied and open no text window.
    default:
      return false;
  }
}

bool IsBlobField(const db::Field* aField) {
  return aField && (aField->type() == db::FieldType::Blob || aField->type() == db::FieldType::Memo);
}

// Without a current cell the first column counts as selected. A model without columns gives -1,
// which fieldAt turns into a null field.
int SelectedColumn(QTableView* aGrid) {
  const QModelIndex current = aGrid->currentIndex();
  if (current.isValid()) return current.column();
  return aGrid->model() && aGrid->model()->columnCount() > 0 ? 0 : -1;
}

db::Field* SelectedField(QTableView* aGrid) {
  DataSetTableModel* source = SourceOf(aGrid);
  return source ? source->fieldAt(SelectedColumn(aGrid)) : nullptr;
}

QString StripMarks(QString aCaption) {
  aCaption.remove(kMarkAsc);
  aCaption.remove(kMarkDesc);
  return aCaption;
}

// These are the two kinds DBGridTitleClickOrdernar can sort, so both places have to change
// together. A null pointer gives false.
bool IsSortable(db::DataSet* aDataSet) {
  return dynamic_cast<db::MemTable*>(aDataSet) || dynamic_cast<db::Query*>(aDataSet);
}

void SetClipboardText(const QString& aText) { platform::SetClipboardText(aText); }

// Doubles quotes inside the value so that it cannot end the literal early: O'B becomes 'O''B'.
QString Quoted(const QString& aValue) {
  QString v = aValue;
  v.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The default drawing of a cell, used by the current-row highlight.
QStyledItemDelegate& PlainDelegate() {
  // One plain delegate serves all grids for the life of the program. Using the grid's own delegate
  // here would call back into the helper and recurse without end.
  static auto* delegate = new QStyledItemDelegate();
  return *delegate;
}

QList<QTableView*> GridsOf(QObject* aForm) {
  QList<QTableView*> grids;
  if (auto* form = qobject_cast<QWidget*>(aForm)) grids = form->findChildren<QTableView*>();
  return grids;
}

// Typed character of a key event; Ctrl + letter gives its control character, Ctrl + Enter 10.
QChar CharOf(const QKeyEvent* aEvent) {
  const Qt::KeyboardModifiers mods = aEvent->modifiers();
  // Alt is excluded because Windows reports AltGr as Ctrl+Alt, and such keys should give the
  // character they type.
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
    const int key = aEvent->key();
    // Key_C gives 3, Key_J 10, Key_K 11 and Key_L 12, the codes EvDBGridKeyPress and the copy step
    // test for. Ctrl+J is therefore the same as Ctrl+Enter.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(char16_t(key - Qt::Key_A + 1));
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return QChar(char16_t(10));
  }
  const QString text = aEvent->text();
  return text.isEmpty() ? QChar() : text.at(0);
}

// Errors of grid events go to the window's general error display.
void ShowEventError(const QString& aText) { FunctionsProcedures::MsgErroPlataforma(aText); }

// Draws cells of a grid through the helper after the default drawing.
class TDBGridDelegate final : public QStyledItemDelegate {
public:
  TDBGridDelegate(QTableView* aGrid, std::weak_ptr<TFunctionsDBGridHelper> aHelper)
      : QStyledItemDelegate(aGrid), fGrid(aGrid), fHelper(std::move(aHelper)) {}

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QStyledItemDelegate::paint(aPainter, aOption, aIndex);
    // The delegate belongs to the grid and can outlive the helper; the cell then keeps its default
    // drawing.
    auto helper = fHelper.lock();
    if (!helper) return;
    try {
      // Brushes and pens set by the helper must not leak into the next cell, so the state is
      // restored on the error path too.
      aPainter->save();
      helper->EvDBGridDrawColumnCell(fGrid, aPainter, aOption, aIndex);
      aPainter->restore();
    } catch (const platform::Error&) {
      aPainter->restore();  // the helper kept the text; painting never raises
    }
  }

private:
  QTableView* fGrid;
  std::weak_ptr<TFunctionsDBGridHelper> fHelper;
};

// Key and mouse events of a grid, handed to the helper.
class TDBGridEvents final : public QObject {
public:
  TDBGridEvents(QTableView* aGrid, std::weak_ptr<TFunctionsDBGridHelper> aHelper, bool aKeyDown, bool aKeyPress,
                bool aMouseUp)
      : QObject(aGrid), fGrid(aGrid), fHelper(std::move(aHelper)), fKeyDown(aKeyDown), fKeyPress(aKeyPress),
        fMouseUp(aMouseUp) {
    setObjectName(QLatin1String(kGlueName));
    // Keys arrive at the grid itself but mouse events at its viewport, so both need the filter.
    aGrid->installEventFilter(this);
    aGrid->viewport()->installEventFilter(this);
  }

  // Runs a handler; an error goes to the error display.
  template <class F>
  void Call(F&& aWork) {
    // The locked pointer keeps the helper alive until the handler returns, even if the handler
    // opens a modal window.
    auto helper = fHelper.lock();
    if (!helper) return;
    try {
      aWork(*helper);
    } catch (const platform::Error& e) {
      ShowEventError(e.message());
    }
  }

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aWatched == fGrid && aEvent->type() == QEvent::ShortcutOverride) {
      // The grid's own keys win over window shortcuts.
      auto* key = static_cast<QKeyEvent*>(aEvent);
      if (fKeyPress && (key->modifiers() & Qt::ControlModifier)) {
        const QChar c = CharOf(key);
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // firing a shortcut. Only the codes of the copy commands are claimed; other Ctrl
        // combinations stay available to the window.
        if (c == QChar(3) || c == QChar(10) || c == QChar(11) || c == QChar(12)) {
          aEvent->accept();
          return true;
        }
      }
      return false;
    }
    if (aWatched == fGrid && aEvent->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(aEvent);
      if (fKeyDown) {
        // The handler gets a copy it may set to 0. Returning true then stops the event, so a
        // swallowed Insert never reaches the grid.
        int code = key->key();
        Call([&](TFunctionsDBGridHelper& h) { h.EvDBGridKeyDown(fGrid, code, key->modifiers()); });
        if (code == 0) return true;
      }
      // Runs only when the key-down step left the key alone. Keys without a character, such as the
      // arrows, skip it and go to the grid.
      if (fKeyPress) {
        QChar c = CharOf(key);
        if (!c.isNull()) {
          Call([&](TFunctionsDBGridHelper& h) { h.EvDBGridKeyPress(fGrid, c, key->modifiers()); });
          if (c.isNull()) return true;
        }
      }
      return false;
    }
    if (fMouseUp && aWatched == fGrid->viewport() && aEvent->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(aEvent);
      // Button and position are copied out now, because the mouse event no longer exists when the
      // queued call runs.
      const Qt::MouseButton button = mouse->button();
      const QPoint pos = mouse->globalPosition().toPoint();
      if (button == Qt::RightButton) {
        // After the event: the help window is modal.
        QPointer<TDBGridEvents> self(this);
        // The grid may be deleted before the queue gets to this call, taking this object along;
        // the guarded pointer then turns it into nothing.
        QMetaObject::invokeMethod(
            this,
            [self, button, pos] {
              if (self) self->Call([&](TFunctionsDBGridHelper& h) { h.DBGridMouseUp(self->fGrid, button, pos); });
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

private:
  QTableView* fGrid;
  std::weak_ptr<TFunctionsDBGridHelper> fHelper;
  bool fKeyDown;
  bool fKeyPress;
  bool fMouseUp;
};

// Keys of the help window: Esc closes, Ctrl+C/L/K are written into the hidden edit.
class TFormPopupKeys final : public QObject {
public:
  TFormPopupKeys(QDialog* aForm, QLineEdit* aEdit) : QObject(aForm), fForm(aForm), fEdit(aEdit) {}

protected:
  bool eventFilter(QObject*, QEvent* aEvent) override {
    if (aEvent->type() != QEvent::KeyPress && aEvent->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(aEvent);
    if (aEvent->type() == QEvent::ShortcutOverride) {
      // Claims Ctrl keys from shortcuts, so that they come back as KeyPress and reach the test
      // below.
      if (key->modifiers() & Qt::ControlModifier) {
        aEvent->accept();
        return true;
      }
      return false;
    }
    if (key->key() == Qt::Key_Escape) {
      fForm->reject();
      return true;
    }
    if (key->modifiers() & Qt::ControlModifier) {
      QString text;
      if (key->key() == Qt::Key_C) text = QStringLiteral("CTRL+C");
      else if (key->key() == Qt::Key_L) text = QStringLiteral("CTRL+L");
      else if (key->key() == Qt::Key_K) text = QStringLiteral("CTRL+K");
      // The hidden edit carries the choice out of the dialog: FormPopup reads its text after the
      // window closes. Esc leaves it empty, which means no choice.
      if (!text.isEmpty()) {
        fEdit->setText(text);
        fForm->accept();
      }
    }
    return true;  // other keys do nothing
  }

private:
  QDialog* fForm;
  QLineEdit* fEdit;
};

}  // namespace

std::shared_ptr<iFunctionsDBGridHelpers> TFunctionsDBGridHelper::New() {
  // A shared pointer is required: EvFormCreate hands out weak_from_this(), which stays empty for
  // an object no shared pointer owns.
  return std::make_shared<TFunctionsDBGridHelper>();
}

// The way into RunGuarded for this class, giving it the operation's name and FMsg. Operations call
// one another, so guards nest: a title click passes through EvDBGridTitleClick and then
// DBGridTitleClickOrdernar, each with its own.
template <class F>
void TFunctionsDBGridHelper::Guard(const QString& aOperation, F&& aWork) {
  RunGuarded(kClassName, aOperation, std::forward<F>(aWork), &FMsg, TErrorForm{QStringLiteral("."), SysUtils::CRLF});
}

// Saving and loading share this name, built from the executable, form and grid: the last part for
// grid GridItems on form FormMain is "_FormMain_GridItems.txt". Renaming either object loses the
// saved layout, and two grids with the same name on a form would share one file.
QString TFunctionsDBGridHelper::LayoutFileName(QObject* aForm, QTableView* aGrid) {
  return Paths::Combine(Paths::ProgramDir(), QStringLiteral("DBGridLayouts"),
                        Paths::ExecutableName() + QLatin1Char('_') + aForm->objectName() + QLatin1Char('_') +
                            aGrid->objectName() + QStringLiteral(".txt"));
}

// ---------------------------------------------------------------- window

void TFunctionsDBGridHelper::EvFormClose(QObject* aForm) {
  Guard(QStringLiteral("EvFormClose"), [&] {
    // Grids without a DataSetTableModel are skipped inside ColumnsSave. Reading the layout back is
    // a separate ColumnsLoad call, which EvFormCreate does not make.
    for (QTableView* grid : GridsOf(aForm)) ColumnsSave(aForm, grid);
  });
}

void TFunctionsDBGridHelper::EvFormCreate(QObject* aForm) {
  Guard(QStringLiteral("EvFormCreate"), [&] {
    std::weak_ptr<TFunctionsDBGridHelper> self = weak_from_this();
    for (QTableView* grid : GridsOf(aForm)) {
      grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
      grid->setSelectionBehavior(QAbstractItemView::SelectItems);
      grid->setSelectionMode(QAbstractItemView::SingleSelection);
      // The view's own sorting stays off, because a title click sorts the data set and not the
      // model. Clickable header sections are still needed, as they send that click.
      grid->setSortingEnabled(false);
      grid->setShowGrid(true);
      grid->setTabKeyNavigation(true);
      grid->horizontalHeader()->setVisible(true);
      grid->horizontalHeader()->setSectionsClickable(true);
      grid->horizontalHeader()->setHighlightSections(false);
      grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
      grid->verticalHeader()->setVisible(true);
      grid->verticalHeader()->setSectionsClickable(false);
      FonteDBGrid(grid);

      // A grid can list events it handles itself in this property. With "OnTitleClick" in the
      // list, title clicks are not connected here while the other events still are.
      const QStringList own = grid->property(kDBGridOwnEvents).toStringList();
      auto attach = [&](const char* aEvent) { return !own.contains(QLatin1String(aEvent), Qt::CaseInsensitive); };

      // Deleting the old object removes its event filters and connections. Otherwise a second call
      // for the same form would run each handler twice, and a click on the check column would
      // toggle it back.
      delete grid->findChild<QObject*>(QLatin1String(kGlueName), Qt::FindDirectChildrenOnly);
      auto* events = new TDBGridEvents(grid, self, attach("OnKeyDown"), attach("OnKeyPress"), attach("OnMouseUp"));
      if (attach("OnCellClick"))
        QObject::connect(grid, &QAbstractItemView::clicked, events, [events, grid](const QModelIndex& aIndex) {
          events->Call([&](TFunctionsDBGridHelper& h) { h.EvDBGridCellClick(grid, aIndex.column()); });
        });
      if (attach("OnDblClick"))
        QObject::connect(grid, &QAbstractItemView::doubleClicked, events, [events, grid](const QModelIndex&) {
          events->Call([&](TFunctionsDBGridHelper& h) { h.EvDBGridDblClick(grid); });
        });
      if (attach("OnTitleClick"))
        QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, events, [events, grid](int aSection) {
          events->Call([&](TFunctionsDBGridHelper& h) { h.EvDBGridTitleClick(grid, aSection); });
        });
      if (attach("OnDrawColumnCell") && !dynamic_cast<TDBGridDelegate*>(grid->itemDelegate()))
        grid->setItemDelegate(new TDBGridDelegate(grid, self));
    }
  });
}

void TFunctionsDBGridHelper::EvFormCreatePopupMenuDBGrid(QObject* aForm, QMenu*& aPopupMenu) {
  Guard(QStringLiteral("EvFormCreatePopupMenuDBGrid"), [&] {
    auto* form = qobject_cast<QWidget*>(aForm);
    if (!form) return;
    // A null menu is created here, owned by the form and returned through the reference. A menu
    // passed in is used as it is, without adding the copy item.
    if (!aPopupMenu) {
      aPopupMenu = new QMenu(form);
      auto* item = aPopupMenu->addAction(QStringLiteral("Copiar Campo"));
      item->setObjectName(QStringLiteral("Copiar_Campo"));
      item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
      std::weak_ptr<TFunctionsDBGridHelper> self = weak_from_this();
      QObject::connect(item, &QAction::triggered, item, [self, item] {
        if (auto helper = self.lock()) helper->HandlePopupItemDBGrid(item);
      });
    }
    // One menu serves several grids of the form. It is also the context of the connections, so
    // they end when the menu is destroyed.
    QPointer<QMenu> menu(aPopupMenu);
    for (QTableView* grid : GridsOf(aForm)) {
      if (grid->contextMenuPolicy() == Qt::CustomContextMenu) continue;  // has a menu of its own
      grid->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(grid, &QWidget::customContextMenuRequested, menu, [menu, grid](const QPoint& aPos) {
        if (menu) menu->popup(grid->viewport()->mapToGlobal(aPos));
      });
    }
  });
}

void TFunctionsDBGridHelper::HandlePopupItemDBGrid(QObject* aSender) {
  Guard(QStringLiteral("HandlePopupItemDBGrid"), [&] {
    if (!aSender || SysUtils::UpperCase(aSender->objectName()) != QStringLiteral("COPIAR_CAMPO")) return;
    // Copying is done by replaying Ctrl+C to the focused widget. In a grid it takes the path of a
    // typed key: event filter, character 3, DBGridKeyPressCopyToClipboard.
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    // Ctrl down, C down, C up, Ctrl up, through the window's queue.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier));
    // postEvent takes ownership of the event objects, so they are created with new and not deleted
    // here.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier));
  });
}

// ---------------------------------------------------------------- grid events

void TFunctionsDBGridHelper::EvDBGridCellClick(QTableView* aGrid, int aColumn) {
  Guard(QStringLiteral("EvDBGridCellClick"), [&] { DBGridCellClickAtivo(aGrid, aColumn); });
}

void TFunctionsDBGridHelper::EvDBGridDblClick(QObject* aSender) {
  Guard(QStringLiteral("EvDBGridDblClick"), [&] { DBGridDblClickShowBlob(aSender); });
}

void TFunctionsDBGridHelper::EvDBGridDrawColumnCell(QObject* aSender, QPainter* aPainter,
                                                    const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) {
  Guard(QStringLiteral("EvDBGridDrawColumnCell"), [&] {
    DBGridDrawColumnCellColumnIndexada(aSender, aPainter, aOption, aIndex, 1);
    // Order matters: the highlight fills the whole cell, so the check image has to be drawn after
    // it.
    DBGridDrawColumnCellRegistroFocado(aSender, aPainter, aOption, aIndex);
    DBGridDrawColumnCellAtivo(aSender, aPainter, aOption, aIndex);
  });
}

void TFunctionsDBGridHelper::EvDBGridKeyDown(QObject* aSender, int& aKey, Qt::KeyboardModifiers aShift) {
  Guard(QStringLiteral("EvDBGridKeyDown"), [&] {
    QTableView* grid = AsGrid(aSender);
    const bool ctrl = aShift & Qt::ControlModifier;
    const bool keypad = aShift & Qt::KeypadModifier;
    // Asks for the keypad modifier, so Ctrl with the plus or minus of the main keyboard does
    // nothing here. The key is not cleared and goes on to the grid.
    if (grid && ctrl && keypad && aKey == Qt::Key_Plus) FitGridField(grid);
    if (grid && ctrl && keypad && aKey == Qt::Key_Minus) FitGridWidth(grid);
    DBGridKeyDownNaoInserirLinha(aSender, aKey, aShift);
  });
}

void TFunctionsDBGridHelper::EvDBGridKeyPress(QObject* aSender, QChar& aKey, Qt::KeyboardModifiers aShift) {
  Guard(QStringLiteral("EvDBGridKeyPress"), [&] {
    // The steps share aKey, and one that uses the key sets it to null so that later ones no longer
    // match. Shift+C, for example, is consumed here and never reaches the space or M test.
    DBGridKeyPressCopyToClipboard(aSender, aKey, aShift);
    QTableView* grid = AsGrid(aSender);
    if (grid && aKey == QChar(12)) {
      DBGridKeyPressCopyToClipboardColuna(grid, TTipoCopiaColuna::Linhas);
      aKey = QChar();
    } else if (grid && aKey == QChar(11)) {
      DBGridKeyPressCopyToClipboardColuna(grid, TTipoCopiaColuna::AspasVirgula);
      aKey = QChar();
    } else if (grid && aKey == QChar(10)) {
      DBGridKeyPressCopyToClipboardColuna(grid, TTipoCopiaColuna::Virgula);
      aKey = QChar();
    }
    DBGridKeyPressSpaceKeyAtivo(aSender, aKey);
    DBGridKeyPressShowBlob(aSender, aKey);
  });
}

void TFunctionsDBGridHelper::EvDBGridTitleClick(QTableView* aGrid, int aColumn) {
  Guard(QStringLiteral("EvDBGridTitleClick"), [&] { DBGridTitleClickOrdernar(aGrid, aColumn, 1); });
}

void TFunctionsDBGridHelper::EvDBGridPosDataSet(QObject* aSender) {
  Guard(QStringLiteral("EvDBGridPosDataSet"), [&] { FonteDBGrid(aSender); });
}

void TFunctionsDBGridHelper::EvDBGridBlobParaTexto(QObject* aSender) {
  Guard(QStringLiteral("EvDBGridBlobParaTexto"), [&] {
    DataSetTableModel* source = SourceOf(AsGrid(aSender));
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!ds || !ds->active()) return;
    // The model remembers the setting by field name, so it is enough to do this once after the
    // fields exist.
    for (int i = 0; i < ds->fieldCount(); ++i)
      if (IsBlobField(&ds->field(i))) source->setBlobAsText(ds->field(i).name(), true);
  });
}

// ---------------------------------------------------------------- check column

void TFunctionsDBGridHelper::DBGridCellClickAtivo(QTableView* aGrid, int aColumn) {
  Guard(QStringLiteral("DBGridCellClickAtivo"), [&] {
    DataSetTableModel* source = SourceOf(aGrid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!HasRecords(ds)) return;
    db::Field* field = source->fieldAt(aColumn);
    if (!IsCheckField(field)) return;
    // Edits the cursor's row, not a row passed in. With a grid set up by DataSetTableModel::bind
    // the press has already moved the cursor to the clicked row when the click is signalled.
    // Posting right after the change stores it at once.
    ds->edit();
    if (field->type() == db::FieldType::Boolean) {
      field->setAsBoolean(!field->asBoolean());
    } else {
      const int value = field->asInteger();
      // Swaps 0 and 1 and keeps other numbers: 7 stays 7.
      field->setAsInteger(value == 0 ? 1 : value == 1 ? 0 : value);
    }
    ds->post();
  });
}

void TFunctionsDBGridHelper::DBGridKeyPressSpaceKeyAtivo(QObject* aSender, QChar& aKey) {
  Guard(QStringLiteral("DBGridKeyPressSpaceKeyAtivo"), [&] {
    if (aKey != QLatin1Char(' ')) return;
    db::DataSet* ds = DataSetOf(AsGrid(aSender));
    if (!AsGrid(aSender) || !HasRecords(ds)) return;
    // Space works from whichever column is selected, because the field is searched in the data set
    // and not taken from the current cell.
    db::Field* field = CheckField(ds);
    if (!field) return;
    ds->edit();
    // In an integer field 0 becomes 1 and other values become 0, so 7 turns into 0 here while a
    // click would leave it.
    if (field->type() == db::FieldType::Boolean) field->setAsBoolean(!field->asBoolean());
    else field->setAsInteger(field->asInteger() == 0 ? 1 : 0);
    ds->post();
    aKey = QChar();
  });
}

void TFunctionsDBGridHelper::Selecionar(DataSetTableModel* aDataSource, TTipoSelecao aTipo) {
  db::DataSet* ds = aDataSource ? aDataSource->dataSet() : nullptr;
  if (!HasRecords(ds)) return;
  db::Field* field = CheckField(ds);
  // Narrower than CheckField: with a SmallInt field the bulk selection changes nothing.
  if (!field || (field->type() != db::FieldType::Integer && field->type() != db::FieldType::Boolean)) return;
  const bool boolean = field->type() == db::FieldType::Boolean;
  const db::Bookmark position = ds->bookmark();
  // From here on the grid shows neither the cursor walk nor the single edits; the matching
  // enableControls brings one refresh. Both exits below must call it, or the grid would stay
  // frozen.
  aDataSource->disableControls();
  try {
    // Rows are visited by bookmark, so a sort or filter on ATIVO cannot skip or repeat one.
    std::vector<db::Bookmark> rows;
    for (ds->first(); !ds->eof(); ds->next()) rows.push_back(ds->bookmark());
    for (db::Bookmark row : rows) {
      // Posting an earlier row may have made this one unreachable, so the bookmark is checked
      // again just before use.
      if (!ds->bookmarkValid(row)) continue;
      ds->gotoBookmark(row);
      if (boolean) {
        const bool value = field->asBoolean();
        // Rows already in the wanted state are skipped and need no edit or post. Inverter matches
        // neither test and flips each visited row.
        if (aTipo == TTipoSelecao::Todos && value) continue;
        if (aTipo == TTipoSelecao::Nenhum && !value) continue;
        ds->edit();
        field->setAsBoolean(!value);
        ds->post();
      } else {
        const int value = field->asInteger();
        if (aTipo == TTipoSelecao::Todos && value != 0) continue;
        if (aTipo == TTipoSelecao::Nenhum && value != 1) continue;
        ds->edit();
        field->setAsInteger(value == 0 ? 1 : value == 1 ? 0 : value);
        ds->post();
      }
    }
  } catch (...) {
    // The cursor goes back before the controls are enabled, so the refresh already shows the old
    // position; the error then continues to the caller's Guard.
    if (ds->bookmarkValid(position)) ds->gotoBookmark(position);
    aDataSource->enableControls();
    throw;
  }
  if (ds->bookmarkValid(position)) ds->gotoBookmark(position);
  aDataSource->enableControls();
}

void TFunctionsDBGridHelper::SelecionarTodos(DataSetTableModel* aDataSource) {
  Guard(QStringLiteral("SelecionarTodos"), [&] { Selecionar(aDataSource, TTipoSelecao::Todos); });
}

void TFunctionsDBGridHelper::SelecionarNenhum(DataSetTableModel* aDataSource) {
  Guard(QStringLiteral("SelecionarNenhum"), [&] { Selecionar(aDataSource, TTipoSelecao::Nenhum); });
}

void TFunctionsDBGridHelper::SelecionarInverter(DataSetTableModel* aDataSource) {
  Guard(QStringLiteral("SelecionarInverter"), [&] { Selecionar(aDataSource, TTipoSelecao::Inverter); });
}

// ---------------------------------------------------------------- drawing

void TFunctionsDBGridHelper::DBGridDrawColumnCellColumnIndexada(QObject* aSender, QPainter*,
                                                                const QStyleOptionViewItem&,
                                                                const QModelIndex& aIndex, int aFlag) {
  // Runs for painted cells although it changes the column title. That stays cheap because the
  // model ignores a title or colour equal to the present one.
  Guard(QStringLiteral("DBGridDrawColumnCellColumnIndexada"), [&] {
    QTableView* grid = AsGrid(aSender);
    DataSetTableModel* source = SourceOf(grid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!HasRecords(ds)) return;
    const int column = aIndex.column();
    if (column < 0 || column >= source->columns().size()) return;
    const QColor buttonFace = grid->palette().color(QPalette::Button);
    db::Field* field = source->fieldAt(column);
    // With flag 1 the check column never gets a sort mark, in line with the title click, which
    // refuses to sort it under the same flag.
    if (aFlag == 1 && IsCheckField(field)) {
      source->setColumnTitleColor(column, buttonFace);
      return;
    }
    if (!IsSortable(ds)) {
      source->setColumnTitleColor(column, buttonFace);
      return;
    }
    // Old marks come off before a new one is added; otherwise each pass would put another triangle
    // in front of the caption.
    const QString caption = StripMarks(source->columns()[column].title);
    // The whole index text is compared with one field, so only a single-field sort is marked.
    // "TAG;AMOUNT:D" marks neither TAG nor AMOUNT.
    const QString index = ds->indexFieldNames();
    if (field && index == field->name()) {
      source->setColumnTitle(column, kMarkAsc + caption);
      source->setColumnTitleColor(column, kSortedTitleColor);
    } else if (field && index == field->name() + QStringLiteral(":D")) {
      source->setColumnTitle(column, kMarkDesc + caption);
      source->setColumnTitleColor(column, kSortedTitleColor);
    } else {
      source->setColumnTitle(column, caption);
      source->setColumnTitleColor(column, buttonFace);
    }
  });
}

void TFunctionsDBGridHelper::DBGridDrawColumnCellRegistroFocado(QObject* aSender, QPainter* aPainter,
                                                                const QStyleOptionViewItem& aOption,
                                                                const QModelIndex& aIndex) {
  Guard(QStringLiteral("DBGridDrawColumnCellRegistroFocado"), [&] {
    QTableView* grid = AsGrid(aSender);
    DataSetTableModel* source = SourceOf(grid);
    if (!source || !source->dataSet() || !aPainter) return;
    // True for the cells of the cursor's row and also for a selected or focused cell, which may
    // briefly lie in another row.
    const bool focused = aIndex.row() == source->currentRow() ||
                         (aOption.state & (QStyle::State_Selected | QStyle::State_HasFocus));
    if (!focused) return;
    QStyleOptionViewItem option(aOption);
    // With these states left on, the style would paint its own selection colours over the
    // highlight.
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    option.backgroundBrush = kFocusedRowColor;
    option.palette.setColor(QPalette::Text, grid->palette().color(QPalette::WindowText));
    aPainter->setBrush(kFocusedRowColor);
    // Covers the default drawing, text included, which is why the cell is painted once more below.
    aPainter->fillRect(aOption.rect, kFocusedRowColor);
    PlainDelegate().paint(aPainter, option, aIndex);
  });
}

void TFunctionsDBGridHelper::DBGridDrawColumnCellAtivo(QObject* aSender, QPainter* aPainter,
                                                       const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) {
  Guard(QStringLiteral("DBGridDrawColumnCellAtivo"), [&] {
    QTableView* grid = AsGrid(aSender);
    DataSetTableModel* source = SourceOf(grid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!HasRecords(ds) || !aPainter) return;
    db::Field* field = source->fieldAt(aIndex.column());
    // Images belong only to the field CheckField finds, the one the space key and the bulk
    // selection change too.
    if (!IsCheckField(field) || field != CheckField(ds)) return;
    const bool focused = aIndex.row() == source->currentRow() ||
                         (aOption.state & (QStyle::State_Selected | QStyle::State_HasFocus));
    // Wipes the number or text drawn before, which would otherwise show behind the image. The
    // highlight is kept for the cursor's row.
    aPainter->fillRect(aOption.rect, focused ? QBrush(kFocusedRowColor) : aOption.palette.base());
    const QVariant value = ds->cell(aIndex.row(), field->index());
    const QPoint at = aOption.rect.topLeft() + QPoint(10, 1);
    if (field->type() == db::FieldType::Boolean) {
      // A missing Boolean value is drawn as the empty square.
      aPainter->drawPixmap(at, Image(value.isValid() && value.toBool()));
    } else if (value.isValid() && !value.isNull()) {
      // Integers other than 0 and 1 get no image, and neither does null, so the cell stays blank.
      if (value.toInt() == 1) aPainter->drawPixmap(at, Image(true));
      else if (value.toInt() == 0) aPainter->drawPixmap(at, Image(false));
    }
  });
}

void TFunctionsDBGridHelper::DBGridDrawColumnCellBlobParaTexto(QObject* aSender, QPainter* aPainter,
                                                               const QStyleOptionViewItem& aOption,
                                                               const QModelIndex& aIndex) {
  Guard(QStringLiteral("DBGridDrawColumnCellBlobParaTexto"), [&] {
    QTableView* grid = AsGrid(aSender);
    DataSetTableModel* source = SourceOf(grid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!ds || !ds->active() || !aPainter) return;
    db::Field* field = source->fieldAt(aIndex.column());
    if (!IsBlobField(field)) return;
    const QString text = db::convert::toString(ds->cell(aIndex.row(), field->index()));
    // Clears what the default drawing left, such as "(BLOB)", before the wrapped text goes in.
    aPainter->fillRect(aOption.rect, aOption.palette.base());
    aPainter->drawText(aOption.rect.adjusted(2, 1, 0, -2), Qt::TextWordWrap, text);
  });
}

// ---------------------------------------------------------------- keys and copies

void TFunctionsDBGridHelper::DBGridKeyDownNaoInserirLinha(QObject* aSender, int& aKey, Qt::KeyboardModifiers aShift) {
  Guard(QStringLiteral("DBGridKeyDownNaoInserirLinha"), [&] {
    // Setting the key to 0 makes the event filter swallow it. That covers Ctrl+Delete, Insert with
    // or without modifiers, and Down on the last row; plain Delete goes through.
    if (!AsGrid(aSender)) return;
    if (aKey == Qt::Key_Delete && (aShift & Qt::ControlModifier)) {
      aKey = 0;
    } else if (aKey == Qt::Key_Insert) {
      aKey = 0;
    } else if (aKey == Qt::Key_Down) {
      db::DataSet* ds = DataSetOf(AsGrid(aSender));
      // recNo counts from 1, so on record 10 of 10 the two are equal and Down is dropped, while on
      // record 9 it moves on.
      if (ds && ds->active() && ds->recNo() == ds->recordCount()) aKey = 0;
    }
  });
}

void TFunctionsDBGridHelper::DBGridKeyPressCopyToClipboard(QObject* aSender, QChar& aKey,
                                                           Qt::KeyboardModifiers aShift) {
  Guard(QStringLiteral("DBGridKeyPressCopyToClipboard para copiar para área de transferência"), [&] {
    QTableView* grid = AsGrid(aSender);
    DataSetTableModel* source = SourceOf(grid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!HasRecords(ds)) return;
    db::Field* field = SelectedField(grid);
    if (!field) return;
    // Shift+F copies a field name and Shift+C a title, the latter with its sort mark when it has
    // one.
    const bool shift = aShift & Qt::ShiftModifier;
    // Ctrl+C is consumed even when the field's type is not copied; the clipboard is then left as
    // it was.
    if (aKey == QChar(3)) {
      if (InSetA(field->type()) || field->type() == db::FieldType::LargeInt)
        SetClipboardText(SysUtils::Trim(field->asString()));
      aKey = QChar();
    } else if (shift && (aKey == QLatin1Char('f') || aKey == QLatin1Char('F'))) {
      if (field->index() < source->columns().size()) SetClipboardText(source->columns()[field->index()].fieldName);
      aKey = QChar();
    } else if (shift && (aKey == QLatin1Char('c') || aKey == QLatin1Char('C'))) {
      if (field->index() < source->columns().size()) SetClipboardText(source->columns()[field->index()].title);
      aKey = QChar();
    }
  });
}

void TFunctionsDBGridHelper::DBGridKeyPressCopyToClipboardColuna(QTableView* aGrid, TTipoCopiaColuna aTipo) {
  DBGridKeyPressCopyToClipboardColunaLine(aGrid, aTipo);
}

void TFunctionsDBGridHelper::DBGridKeyPressCopyToClipboardColunaLine(QTableView* aGrid, TTipoCopiaColuna aTipo) {
  Guard(QStringLiteral("DBGridKeyPressCopyToClipboardColunaLine"), [&] {
    db::DataSet* ds = DataSetOf(aGrid);
    if (!HasRecords(ds)) return;
    SetClipboardText(DBGridKeyPressCopyToClipboardColunaLineIn(aGrid, aTipo));
  });
}

QString TFunctionsDBGridHelper::DBGridKeyPressCopyToClipboardColunaLineIn(QTableView* aGrid, TTipoCopiaColuna aTipo) {
  db::DataSet* ds = DataSetOf(aGrid);
  db::Field* field = SelectedField(aGrid);
  QString text;
  if (!field || !InSetA(field->type())) return text;
  bool first = true;
  // Reads cells by row number, so the cursor does not move and a row being edited is not
  // disturbed.
  for (int row = 0; row < ds->recordCount(); ++row) {
    const QString value = SysUtils::Trim(db::convert::toString(ds->cell(row, field->index())));
    // Blank values leave no gap. The values A, blank, B give A and B on two lines, "A","B" in
    // quotes, or A,B with commas alone.
    if (value.isEmpty()) continue;
    switch (aTipo) {
      case TTipoCopiaColuna::Linhas:
        text += first ? value : SysUtils::CRLF + value;
        break;
      case TTipoCopiaColuna::AspasVirgula:
        text += (first ? QString() : QStringLiteral(",")) + QLatin1Char('"') + value + QLatin1Char('"');
        break;
      case TTipoCopiaColuna::Virgula:
        text += first ? value : QStringLiteral(",") + value;
        break;
    }
    // Cleared only after a value was written, so blank rows at the top cause no leading separator.
    first = false;
  }
  return text;
}

void TFunctionsDBGridHelper::DBGridKeyPressShowBlob(QObject* aSender, QChar& aKey) {
  Guard(QStringLiteral("DBGridKeyPressShowBlob"), [&] {
    if (aKey != QLatin1Char('m') && aKey != QLatin1Char('M')) return;
    if (!AsGrid(aSender)) return;
    // Cleared before the message window opens, so the grid does not also treat M as typed text.
    aKey = QChar();
    DBGridDblClickShowBlob(aSender);
  });
}

// ---------------------------------------------------------------- message and help windows

void TFunctionsDBGridHelper::DBGridDblClickShowBlob(QObject* aSender) {
  Guard(QStringLiteral("DBGridDblClickShowBlob"), [&] {
    QTableView* grid = AsGrid(aSender);
    db::DataSet* ds = DataSetOf(grid);
    if (!HasRecords(ds)) return;
    db::Field* field = SelectedField(grid);
    // Check fields, null values and types outside InSetA open no window; a double click on the
    // check column is left to the click handler.
    if (!field || IsCheckName(field->name()) || field->isNull() || !InSetA(field->type())) return;
    FormMensagem(grid->window(), SysUtils::Trim(field->asString()));
  });
}

void TFunctionsDBGridHelper::FormMensagem(QWidget* aOwner, const QString& aText) {
  // The dialog lives on the stack and owns its children, so everything is gone once exec returns
  // and this method ends.
  QDialog form(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  form.setObjectName(QStringLiteral("FormMensagem"));
  form.setWindowTitle(QStringLiteral("Mensagens"));
  form.resize(600, 400);
  auto* layout = new QVBoxLayout(&form);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* memo = new QPlainTextEdit(&form);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setPlainText(aText);
  layout->addWidget(memo);
  // Centres the window on its owner: a frame of 1000 x 800 at (100, 100) has its centre at (599,
  // 499), which puts the 600 x 400 dialog at (299, 299). Without an owner the placement is left to
  // the system.
  if (QWidget* main = aOwner ? aOwner->window() : nullptr)
    form.move(main->frameGeometry().center() - QPoint(form.width() / 2, form.height() / 2));
  form.exec();
}

// Shows the key help and returns "CTRL+C", "CTRL+L" or "CTRL+K", or an empty text when the window
// was closed without a choice.
QString TFunctionsDBGridHelper::FormPopup(const QPoint& aGlobalPos) {
  QDialog form(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  form.setObjectName(QStringLiteral("aFormPopup"));
  form.setWindowTitle(QStringLiteral("Popup - ESC(Sair)"));
  form.resize(200, 200);
  // The small offset opens the window with its corner just above and left of the click.
  form.move(aGlobalPos - QPoint(5, 5));
  auto* layout = new QVBoxLayout(&form);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* memo = new QPlainTextEdit(&form);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setPlainText(QStringLiteral("CTRL+C - Cópia o valor da célula\n"));
  auto* edit = new QLineEdit(&form);
  edit->setObjectName(QStringLiteral("aEdit"));
  edit->setVisible(false);
  layout->addWidget(memo);
  layout->addWidget(edit);
  auto* keys = new TFormPopupKeys(&form, edit);
  // A key goes to the widget that has focus, so the filter is put on the dialog and on both of its
  // children.
  form.installEventFilter(keys);
  memo->installEventFilter(keys);
  edit->installEventFilter(keys);
  form.exec();
  // The text is copied out here, while the edit still exists; the dialog takes it along on return.
  return edit->text();
}

void TFunctionsDBGridHelper::DBGridMouseUp(QObject* aSender, Qt::MouseButton aButton, const QPoint& aGlobalPos) {
  Guard(QStringLiteral("DBGridMouseUp"), [&] {
    QTableView* grid = AsGrid(aSender);
    if (!grid || aButton != Qt::RightButton) return;
    // The modal window runs its own event loop, in which the grid may be destroyed, so it is
    // checked again before copying.
    QPointer<QTableView> alive(grid);
    const QString choice = FormPopup(aGlobalPos);
    if (!alive) return;
    if (choice == QStringLiteral("CTRL+C")) {
      // Replays the typed character, so the menu choice and the real key share one implementation.
      QChar key(3);
      DBGridKeyPressCopyToClipboard(grid, key, Qt::NoModifier);
    } else if (choice == QStringLiteral("CTRL+L")) {
      DBGridKeyPressCopyToClipboardColuna(grid, TTipoCopiaColuna::Linhas);
    } else if (choice == QStringLiteral("CTRL+K")) {
      DBGridKeyPressCopyToClipboardColuna(grid, TTipoCopiaColuna::AspasVirgula);
    }
  });
}

// ---------------------------------------------------------------- sorting

void TFunctionsDBGridHelper::IndexTFDMemTable(db::DataSet& aDataSet, const QString& aFieldName) {
  // Each call flips the direction for the same field. From no index, three calls with NAME give
  // "NAME", "NAME:D" and "NAME" again, since "NAME:D" no longer equals the plain name. Another
  // field starts ascending.
  const QString index = aDataSet.indexFieldNames();
  if (!index.isEmpty() && index == aFieldName) aDataSet.setIndexFieldNames(aFieldName + QStringLiteral(":D"));
  else aDataSet.setIndexFieldNames(aFieldName);
}

void TFunctionsDBGridHelper::IndexTFDQuery(db::DataSet& aDataSet, const QString& aFieldName) {
  IndexTFDMemTable(aDataSet, aFieldName);
}

void TFunctionsDBGridHelper::DBGridTitleClickOrdernar(QTableView* aGrid, int aColumn, int aFlag) {
  Guard(QStringLiteral("DBGridTitleClickOrdernar"), [&] {
    DataSetTableModel* source = SourceOf(aGrid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!ds || !ds->active()) return;
    db::Field* field = source->fieldAt(aColumn);
    if (!field || (aFlag == 1 && IsCheckField(field))) return;
    // Data sets of other kinds are left unsorted without a message.
    if (dynamic_cast<db::MemTable*>(ds)) IndexTFDMemTable(*ds, field->name());
    else if (dynamic_cast<db::Query*>(ds)) IndexTFDQuery(*ds, field->name());
  });
}

// ---------------------------------------------------------------- columns

void TFunctionsDBGridHelper::AddDataSet(QTableView*& aGrid, std::shared_ptr<db::DataSet> aDataSet,
                                        DataSetTableModel* aDataSource) {
  Guard(QStringLiteral("AddDataSet"), [&] {
    if (!aGrid || !aDataSet || !aDataSource) return;
    // The view is detached first, so it does not follow the model through the two resets below.
    DataSetTableModel::bind(aGrid, nullptr);
    QList<DataSetTableModel::Column> columns;
    // The names are collected before the data set is moved into the model, after which aDataSet is
    // empty. An inactive data set gives an empty column list.
    if (aDataSet->active())
      for (int i = 0; i < aDataSet->fieldCount(); ++i) {
        const QString name = aDataSet->field(i).name();
        columns.append(DataSetTableModel::Column{name, name, QColor()});
      }
    FonteDBGrid(aGrid);
    aDataSource->setDataSet(std::move(aDataSet));
    // This makes the columns custom, so the model no longer rebuilds them when the data set's
    // structure changes.
    aDataSource->setColumns(columns);
    DataSetTableModel::bind(aGrid, aDataSource);
  });
}

// Ignores case and returns the position among the model's columns, or -1 when the name or the
// model is absent.
int TFunctionsDBGridHelper::ColumnByName(QTableView* aGrid, const QString& aFieldName) {
  DataSetTableModel* source = SourceOf(aGrid);
  if (!source) return -1;
  for (int i = 0; i < source->columns().size(); ++i)
    if (SysUtils::SameText(source->columns()[i].fieldName, aFieldName)) return i;
  return -1;
}

void TFunctionsDBGridHelper::ColumnsVisible(QTableView* aGrid, const QString& aFieldName, bool aVisible) {
  Guard(QStringLiteral("ColumnsVisible"), [&] {
    DataSetTableModel* source = SourceOf(aGrid);
    if (!source) return;
    for (int i = 0; i < source->columns().size(); ++i) {
      db::Field* field = source->fieldAt(i);
      // Compares with exact case, unlike ColumnByName: "name" does not match NAME.
      if (field && field->name() == aFieldName) aGrid->setColumnHidden(field->index(), !aVisible);
    }
  });
}

void TFunctionsDBGridHelper::ColumnsSave(QObject* aForm, QTableView* aGrid) {
  Guard(QStringLiteral("ColumnsSave"), [&] {
    DataSetTableModel* source = SourceOf(aGrid);
    // A grid without columns, or whose first title is empty, writes nothing, so a layout saved
    // earlier survives.
    if (!aForm || !source || source->columns().isEmpty() || source->columns().first().title.isEmpty()) return;
    const QString path = LayoutFileName(aForm, aGrid);
    if (Paths::ForceDirectories(QFileInfo(path).absolutePath()).isEmpty())
      RaiseError(QStringLiteral("Não foi possível criar a pasta ") + QFileInfo(path).absolutePath());
    // The ordered variant writes the keys in the order they are added, not sorted by name.
    nlohmann::ordered_json columns = nlohmann::ordered_json::array();
    for (int i = 0; i < source->columns().size(); ++i) {
      const auto& column = source->columns()[i];
      nlohmann::ordered_json item;
      item["FieldName"] = column.fieldName.toStdString();
      // Qt reports width 0 for a hidden column; ColumnsLoad takes this into account.
      item["Width"] = aGrid->columnWidth(i);
      item["Visible"] = !aGrid->isColumnHidden(i);
      item["Title"] = {{"Caption", column.title.toStdString()}};
      columns.push_back(item);
    }
    nlohmann::ordered_json layout;
    layout["Columns"] = columns;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      RaiseError(QStringLiteral("Não foi possível gravar o arquivo ") + path);
    file.write(QByteArray::fromStdString(layout.dump(2)));
  });
}

void TFunctionsDBGridHelper::ColumnsLoad(QObject* aForm, QTableView* aGrid) {
  Guard(QStringLiteral("ColumnsLoad"), [&] {
    DataSetTableModel* source = SourceOf(aGrid);
    if (!aForm || !source || source->columns().isEmpty() || source->columns().first().title.isEmpty()) return;
    QFile file(LayoutFileName(aForm, aGrid));
    // No file yet, as on a first run, leaves the present columns alone.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) RaiseError(QStringLiteral("Não foi possível ler o arquivo ") + file.fileName());
    QList<DataSetTableModel::Column> columns;
    QList<std::pair<int, bool>> sizes;
    // The whole file is read into two lists before the grid is touched. A missing key or a wrong
    // type ends in the catch block with the columns still unchanged.
    try {
      const auto layout = nlohmann::ordered_json::parse(file.readAll().toStdString());
      for (const auto& item : layout.at("Columns")) {
        columns.append(DataSetTableModel::Column{
            QString::fromStdString(item.at("FieldName").get<std::string>()),
            QString::fromStdString(item.at("Title").at("Caption").get<std::string>()), QColor()});
        sizes.append({item.at("Width").get<int>(), item.at("Visible").get<bool>()});
      }
    } catch (const nlohmann::json::exception& e) {
      RaiseError(QString::fromUtf8(e.what()));
    }
    // Replaces the model's columns, order and titles included, and marks them custom. Must come
    // before the sizes, which are applied by position in the new list.
    source->setColumns(columns);
    for (int i = 0; i < sizes.size(); ++i) {
      aGrid->setColumnHidden(i, !sizes[i].second);
      // Skips the 0 saved for hidden columns, so such a column has a usable width when it is shown
      // again.
      if (sizes[i].first > 0) aGrid->setColumnWidth(i, sizes[i].first);
    }
  });
}

void TFunctionsDBGridHelper::FonteDBGrid(QObject* aComponent) {
  Guard(QStringLiteral("FonteDBGrid"), [&] {
    QTableView* grid = AsGrid(aComponent);
    if (!grid) return;
    // The font is copied, changed and set back, which keeps its size. Cells become bold and titles
    // regular.
    QFont font = grid->font();
    font.setFamily(QStringLiteral("Roboto"));
    font.setBold(true);
    grid->setFont(font);
    QFont title = grid->horizontalHeader()->font();
    title.setFamily(QStringLiteral("Roboto"));
    title.setBold(false);
    grid->horizontalHeader()->setFont(title);
  });
}

// ---------------------------------------------------------------- widths

void TFunctionsDBGridHelper::FitGridField(QTableView*& aGrid) {
  Guard(QStringLiteral("FitGridField"), [&] {
    DataSetTableModel* source = SourceOf(aGrid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    if (!ds || !ds->active()) return;
    const QFontMetrics metrics(aGrid->font());
    const int columns = int(source->columns().size());
    std::vector<int> widths(size_t(columns), 0);
    // Measures the text as the grid shows it, for all rows and columns, so the time grows with
    // rows times columns. The cursor stays where it is.
    for (int row = 0; row < ds->recordCount(); ++row)
      for (int c = 0; c < columns; ++c)
        if (source->fieldAt(c))
          widths[size_t(c)] =
              std::max(widths[size_t(c)], metrics.horizontalAdvance(SysUtils::Trim(source->cellText(row, c))));
    for (int c = 0; c < columns; ++c)
      widths[size_t(c)] = std::max(widths[size_t(c)],
                                   metrics.horizontalAdvance(SysUtils::Trim(source->columns()[c].fieldName)));
    for (int c = 0; c < columns; ++c) {
      // Blob and memo columns keep the fixed 150. Other columns get their widest text plus 10: 84
      // pixels give 94. The field name sets the lower limit, so an empty column does not collapse.
      aGrid->setColumnWidth(c, 150);
      if (!IsBlobField(source->fieldAt(c))) aGrid->setColumnWidth(c, widths[size_t(c)] + 10);
    }
  });
}

void TFunctionsDBGridHelper::FitGridWidth(QTableView* aGrid) {
  Guard(QStringLiteral("FitGridWidth"), [&] {
    DataSetTableModel* source = SourceOf(aGrid);
    db::DataSet* ds = source ? source->dataSet() : nullptr;
    const int columns = source ? int(source->columns().size()) : 0;
    // Zero columns must leave here, because the spare width is divided by the column count below.
    if (!ds || !ds->active() || columns == 0) return;
    const QFontMetrics metrics(aGrid->font());
    std::vector<int> widths(size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
      if (db::Field* field = source->fieldAt(c)) widths[size_t(c)] = metrics.horizontalAdvance(field->name());
    for (int row = 0; row < ds->recordCount(); ++row)
      for (int c = 0; c < columns; ++c)
        if (source->fieldAt(c))
          widths[size_t(c)] = std::max(widths[size_t(c)], metrics.horizontalAdvance(source->cellText(row, c)));
    int sum = 0;
    for (int c = 0; c < columns; ++c) {
      widths[size_t(c)] += 3;
      sum += widths[size_t(c)];
    }
    // Shares the unused width evenly, keeping 20 pixels back. In a 620 pixel viewport, texts of
    // 100, 80 and 60 become 103, 83 and 63, sum 249; spare is (620 - 249 - 20) / 3 = 117, giving
    // 220, 200 and 180. When the texts need more than the viewport, spare is negative and the
    // columns keep their own widths.
    const int spare = (aGrid->viewport()->width() - sum - 20) / columns;
    for (int c = 0; c < columns; ++c) aGrid->setColumnWidth(c, widths[size_t(c)] + (spare > 0 ? spare : 0));
  });
}

// ---------------------------------------------------------------- filters

void TFunctionsDBGridHelper::FilterInterno(DataSetTableModel* aDataSource, const QString& aFieldName,
                                           const QString& aValue, TTipoFiltro aTipo) {
  db::DataSet* ds = aDataSource ? aDataSource->dataSet() : nullptr;
  if (!ds) return;
  // Value and field are upper-cased for the expression. Field " name " with value o'b gives
  // NAME='O''B' for Igual, Upper(NAME) like '%O''B%' for Contendo and Upper(NAME) like 'O''B%' for
  // Iniciando.
  const QString value = SysUtils::UpperCase(aValue);
  const QString field = SysUtils::UpperCase(SysUtils::Trim(aFieldName));
  // An empty value, an unknown field or a closed data set goes to the else branch, which removes
  // the filter. Clearing a search box therefore brings back all rows.
  if (!field.isEmpty() && !value.isEmpty() && ds->active() && ds->findField(field)) {
    QString expression;
    switch (aTipo) {
      case TTipoFiltro::Igual:
        expression = field + QLatin1Char('=') + Quoted(value);
        break;
      case TTipoFiltro::Contendo:
        expression = QStringLiteral("Upper(") + field + QStringLiteral(") like ") +
                     Quoted(QLatin1Char('%') + value + QLatin1Char('%'));
        break;
      case TTipoFiltro::Iniciando:
        expression = QStringLiteral("Upper(") + field + QStringLiteral(") like ") + Quoted(value + QLatin1Char('%'));
        break;
    }
    // Filtering is off while the text changes and goes on again only with the new expression in
    // place.
    ds->setFiltered(false);
    ds->setFilter(expression);
    ds->setFiltered(true);
  } else {
    ds->setFiltered(false);
    ds->setFilter(QString());
  }
}

void TFunctionsDBGridHelper::FilterIgual(DataSetTableModel* aDataSource, const QString& aFieldName,
                                         const QString& aValue) {
  Guard(QStringLiteral("FilterIgual"), [&] { FilterInterno(aDataSource, aFieldName, aValue, TTipoFiltro::Igual); });
}

void TFunctionsDBGridHelper::FilterContendo(DataSetTableModel* aDataSource, const QString& aFieldName,
                                            const QString& aValue) {
  // Finds the value anywhere in the field: "ma" matches both Maria and Emma.
  Guard(QStringLiteral("FilterContendo"),
        [&] { FilterInterno(aDataSource, aFieldName, aValue, TTipoFiltro::Contendo); });
}

void TFunctionsDBGridHelper::FilterIniciando(DataSetTableModel* aDataSource, const QString& aFieldName,
                                             const QString& aValue) {
  // Finds the value only at the start: "ma" matches Maria but not Emma.
  Guard(QStringLiteral("FilterIniciando"),
        [&] { FilterInterno(aDataSource, aFieldName, aValue, TTipoFiltro::Iniciando); });
}
