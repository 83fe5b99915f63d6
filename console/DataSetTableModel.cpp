/*
 * Presents a data set as a read-only table and keeps views and cursor together. Changes arrive
 * through dataSetChanged, which turns them into model signals or, while controls are disabled,
 * into one pending refresh. Columns are matched to fields through a cached index list that is
 * rebuilt whenever columns or data set change. In the other direction bind routes a view's current
 * row to setCurrentRow, which moves the data set's cursor.
 */
#include "console/DataSetTableModel.h"

#include "platform/db/FormatFloat.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

const char* const kBinderName = "DataSetTableModelBinder";

bool isNumeric(db::FieldType aType) { return db::isNumericType(aType); }

}  // namespace

DataSetTableModel::DataSetTableModel(QObject* aParent) : QAbstractTableModel(aParent) {}

DataSetTableModel::~DataSetTableModel() {
  // Without this the data set would go on notifying a destroyed model.
  if (fDataSet) fDataSet->removeObserver(this);
}

void DataSetTableModel::setDataSet(std::shared_ptr<db::DataSet> aDataSet) { attach(std::move(aDataSet)); }

void DataSetTableModel::setDataSet(db::DataSet* aDataSet) {
  // The empty deleter lets the raw form share the code of the shared one without ever deleting the
  // caller's data set.
  attach(aDataSet ? std::shared_ptr<db::DataSet>(aDataSet, [](db::DataSet*) {}) : nullptr);
}

void DataSetTableModel::attach(std::shared_ptr<db::DataSet> aDataSet) {
  // For the same data set only the ownership changes, for example from raw to shared; the observer
  // is already registered and the views need no reset.
  if (aDataSet.get() == fDataSet.get()) {
    fDataSet = std::move(aDataSet);
    return;
  }
  beginResetModel();
  if (fDataSet) fDataSet->removeObserver(this);
  fDataSet = std::move(aDataSet);
  if (fDataSet) fDataSet->addObserver(this);
  if (!fCustomColumns) rebuildDefaultColumns();
  refreshFieldCache();
  fRowCount = fDataSet ? fDataSet->recordCount() : 0;
  // The reset shows the new data set in full, so a refresh still pending from the old one is
  // dropped.
  fDirty = false;
  endResetModel();
  emit currentRowChanged(currentRow());
}

void DataSetTableModel::setColumns(const QList<Column>& aColumns) {
  beginResetModel();
  fColumns = aColumns;
  fCustomColumns = true;
  refreshFieldCache();
  endResetModel();
  emit currentRowChanged(currentRow());
}

void DataSetTableModel::resetColumns() {
  beginResetModel();
  fCustomColumns = false;
  rebuildDefaultColumns();
  refreshFieldCache();
  endResetModel();
  emit currentRowChanged(currentRow());
}

void DataSetTableModel::setColumnTitle(int aColumn, const QString& aTitle) {
  // The equality test matters: the grid helper sets titles while cells are being painted, and a
  // signal for an unchanged title would keep asking for repaints.
  if (aColumn < 0 || aColumn >= fColumns.size() || fColumns[aColumn].title == aTitle) return;
  fColumns[aColumn].title = aTitle;
  emit headerDataChanged(Qt::Horizontal, aColumn, aColumn);
}

void DataSetTableModel::setColumnTitleColor(int aColumn, const QColor& aColor) {
  if (aColumn < 0 || aColumn >= fColumns.size() || fColumns[aColumn].titleColor == aColor) return;
  fColumns[aColumn].titleColor = aColor;
  emit headerDataChanged(Qt::Horizontal, aColumn, aColumn);
}

db::Field* DataSetTableModel::fieldAt(int aColumn) const {
  if (!fDataSet || !fDataSet->active() || aColumn < 0 || aColumn >= fFieldIndex.size()) return nullptr;
  const int index = fFieldIndex[aColumn];
  // The cached index may be older than the data set's present field list, hence the second range
  // check.
  if (index < 0 || index >= fDataSet->fieldCount()) return nullptr;
  return &fDataSet->field(index);
}

void DataSetTableModel::setBlobAsText(const QString& aFieldName, bool aOn) {
  const QString key = aFieldName.toUpper();
  if (aOn == fBlobAsText.contains(key)) return;
  if (aOn) fBlobAsText.insert(key);
  else fBlobAsText.remove(key);
  if (fRowCount > 0 && !fColumns.isEmpty()) emit dataChanged(index(0, 0), index(fRowCount - 1, int(fColumns.size()) - 1));
}

