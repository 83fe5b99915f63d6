#pragma once
// One behaviour for every data grid of a window: the ATIVO check column, sorting by a title
// click with a mark in the sorted title, the highlighted current row, copies to the clipboard,
// the message window of long texts, column widths, fonts, filters, selections and layout files.
//
// A grid is a QTableView whose model is a DataSetTableModel (the grid's data source). EvFormCreate
// attaches the helper's handlers to every grid of a window; a grid that handles an event itself
// lists it in its property kDBGridOwnEvents before EvFormCreate runs (for example
// grid->setProperty(kDBGridOwnEvents, QStringList{"OnCellClick"})) and calls the helper's
// operation from its own handler. The attached handlers hold only a weak reference to the helper.
#include "console/DataSetTableModel.h"

#include <QChar>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStyleOptionViewItem>
#include <memory>

class QMenu;
class QObject;
class QPainter;
class QTableView;
class QWidget;

// Property of a grid: the events (names below) the grid's window handles itself.
inline constexpr char kDBGridOwnEvents[] = "OstriloOwnEvents";
// "OnCellClick", "OnDblClick", "OnDrawColumnCell", "OnKeyDown", "OnKeyPress", "OnTitleClick", "OnMouseUp".

class iFunctionsDBGridHelpers {
public:
  virtual ~iFunctionsDBGridHelpers() = default;

  virtual void EvFormClose(QObject* aForm) = 0;
  virtual void EvFormCreate(QObject* aForm) = 0;
  virtual void EvFormCreatePopupMenuDBGrid(QObject* aForm, QMenu*& aPopupMenu) = 0;
  virtual void EvDBGridCellClick(QTableView* aGrid, int aColumn) = 0;
  virtual void EvDBGridDblClick(QObject* aSender) = 0;
  virtual void EvDBGridDrawColumnCell(QObject* aSender, QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                      const QModelIndex& aIndex) = 0;
  // aKey: a Qt::Key code, set to 0 when the key is swallowed.
  virtual void EvDBGridKeyDown(QObject* aSender, int& aKey, Qt::KeyboardModifiers aShift) = 0;
  // aKey: the typed character (Ctrl+letter as its control character), set to 0 when handled.
  // aShift: the modifier keys held while it was typed.
  virtual void EvDBGridKeyPress(QObject* aSender, QChar& aKey, Qt::KeyboardModifiers aShift) = 0;
  virtual void EvDBGridTitleClick(QTableView* aGrid, int aColumn) = 0;
  virtual void EvDBGridPosDataSet(QObject* aSender) = 0;
  virtual void EvDBGridBlobParaTexto(QObject* aSender) = 0;
  virtual void DBGridCellClickAtivo(QTableView* aGrid, int aColumn) = 0;
  virtual void DBGridDblClickShowBlob(QObject* aSender) = 0;
  virtual void DBGridDrawColumnCellAtivo(QObject* aSender, QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                         const QModelIndex& aIndex) = 0;
  virtual void DBGridDrawColumnCellBlobParaTexto(QObject* aSender, QPainter* aPainter,
                                                 const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) = 0;
  virtual void DBGridDrawColumnCellColumnIndexada(QObject* aSender, QPainter* aPainter,
                                                  const QStyleOptionViewItem& aOption, const QModelIndex& aIndex,
                                                  int aFlag) = 0;
  virtual void DBGridDrawColumnCellRegistroFocado(QObject* aSender, QPainter* aPainter,
                                                  const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) = 0;
  virtual void DBGridKeyDownNaoInserirLinha(QObject* aSender, int& aKey, Qt::KeyboardModifiers aShift) = 0;
  virtual void DBGridKeyPressCopyToClipboard(QObject* aSender, QChar& aKey, Qt::KeyboardModifiers aShift) = 0;
  virtual void DBGridKeyPressSpaceKeyAtivo(QObject* aSender, QChar& aKey) = 0;
  virtual void DBGridKeyPressShowBlob(QObject* aSender, QChar& aKey) = 0;
  virtual void DBGridTitleClickOrdernar(QTableView* aGrid, int aColumn, int aFlag) = 0;
  virtual void AddDataSet(QTableView*& aGrid, std::shared_ptr<db::DataSet> aDataSet,
                          DataSetTableModel* aDataSource) = 0;
  virtual void ColumnsLoad(QObject* aForm, QTableView* aGrid) = 0;
  virtual void ColumnsSave(QObject* aForm, QTableView* aGrid) = 0;
  virtual void ColumnsVisible(QTableView* aGrid, const QString& aFieldName, bool aVisible) = 0;
  virtual void FilterIgual(DataSetTableModel* aDataSource, const QString& aFieldName, const QString& aValue) = 0;
  virtual void FilterContendo(DataSetTableModel* aDataSource, const QString& aFieldName, const QString& aValue) = 0;
  virtual void FilterIniciando(DataSetTableModel* aDataSource, const QString& aFieldName, const QString& aValue) = 0;
  virtual void FitGridField(QTableView*& aGrid) = 0;
  virtual void FitGridWidth(QTableView* aGrid) = 0;
  virtual void FonteDBGrid(QObject* aComponent) = 0;
  virtual void SelecionarTodos(DataSetTableModel* aDataSource) = 0;
  virtual void SelecionarNenhum(DataSetTableModel* aDataSource) = 0;
  virtual void SelecionarInverter(DataSetTableModel* aDataSource) = 0;

