#pragma once
// The console's main window: one page per maintenance tool in a page stack without tab
// headers, reached through a side menu and a drop-down list of the tab captions; the
// per-user routine factories, created at login; and the frame every button handler runs in
// (login check, memo lines, error lines, duration, gauges, status bar, stop flag).
#include "console/Ostrilo.Interfaces.h"
#include "foundation/Model.Events.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QThread;
class QTimer;
class TGauge;
class TPage;
class TStatusBarPanels;

// Factories of the other families, held by the window once they exist.
class iTelvaro;
class iBrenvik;
class iFtpVossberg;
class iEmail;
class iLocTabelas;
class iFunctionsService;
class iFunctionsDBGridHelpers;

// The database user the suite's background services connect as.
inline const QString QUARNELSRV = QStringLiteral("QUARNELSRV");

// What a button handler asks of the frame (see TfrmMain::ExecutarHandler).
struct THandlerFrame {
  QString Nome;                     // the handler's name, for the error text
  QPlainTextEdit* Memo = nullptr;   // the tab's log memo
  bool LimparMemo = true;           // empty the memo before the title line
  QString Titulo;                   // title line ("... - Início"); empty: none
  QString Fim;                      // closing line ("... - Fim"); empty: none
  bool DataHora = true;             // lines through MemoAddDataHora, else MemoAdd
  bool Interrompivel = false;       // clears the stop flag before the run
  bool Cronometrar = false;         // separator and "Tempo de Execução: " after the run
  bool ErroTextoOriginal = false;   // third error line: the caught text instead of FMsg
  QTableView* Grid = nullptr;       // unbound from its data source before the run
};

