#pragma once
// The data source of a grid: a table model over a db::DataSet, observing it. It carries the
// grid's columns (field name, title caption, title colour), keeps the view's current row and
// the data set's cursor in step both ways and can stop showing changes while a routine walks
// the data set (DisableControls / EnableControls).
#include "platform/db/DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>

class QTableView;

class DataSetTableModel final : public QAbstractTableModel, private db::DataSetObserver {
  Q_OBJECT
public:
  struct Column {
    QString fieldName;
    QString title;      // title caption
    QColor titleColor;  // invalid: the style's own
  };

  explicit DataSetTableModel(QObject* aParent = nullptr);
  ~DataSetTableModel() override;

  // The data set shown. The shared form keeps it alive; the raw form does not (the caller
  // keeps it alive while it is attached). Null detaches.
  void setDataSet(std::shared_ptr<db::DataSet> aDataSet);
  void setDataSet(db::DataSet* aDataSet);
  db::DataSet* dataSet() const { return fDataSet.get(); }

  // Columns. Until setColumns is called (or after resetColumns) there is one column per field,
  // rebuilt whenever the data set's structure changes; set columns stay as they are.
  const QList<Column>& columns() const { return fColumns; }
  void setColumns(const QList<Column>& aColumns);
  void resetColumns();
  bool customColumns() const { return fCustomColumns; }
  void setColumnTitle(int aColumn, const QString& aTitle);
  void setColumnTitleColor(int aColumn, const QColor& aColor);
  db::Field* fieldAt(int aColumn) const;  // field of a column; null when it has none

  // Blob fields shown as their text instead of "(BLOB)".
  void setBlobAsText(const QString& aFieldName, bool aOn);
  bool blobAsText(const QString& aFieldName) const;

  // Text of a cell as the grid shows it.
  QString cellText(int aRow, int aColumn) const;

  int currentRow() const;  // 0-based visible row of the cursor; -1 when none

  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return fDisableCount > 0; }

  // Sets aModel on aView and keeps the view's current row and the cursor in step.
  static void bind(QTableView* aView, DataSetTableModel* aModel);

  int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

public slots:
  // Moves the cursor to a visible row (from the view).
  void setCurrentRow(int aRow);

signals:
  // The cursor moved (or the rows changed under it).
  void currentRowChanged(int aRow);

private:
  void dataSetChanged(db::DataSet& aDataSet, Change aChange) override;
  void attach(std::shared_ptr<db::DataSet> aDataSet);
  void rebuildDefaultColumns();
  void refreshFieldCache();
  void refreshAll();

  std::shared_ptr<db::DataSet> fDataSet;
  QList<Column> fColumns;
  QList<int> fFieldIndex;  // field index per column, -1 when none
  bool fCustomColumns = false;
  QSet<QString> fBlobAsText;  // upper-cased field names
  int fRowCount = 0;
  int fDisableCount = 0;
  bool fDirty = false;
  bool fSyncing = false;
};