  // Not in the slot table: the right-button release over a grid (help window).
  virtual void DBGridMouseUp(QObject* aSender, Qt::MouseButton aButton, const QPoint& aGlobalPos) = 0;
  // Text of the last error raised or swallowed.
  virtual QString Msg() const = 0;
};

class TFunctionsDBGridHelper final : public iFunctionsDBGridHelpers,
                                     public std::enable_shared_from_this<TFunctionsDBGridHelper> {
public:
  static std::shared_ptr<iFunctionsDBGridHelpers> New();
  TFunctionsDBGridHelper() = default;

  void EvFormClose(QObject* aForm) override;
  void EvFormCreate(QObject* aForm) override;
  void EvFormCreatePopupMenuDBGrid(QObject* aForm, QMenu*& aPopupMenu) override;
  void EvDBGridCellClick(QTableView* aGrid, int aColumn) override;
  void EvDBGridDblClick(QObject* aSender) override;
  void EvDBGridDrawColumnCell(QObject* aSender, QPainter* aPainter, const QStyleOptionViewItem& aOption,
                              const QModelIndex& aIndex) override;
  void EvDBGridKeyDown(QObject* aSender, int& aKey, Qt::KeyboardModifiers aShift) override;
  void EvDBGridKeyPress(QObject* aSender, QChar& aKey, Qt::KeyboardModifiers aShift) override;
  void EvDBGridTitleClick(QTableView* aGrid, int aColumn) override;
  void EvDBGridPosDataSet(QObject* aSender) override;
  void EvDBGridBlobParaTexto(QObject* aSender) override;
  void DBGridCellClickAtivo(QTableView* aGrid, int aColumn) override;
  void DBGridDblClickShowBlob(QObject* aSender) override;
  void DBGridDrawColumnCellAtivo(QObject* aSender, QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                 const QModelIndex& aIndex) override;
  void DBGridDrawColumnCellBlobParaTexto(QObject* aSender, QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                         const QModelIndex& aIndex) override;
  void DBGridDrawColumnCellColumnIndexada(QObject* aSender, QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                          const QModelIndex& aIndex, int aFlag) override;
  void DBGridDrawColumnCellRegistroFocado(QObject* aSender, QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                          const QModelIndex& aIndex) override;
  void DBGridKeyDownNaoInserirLinha(QObject* aSender, int& aKey, Qt::KeyboardModifiers aShift) override;
  void DBGridKeyPressCopyToClipboard(QObject* aSender, QChar& aKey, Qt::KeyboardModifiers aShift) override;
  void DBGridKeyPressSpaceKeyAtivo(QObject* aSender, QChar& aKey) override;
  void DBGridKeyPressShowBlob(QObject* aSender, QChar& aKey) override;
  void DBGridTitleClickOrdernar(QTableView* aGrid, int aColumn, int aFlag) override;
  void AddDataSet(QTableView*& aGrid, std::shared_ptr<db::DataSet> aDataSet, DataSetTableModel* aDataSource) override;
  void ColumnsLoad(QObject* aForm, QTableView* aGrid) override;
  void ColumnsSave(QObject* aForm, QTableView* aGrid) override;
  void ColumnsVisible(QTableView* aGrid, const QString& aFieldName, bool aVisible) override;
  void FilterIgual(DataSetTableModel* aDataSource, const QString& aFieldName, const QString& aValue) override;
  void FilterContendo(DataSetTableModel* aDataSource, const QString& aFieldName, const QString& aValue) override;
  void FilterIniciando(DataSetTableModel* aDataSource, const QString& aFieldName, const QString& aValue) override;
  void FitGridField(QTableView*& aGrid) override;
  void FitGridWidth(QTableView* aGrid) override;
  void FonteDBGrid(QObject* aComponent) override;
  void SelecionarTodos(DataSetTableModel* aDataSource) override;
  void SelecionarNenhum(DataSetTableModel* aDataSource) override;
  void SelecionarInverter(DataSetTableModel* aDataSource) override;
  void DBGridMouseUp(QObject* aSender, Qt::MouseButton aButton, const QPoint& aGlobalPos) override;
  QString Msg() const override { return FMsg; }

  // Path of a grid's layout file.
  static QString LayoutFileName(QObject* aForm, QTableView* aGrid);

private:
  enum class TTipoCopiaColuna { Linhas, AspasVirgula, Virgula };
  enum class TTipoSelecao { Todos, Nenhum, Inverter };
  enum class TTipoFiltro { Igual, Contendo, Iniciando };

  template <class F>
  void Guard(const QString& aOperation, F&& aWork);

  void DBGridKeyPressCopyToClipboardColuna(QTableView* aGrid, TTipoCopiaColuna aTipo);
  void DBGridKeyPressCopyToClipboardColunaLine(QTableView* aGrid, TTipoCopiaColuna aTipo);
  QString DBGridKeyPressCopyToClipboardColunaLineIn(QTableView* aGrid, TTipoCopiaColuna aTipo);
  void FilterInterno(DataSetTableModel* aDataSource, const QString& aFieldName, const QString& aValue,
                     TTipoFiltro aTipo);
  void FormMensagem(QWidget* aOwner, const QString& aText);
  QString FormPopup(const QPoint& aGlobalPos);
  void HandlePopupItemDBGrid(QObject* aSender);
  void IndexTFDMemTable(db::DataSet& aDataSet, const QString& aFieldName);
  void IndexTFDQuery(db::DataSet& aDataSet, const QString& aFieldName);
  void Selecionar(DataSetTableModel* aDataSource, TTipoSelecao aTipo);
  static int ColumnByName(QTableView* aGrid, const QString& aFieldName);

  QString FMsg;
};