bool DataSetTableModel::blobAsText(const QString& aFieldName) const {
  return fBlobAsText.contains(aFieldName.toUpper());
}

QString DataSetTableModel::cellText(int aRow, int aColumn) const {
  db::Field* field = fieldAt(aColumn);
  if (!field) return {};
  const bool pending = fDataSet->state() == db::DataSetState::Edit || fDataSet->state() == db::DataSetState::Insert;
  // The row being edited shows its edit buffer.
  const QVariant value = pending && aRow == currentRow() ? field->value() : fDataSet->cell(aRow, field->index());
  if (!value.isValid() || value.isNull()) return {};
  // Only Blob is replaced by the marker; Memo goes on to the text conversion below.
  if (field->type() == db::FieldType::Blob)
    return blobAsText(field->name()) ? db::convert::toString(value) : QStringLiteral("(BLOB)");
  const QString format = field->displayFormat();
  if (!format.isEmpty()) {
    // Currency is tested first so that it reaches its own formatting overload instead of being
    // converted to a float.
    if (value.typeId() == qMetaTypeId<db::Currency>()) return db::formatFloat(format, value.value<db::Currency>());
    if (isNumeric(field->type())) return db::formatFloat(format, db::convert::toFloat(value));
  }
  return db::convert::toString(value);
}

int DataSetTableModel::currentRow() const {
  if (!fDataSet || !fDataSet->active() || fDataSet->isEmpty()) return -1;
  // recNo counts from 1 and model rows from 0, so record 1 is row 0.
  return fDataSet->recNo() - 1;
}

void DataSetTableModel::disableControls() { ++fDisableCount; }

void DataSetTableModel::enableControls() {
  // Calls nest, and only the last enable refreshes. A surplus enable is ignored, so the counter
  // cannot go negative.
  if (fDisableCount == 0) return;
  if (--fDisableCount == 0 && fDirty) {
    fDirty = false;
    refreshAll();
  }
}

void DataSetTableModel::bind(QTableView* aView, DataSetTableModel* aModel) {
  if (!aView) return;
  // The binder is the context of both connections below, so deleting it undoes an earlier bind and
  // repeated binds do not pile up.
  delete aView->findChild<QObject*>(QLatin1String(kBinderName), Qt::FindDirectChildrenOnly);
  aView->setModel(aModel);
  if (!aModel) return;
  auto* binder = new QObject(aView);
  binder->setObjectName(QLatin1String(kBinderName));
  // Must follow setModel, which gives the view a new selection model.
  QObject::connect(aView->selectionModel(), &QItemSelectionModel::currentRowChanged, binder,
                   [aModel](const QModelIndex& aCurrent, const QModelIndex&) {
                     if (aCurrent.isValid()) aModel->setCurrentRow(aCurrent.row());
                   });
  QPointer<QTableView> view(aView);
  auto follow = [view, aModel](int aRow) {
    if (!view || view->model() != aModel || aRow < 0) return;
    const QModelIndex current = view->currentIndex();
    // Ends the round trip view, cursor, view: once the row already matches, nothing is set again.
    if (current.isValid() && current.row() == aRow) return;
    // The cursor knows only rows, so the user's column is kept, or column 0 taken when there was
    // no current cell.
    const int column = current.isValid() ? current.column() : 0;
    if (column >= aModel->columnCount()) return;
    view->selectionModel()->setCurrentIndex(aModel->index(aRow, column), QItemSelectionModel::ClearAndSelect);
  };
  QObject::connect(aModel, &DataSetTableModel::currentRowChanged, binder, follow);
  follow(aModel->currentRow());
}

int DataSetTableModel::rowCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : fRowCount; }

int DataSetTableModel::columnCount(const QModelIndex& aParent) const {
  return aParent.isValid() ? 0 : int(fColumns.size());
}