class TfrmMain final : public QWidget {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* aParent = nullptr);
  ~TfrmMain() override;

  // --- Shared with the tabs ---------------------------------------------------------------
  QString FUserBanco;
  QString FBuild;
  QString FArquitetura;
  QString FMsg;
  int FActivePageIndex = -1;

  std::shared_ptr<iOstrilo> FiOstrilo;
  std::shared_ptr<iTelvaro> FiTelvaro;
  std::shared_ptr<iBrenvik> FiBrenvik;
  std::shared_ptr<iFtpVossberg> FiFtpVossberg;
  std::shared_ptr<iEmail> FiEmail;
  std::shared_ptr<iLocTabelas> FiLocTabelas;
  std::shared_ptr<iFunctionsService> FiFunctionsService;
  std::shared_ptr<iFunctionsDBGridHelpers> FiFunctionsDBGridHelper;

  bool FLocalizando = false;
  std::atomic<bool> FEvInterromper{false};
  QPointer<QThread> FThreadLocalizarArquivos;  // the last file search started

  QStringList FSqlList;
  QStringList FListaFinalizadosPelundra;
  QStringList FListaFinalizadosBrenvik;
  QStringList FListaIDsProcessadosDrovak;

  bool FEvProgress1Visible = false;
  bool FEvProgress2Visible = false;
  int FApplicationProcessMessages = 0;
  int FAtualizarTelaQtd = 0;
  int FProgressValue = 0, FProgressMaxValue = 0, FProgressSubValue = 0, FProgressSubMaxValue = 0;
  int FQtdProgress = 0, FQtdProgressSub = 0;
  QDateTime FTimeInicial, FTimeFinal;
  qint64 FTimeTotal = 0;  // milliseconds

  // Work folders and service executables (program folder based).
  QString FLocalPastaVerificarNumeroProcessoCnj;
  QString FLocalPastaLerCSVs;
  QString FLocalPastaDataSetParaCSVs;
  QString FLocalPastaScripts;
  QString FDrovakLocalPastaJson;
  QString FLocalServiceSkellanExe, FLocalBrenvikExe, FLocalPelundrasExe, FLocalServicoRudmarkExe,
      FLocalDornathServiceExe;
  QString FLocalVersaoFTP;

  // Pages in page order; the page of a tab by its control name.
  const QVector<TPage*>& Pages() const { return FPages; }
  TPage* Page(const QString& aTabName) const;
  // Captions of the side menu, in order.
  QStringList MenuCaptions() const;
  int ActivePage() const;
  void SetActivePage(int aIndex);

  // --- The handler frame ------------------------------------------------------------------
  // Runs aWork inside the frame: login check ("Informe o UserBanco"), memo and title line,
  // closing line and duration; a caught error becomes the separator, "Erro:" and the text.
  // Returns false when the work failed.
  bool ExecutarHandler(const THandlerFrame& aFrame, const std::function<void()>& aWork);
  static QString Separador();  // 80 "-"

  bool LoginUser();
  bool EvInterromper() const { return FEvInterromper.load(); }
  void EvProgress1(int aMaxValue, int aValue, const QString& aStatus);
  void EvProgress2(int aMaxValue, int aValue, const QString& aStatus);
  void EvApplicationProcessMessages(int aQtd);
  void AtualizarTela();
  void MsgStatusBar(const QString& aValue);
  void EvEditKeyDown(QObject* aSender, int aKey, Qt::KeyboardModifiers aShift);
  // Attaches EvEditKeyDown (Ctrl+Delete empties) to an edit or memo of a tab.
  void InstalarEvEditKeyDown(QWidget* aEdit);
  // Callbacks for routines.
  TEvInterromper EvInterromperFn();
  TEvProgressStatus EvProgress1Fn();
  TEvProgressStatus EvProgress2Fn();

  // Label text of a gauge row for (maximum, position, status) and the gauge's percentage.
  static QString GaugeTexto(const QString& aStatus, int aMaxValue, int aValue, int aPercent);

  // --- File search, window side ------------------------------------------------------------
  void EvAddLocal(const QString& aOpcao, const QString& aLocal);
  void EvLocalizando(bool aValue);

  // Client lookup after a login: caption "Ostrilo - " + the client's name.
  void BuscarDadosCliente();

  // Runs an event of the window and shows an uncaught error in the platform's error box.
  void Plataforma(const std::function<void()>& aWork);
  // Waits while processing window messages.
  static void Esperar(int aMilliseconds);

  // Controls.
  QWidget* Panel124 = nullptr;
  QPushButton* btnLogin = nullptr;
  QWidget* pnlSuperiorBotoes = nullptr;
  QPushButton* btnParar = nullptr;
  QPushButton* btnAbrirHalvexExe = nullptr;
  QPushButton* btnAbrirDrovakExe = nullptr;
  QComboBox* ComboBoxMenu = nullptr;
  QWidget* pnlMenu = nullptr;
  QListWidget* ListBoxMenu = nullptr;
  QPushButton* pnlExpand = nullptr;
  QSplitter* SplitterMenu = nullptr;
  QStackedWidget* pgcPrincipal = nullptr;
  QWidget* pnlGaugesBase = nullptr;
  QWidget* pnlStatusBarGauge1 = nullptr;
  QWidget* pnlStatusBarGauge2 = nullptr;
  TGauge* Gauge1 = nullptr;
  TGauge* Gauge2 = nullptr;
  QLabel* lblGauge1 = nullptr;
  QLabel* lblGauge2 = nullptr;
  TStatusBarPanels* StatusBar1 = nullptr;
  QTimer* TimerMsgStatusBar = nullptr;
  QTimer* TimerConexoesAtivas = nullptr;

  // Handlers.
  void btnLoginClick();
  void btnAbrirHalvexExeClick();
  void btnAbrirDrovakExeClick();
  void btnPararClick();
  void ComboBoxMenuChange();
  void ListBoxMenuClick();
  void pnlExpandClick();
  void TimerMsgStatusBarTimer();
  int MenuWidth() const { return FMenuWidth; }

protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void CriarControles();
  void CriarPaginas();
  void FormCreate();
  void FormShow();
  void FormClose();
  void IniciarInterfaces();
  void DataSetMenuMontar();
  void MenuEscolher(const QString& aCaption, bool aFromSideList);
  void SetMenuWidth(int aWidth);
  void EvProgress(int aRow, int aMaxValue, int aValue, const QString& aStatus);
  void AbrirIrmao(const QString& aExecutavel);
  void ApagarPastasTrabalho();

  struct TMenuRow {
    int Index;
    QString TabCaption;
  };
  QVector<TMenuRow> FMtbMenu;
  QVector<TPage*> FPages;
  int FMenuWidth = 220;
  bool FShown = false;
  bool FClosed = false;
};