QVariant DataSetTableModel::data(const QModelIndex& aIndex, int aRole) const {
  // fRowCount is the count last announced to the views; with controls disabled it can differ from
  // the data set's present count.
  if (!aIndex.isValid() || aIndex.row() >= fRowCount || !fDataSet || !fDataSet->active()) return {};
  switch (aRole) {
    case Qt::DisplayRole:
      return cellText(aIndex.row(), aIndex.column());
    case Qt::TextAlignmentRole: {
      db::Field* field = fieldAt(aIndex.column());
      if (field && isNumeric(field->type())) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
      return {};
  }
}

QVariant DataSetTableModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation == Qt::Vertical) {
    // The indicator column: a mark on the current row.
    if (aRole == Qt::DisplayRole) return aSection == currentRow() ? QStringLiteral("\u25B6") : QString();
    return {};
  }
  if (aSection < 0 || aSection >= fColumns.size()) return {};
  if (aRole == Qt::DisplayRole) return fColumns[aSection].title;
  if (aRole == Qt::BackgroundRole && fColumns[aSection].titleColor.isValid()) return fColumns[aSection].titleColor;
  return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& aIndex) const {
  if (!aIndex.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DataSetTableModel::setCurrentRow(int aRow) {
  if (fSyncing || !fDataSet || !fDataSet->active() || aRow < 0 || aRow >= fDataSet->recordCount()) return;
  if (aRow == currentRow()) return;
  // While set, Cursor changes reported by moveTo are not passed on; one signal follows below with
  // the row actually reached, also when the move failed.
  fSyncing = true;
  try {
    fDataSet->moveTo(aRow);
  } catch (const platform::Error&) {
    // The pending row could not be stored; the view goes back to the cursor.
  }
  fSyncing = false;
  emit currentRowChanged(currentRow());
}

void DataSetTableModel::dataSetChanged(db::DataSet& aDataSet, Change aChange) {
  if (&aDataSet != fDataSet.get()) return;
  if (fDisableCount > 0) {
    // However many changes come in, they shrink to one flag and one refreshAll when controls are
    // enabled again.
    fDirty = true;
    return;
  }
  switch (aChange) {
    case Change::Structure:
      beginResetModel();
      if (!fCustomColumns) rebuildDefaultColumns();
      refreshFieldCache();
      fRowCount = fDataSet->recordCount();
      endResetModel();
      emit currentRowChanged(currentRow());
      break;
    case Change::Rows:
      refreshAll();
      break;
    case Change::Cursor:
      // The current-row mark sits in the vertical header, which has to be redrawn for both the old
      // and the new row.
      if (fRowCount > 0) emit headerDataChanged(Qt::Vertical, 0, fRowCount - 1);
      if (!fSyncing) emit currentRowChanged(currentRow());
      break;
    case Change::CurrentRow:
    case Change::State: {
      const int row = currentRow();
      // Only the cursor's row is redrawn, since it alone shows the edit buffer.
      if (row >= 0 && row < fRowCount && !fColumns.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(fColumns.size()) - 1));
      break;
    }
  }
}

void DataSetTableModel::rebuildDefaultColumns() {
  fColumns.clear();
  if (!fDataSet || !fDataSet->active()) return;
  for (int i = 0; i < fDataSet->fieldCount(); ++i) {
    const QString name = fDataSet->field(i).name();
    fColumns.append(Column{name, name, QColor()});
  }
}

void DataSetTableModel::refreshFieldCache() {
  fFieldIndex.clear();
  for (const Column& column : fColumns) {
    int index = -1;
    if (fDataSet && fDataSet->active() && !column.fieldName.isEmpty()) {
      // A missing or aggregate field gives -1 and still takes its place, which keeps this list
      // parallel to fColumns; such a column shows empty cells.
      if (const db::Field* field = fDataSet->findField(column.fieldName); field && !field->isAggregate())
        index = field->index();
    }
    fFieldIndex.append(index);
  }
}

void DataSetTableModel::refreshAll() {
  const bool active = fDataSet && fDataSet->active();
  const int count = active ? fDataSet->recordCount() : 0;
  bool structureChanged = false;
  if (!fCustomColumns) {
    int fields = active ? fDataSet->fieldCount() : 0;
    structureChanged = fields != fColumns.size();
    for (int i = 0; !structureChanged && i < fields; ++i)
      structureChanged = fDataSet->field(i).name() != fColumns[i].fieldName;
  }
  // A reset makes views drop selection and current cell, so it is kept for changed columns or row
  // counts. Filtering 10 rows down to 4 resets; sorting the same 10 only redraws them.
  if (structureChanged || count != fRowCount) {
    beginResetModel();
    if (structureChanged) rebuildDefaultColumns();
    refreshFieldCache();
    fRowCount = count;
    endResetModel();
  } else {
    refreshFieldCache();
    if (fRowCount > 0 && !fColumns.isEmpty())
      emit dataChanged(index(0, 0), index(fRowCount - 1, int(fColumns.size()) - 1));
    if (fRowCount > 0) emit headerDataChanged(Qt::Vertical, 0, fRowCount - 1);
  }
  emit currentRowChanged(currentRow());
}
