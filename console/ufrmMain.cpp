/*
 * Runs the console's main window: a menu on the left, a stack of pages on the right, two progress
 * rows and a three-part status bar. The constructor builds controls and pages, FormCreate sets
 * their starting values, and the first show event hides tabs, builds the menu and applies the
 * login state. Page handlers pass their work through ExecutarHandler, which insists on a login,
 * times the work and writes errors to a memo. Long work stays responsive by pumping events, so
 * slots can run in the middle of other methods; flags such as FClosed, FShown and FLocalizando
 * guard against that. Closing waits for a running file search before the pages are told to finish.
 */
#include "console/ufrmMain.h"

#include "transfer/Email.Controller.h"
#include "transfer/Ftp.Vossberg.Controller.h"
#include "transfer/Functions.Service.h"

#include "console/Functions.DBGrid.Helpers.h"
#include "console/Functions.Procedures.h"
#include "console/Gauge.h"
#include "console/Ostrilo.Controller.h"
#include "console/StatusBarPanels.h"
#include "console/pages/TPage.h"
#include "console/pages/TPageAmazonS3Bucket.h"
#include "console/pages/TPageAtualizacaoFTP.h"
#include "console/pages/TPageAtualizacaoLocal.h"
#include "console/pages/TPageAuditoriaLogs.h"
#include "console/pages/TPageAvisos.h"
#include "console/pages/TPageAvisosAuditoria.h"
#include "console/pages/TPageBrenvikApi.h"
#include "console/pages/TPageBrenvikComporBaseCliente.h"
#include "console/pages/TPageBrenvikForcarExecucao.h"
#include "console/pages/TPageBrenvikIncluirIDs.h"
#include "console/pages/TPageBrenvikMinerarAndamentos.h"
#include "console/pages/TPageBrenvikMinerarProcessos.h"
#include "console/pages/TPageBrenvikRelatorios.h"
#include "console/pages/TPageBrenvikSolicitacoes.h"
#include "console/pages/TPageBrenvikVerificarLogs.h"
#include "console/pages/TPageBrenvikVerificarProcessosLogs.h"
#include "console/pages/TPageCdasProcessosSemTarefa.h"
#include "console/pages/TPageConexoesAtivas.h"
#include "console/pages/TPageControleCalculo.h"
#include "console/pages/TPageControleCalculoAtualizarValorTJSP.h"
#include "console/pages/TPageEnviarEmail.h"
#include "console/pages/TPageExecutarSQLs.h"
#include "console/pages/TPageExecutarScriptsArquivos.h"
#include "console/pages/TPageExecutarScriptsTexto.h"
#include "console/pages/TPageFuncoesBancoDadosQuarnelGED.h"
#include "console/pages/TPageHalvexIntercomunicacaoForcarExecucao.h"
#include "console/pages/TPageHalvexIntercomunicacaoOutros.h"
#include "console/pages/TPageHalvexIntercomunicacaoRelatorios.h"
#include "console/pages/TPageHalvexIntercomunicacaoSolicitacoes.h"
#include "console/pages/TPageHalvexIntercomunicacaoVerificar.h"
#include "console/pages/TPageHalvexIntercomunicacaoVerificarIDsMongo.h"
#include "console/pages/TPageInstalarServicos.h"
#include "console/pages/TPageLerCSV.h"
#include "console/pages/TPageLocalizarArquivos.h"
#include "console/pages/TPageLocalizarBancoSajCitInt.h"
#include "console/pages/TPageOutros.h"
#include "console/pages/TPageProcessosDuplicados.h"
#include "console/pages/TPageTestes.h"
#include "console/pages/TPageTestesDiversos.h"
#include "console/pages/TPageUsuariosFirebird.h"
#include "console/pages/TPageVerificarCitIntNot.h"
#include "console/pages/TPageVerificarProcesosCNJs.h"
#include "console/pages/TPageVerificarProcesosNumeros.h"
#include "console/pages/TPageVerificarProcessosCadastradosNaBaseDados.h"
#include "console/ufrmLoginUserBanco.h"
#include "foundation/Clock.h"
#include "foundation/Loc.Tabelas.Controller.h"
#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "transfer/Email.Controller.h"
#include "transfer/Ftp.Vossberg.Controller.h"
#include "transfer/Functions.Service.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kClassName = QStringLiteral("TfrmMain");
constexpr int kMenuExpandido = 280;
// Height of one progress row and also the step by which EvProgress grows and shrinks
// pnlGaugesBase.
constexpr int kGaugeAltura = 20;

// Pending events run inside this call, including clicks and close requests, so callers must have
// their own state consistent before it.
void ProcessMessages() { QCoreApplication::processEvents(); }

}  // namespace

TfrmMain::TfrmMain(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Ostrilo"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  resize(1440, 837);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  // The order matters: CriarPaginas puts the pages into the stack made by CriarControles, and
  // FormCreate uses both the controls and the pages.
  CriarControles();
  CriarPaginas();
  FormCreate();
}

TfrmMain::~TfrmMain() {
  // A window destroyed without a close event still gets its cleanup, and FClosed keeps it from
  // running twice.
  if (!FClosed) FormClose();
}

// --- Layout -----------------------------------------------------------------------------------

void TfrmMain::CriarControles() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto botao = [](QWidget* aParent, const char* aName, const QString& aCaption) {
    auto* b = new QPushButton(aCaption, aParent);
    b->setObjectName(QLatin1String(aName));
    b->setFixedWidth(85);
    return b;
  };

  Panel124 = new QWidget(this);
  Panel124->setObjectName(QStringLiteral("Panel124"));
  Panel124->setFixedHeight(25);
  auto* top = new QHBoxLayout(Panel124);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  btnLogin = botao(Panel124, "btnLogin", QStringLiteral("Login"));
  top->addWidget(btnLogin);
  pnlSuperiorBotoes = new QWidget(Panel124);
  pnlSuperiorBotoes->setObjectName(QStringLiteral("pnlSuperiorBotoes"));
  auto* buttons = new QHBoxLayout(pnlSuperiorBotoes);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  btnParar = botao(pnlSuperiorBotoes, "btnParar", QStringLiteral("Parar"));
  btnAbrirHalvexExe = botao(pnlSuperiorBotoes, "btnAbrirHalvexExe", QStringLiteral("Halvex"));
  btnAbrirDrovakExe = botao(pnlSuperiorBotoes, "btnAbrirDrovakExe", QStringLiteral("Drovak"));
  ComboBoxMenu = new QComboBox(pnlSuperiorBotoes);
  ComboBoxMenu->setObjectName(QStringLiteral("ComboBoxMenu"));
  ComboBoxMenu->setFixedWidth(477);
  buttons->addWidget(btnParar);
  buttons->addWidget(btnAbrirHalvexExe);
  buttons->addWidget(btnAbrirDrovakExe);
  buttons->addSpacing(3);
  buttons->addWidget(ComboBoxMenu);
  buttons->addStretch(1);
  top->addWidget(pnlSuperiorBotoes, 1);
  root->addWidget(Panel124);

  SplitterMenu = new QSplitter(Qt::Horizontal, this);
  SplitterMenu->setObjectName(QStringLiteral("SplitterMenu"));
  SplitterMenu->setHandleWidth(5);
  // Dragging cannot collapse a pane to nothing. Together with the minimum width set in FormCreate,
  // this keeps the arrow button within reach.
  SplitterMenu->setChildrenCollapsible(false);
  SplitterMenu->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #6d6d6d; }"));

  pnlMenu = new QWidget(SplitterMenu);
  pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
  auto* menu = new QHBoxLayout(pnlMenu);
  menu->setContentsMargins(0, 0, 0, 0);
  menu->setSpacing(0);
  ListBoxMenu = new QListWidget(pnlMenu);
  ListBoxMenu->setObjectName(QStringLiteral("ListBoxMenu"));
  ListBoxMenu->setMinimumWidth(0);
  QFont menuFont(QStringLiteral("Roboto"));
  menuFont.setPixelSize(12);
  ListBoxMenu->setFont(menuFont);
  ListBoxMenu->setStyleSheet(QStringLiteral("QListWidget::item { height: 14px; }"));
  pnlExpand = new QPushButton(QStringLiteral("<"), pnlMenu);
  pnlExpand->setObjectName(QStringLiteral("pnlExpand"));
  pnlExpand->setFixedWidth(20);
  pnlExpand->setFlat(true);
  pnlExpand->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  QFont bold = pnlExpand->font();
  bold.setBold(true);
  pnlExpand->setFont(bold);
  menu->addWidget(ListBoxMenu, 1);
  menu->addWidget(pnlExpand);

  // The page stack sits in a holder, so that hiding it keeps the splitter's proportions.
  auto* holder = new QWidget(SplitterMenu);
  holder->setObjectName(QStringLiteral("pnlPrincipal"));
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  pgcPrincipal = new QStackedWidget(holder);
  pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
  holderLayout->addWidget(pgcPrincipal);
  SplitterMenu->addWidget(pnlMenu);
  SplitterMenu->addWidget(holder);
  // When the window is resized the extra width goes to the page side, and the menu keeps its size.
  SplitterMenu->setStretchFactor(0, 0);
  SplitterMenu->setStretchFactor(1, 1);
  root->addWidget(SplitterMenu, 1);

  pnlGaugesBase = new QWidget(this);
  pnlGaugesBase->setObjectName(QStringLiteral("pnlGaugesBase"));
  auto* gauges = new QVBoxLayout(pnlGaugesBase);
  gauges->setContentsMargins(0, 0, 0, 0);
  gauges->setSpacing(0);
  // Builds one progress row and hands the gauge and label back through the reference parameters.
  // The row starts hidden and is shown later by EvProgress.
  auto linha = [&](const char* aPanel, const char* aGauge, const char* aLabel, TGauge*& aGaugeOut,
                   QLabel*& aLabelOut) {
    auto* row = new QWidget(pnlGaugesBase);
    row->setObjectName(QLatin1String(aPanel));
    row->setFixedHeight(kGaugeAltura);
    auto* stack = new QStackedLayout(row);
    // StackAll keeps both widgets visible in the same place; making the label current puts it on
    // top, and its translucent background lets the gauge show through.
    stack->setStackingMode(QStackedLayout::StackAll);
    aGaugeOut = new TGauge(row);
    aGaugeOut->setObjectName(QLatin1String(aGauge));
    aLabelOut = new QLabel(row);
    aLabelOut->setObjectName(QLatin1String(aLabel));
    aLabelOut->setAlignment(Qt::AlignCenter);
    aLabelOut->setAttribute(Qt::WA_TranslucentBackground);
    stack->addWidget(aGaugeOut);
    stack->addWidget(aLabelOut);
    stack->setCurrentWidget(aLabelOut);
    gauges->addWidget(row);
    row->hide();
    return row;
  };
  pnlStatusBarGauge1 = linha("pnlStatusBarGauge1", "Gauge1", "lblGauge1", Gauge1, lblGauge1);
  pnlStatusBarGauge2 = linha("pnlStatusBarGauge2", "Gauge2", "lblGauge2", Gauge2, lblGauge2);
  // No row is visible yet, so the holder takes no space; EvProgress adds the height row by row.
  pnlGaugesBase->setFixedHeight(0);
  root->addWidget(pnlGaugesBase);

  StatusBar1 = new TStatusBarPanels(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  root->addWidget(StatusBar1);

  TimerMsgStatusBar = new QTimer(this);
  TimerMsgStatusBar->setObjectName(QStringLiteral("TimerMsgStatusBar"));
  TimerConexoesAtivas = new QTimer(this);
  TimerConexoesAtivas->setObjectName(QStringLiteral("TimerConexoesAtivas"));

  // Slots whose work can throw go through Plataforma, which shows the error as a message. The stop
  // button is connected directly, since it only sets a flag.
  connect(btnLogin, &QPushButton::clicked, this, [this] { Plataforma([this] { btnLoginClick(); }); });
  connect(btnParar, &QPushButton::clicked, this, [this] { btnPararClick(); });
  connect(btnAbrirHalvexExe, &QPushButton::clicked, this, [this] { Plataforma([this] { btnAbrirHalvexExeClick(); }); });
  connect(btnAbrirDrovakExe, &QPushButton::clicked, this, [this] { Plataforma([this] { btnAbrirDrovakExeClick(); }); });
  // The signal activated comes only from a user's choice, not from setCurrentIndex, so bringing
  // the combo box in line from the side list does not start a second selection.
  connect(ComboBoxMenu, &QComboBox::activated, this, [this] { Plataforma([this] { ComboBoxMenuChange(); }); });
  connect(ListBoxMenu, &QListWidget::itemClicked, this, [this] { Plataforma([this] { ListBoxMenuClick(); }); });
  connect(pnlExpand, &QPushButton::clicked, this, [this] { pnlExpandClick(); });
  connect(SplitterMenu, &QSplitter::splitterMoved, this, [this] {
    // A dragged width is recorded because pnlExpandClick decides from FMenuWidth. With the 20
    // pixel button, a menu of 280 shows "<" and one dragged down to 20 shows ">".
    FMenuWidth = SplitterMenu->sizes().value(0, FMenuWidth);
    pnlExpand->setText(pnlExpand->width() < FMenuWidth ? QStringLiteral("<") : QStringLiteral(">"));
  });
  connect(TimerMsgStatusBar, &QTimer::timeout, this, [this] { TimerMsgStatusBarTimer(); });
}

void TfrmMain::CriarPaginas() {
  // The position in this list is the page number used by SetActivePage, ActivePage and TMenuRow,
  // and also the order of the menu. Inserting a page shifts the numbers after it, including the
  // fixed 2 in FormCreate and 0 in FormShow.
  FPages = {
      new TPageAvisos(this),
      new TPageAtualizacaoFTP(this),
      new TPageAmazonS3Bucket(this),
      new TPageAtualizacaoLocal(this),
      new TPageInstalarServicos(this),
      new TPageControleCalculo(this),
      new TPageControleCalculoAtualizarValorTJSP(this),
      new TPageHalvexIntercomunicacaoSolicitacoes(this),
      new TPageHalvexIntercomunicacaoForcarExecucao(this),
      new TPageHalvexIntercomunicacaoRelatorios(this),
      new TPageHalvexIntercomunicacaoOutros(this),
      new TPageHalvexIntercomunicacaoVerificar(this),
      new TPageHalvexIntercomunicacaoVerificarIDsMongo(this),
      new TPageBrenvikApi(this),
      new TPageBrenvikVerificarProcessosLogs(this),
      new TPageBrenvikVerificarLogs(this),
      new TPageBrenvikComporBaseCliente(this),
      new TPageBrenvikSolicitacoes(this),
      new TPageBrenvikForcarExecucao(this),
      new TPageBrenvikMinerarProcessos(this),
      new TPageBrenvikIncluirIDs(this),
      new TPageBrenvikMinerarAndamentos(this),
      new TPageBrenvikRelatorios(this),
      new TPageLocalizarArquivos(this),
      new TPageConexoesAtivas(this),
      new TPageAvisosAuditoria(this),
      new TPageOutros(this),
      new TPageTestes(this),
      new TPageExecutarSQLs(this),
      new TPageExecutarScriptsTexto(this),
      new TPageExecutarScriptsArquivos(this),
      new TPageCdasProcessosSemTarefa(this),
      new TPageLocalizarBancoSajCitInt(this),
      new TPageAuditoriaLogs(this),
      new TPageUsuariosFirebird(this),
      new TPageLerCSV(this),
      new TPageVerificarProcessosCadastradosNaBaseDados(this),
      new TPageVerificarProcesosNumeros(this),
      new TPageVerificarProcesosCNJs(this),
      new TPageTestesDiversos(this),
      new TPageEnviarEmail(this),
      new TPageVerificarCitIntNot(this),
      new TPageFuncoesBancoDadosQuarnelGED(this),
      new TPageProcessosDuplicados(this),
  };
  // Pages enter the empty stack in list order, which keeps the stack index equal to the index in
  // FPages.
  for (TPage* page : FPages) pgcPrincipal->addWidget(page);
}

// Looks the page up by object name and returns null when no page has it, so callers test the
// result before use.
TPage* TfrmMain::Page(const QString& aTabName) const {
  for (TPage* page : FPages)
    if (page->objectName() == aTabName) return page;
  return nullptr;
}

QStringList TfrmMain::MenuCaptions() const {
  QStringList captions;
  for (const TMenuRow& row : FMtbMenu) captions << row.TabCaption;
  return captions;
}

int TfrmMain::ActivePage() const { return pgcPrincipal->currentIndex(); }

void TfrmMain::SetActivePage(int aIndex) {
  // An index outside the list is ignored and the current page stays.
  if (aIndex >= 0 && aIndex < FPages.size()) pgcPrincipal->setCurrentIndex(aIndex);
}

// --- Creation, show, close --------------------------------------------------------------------

void TfrmMain::FormCreate() {
  // FormShow compares this text with RELEASE to decide which tabs are hidden and which page opens
  // first.
  FBuild = QStringLiteral("Release");
  FArquitetura = QStringLiteral("Win32");
  FApplicationProcessMessages = 0;
  FAtualizarTelaQtd = 0;
  pnlStatusBarGauge1->hide();
  pnlStatusBarGauge2->hide();
  pnlGaugesBase->setFixedHeight(0);

  // Panel 0 holds the version, panel 1 the database user and panel 2 passing messages; other
  // methods address the panels by these numbers.
  StatusBar1->SetPanelWidths({250, 150, 100});
  StatusBar1->SetTextIndent(font().pointSize());
  StatusBar1->SetPanelText(0, QStringLiteral("Versão: ") + FunctionsProcedures::VersaoArquivo(Paths::ExecutablePath()) +
                                  QStringLiteral(" - ") + FArquitetura + QStringLiteral(" - ") + FBuild);

  const QString programa = Paths::ProgramDir();
  // The folders for process numbers, scripts, data set exports and JSON files lie in the trees
  // that ApagarPastasTrabalho removes at close, so files left there do not outlast a session with
  // a login. The LerCSVs folder is not on that list.
  FLocalPastaVerificarNumeroProcessoCnj = Paths::FromWindows(programa, QStringLiteral("Ostrilo\\VerificarNumeroProcessoCnj"));
  FLocalPastaLerCSVs = Paths::FromWindows(programa, QStringLiteral("Ostrilo\\LerCSVs"));
  FLocalPastaDataSetParaCSVs = Paths::FromWindows(programa, QStringLiteral("Ostrilo\\DataSetParaCSVs"));
  FLocalPastaScripts = Paths::FromWindows(programa, QStringLiteral("Ostrilo\\ExecutarScripts"));
  FDrovakLocalPastaJson = Paths::FromWindows(programa, QStringLiteral("Ostrilo\\ArquivosJSONs\\Drovak"));
  FLocalServiceSkellanExe = Paths::FromWindows(programa, QStringLiteral("ServiceSkellan.exe"));
  FLocalBrenvikExe = Paths::FromWindows(programa, QStringLiteral("Brenvik.exe"));
  FLocalPelundrasExe = Paths::FromWindows(programa, QStringLiteral("Pelundras.exe"));
  FLocalServicoRudmarkExe = Paths::FromWindows(programa, QStringLiteral("ServicoRudmark.exe"));
  FLocalDornathServiceExe = Paths::FromWindows(programa, QStringLiteral("DornathService.exe"));
  FLocalVersaoFTP = Paths::FromWindows(programa, QStringLiteral("SKELLAN\\VersaoFTP.ini"));

  ComboBoxMenu->clear();
  FSqlList.clear();
  FListaFinalizadosPelundra.clear();
  FListaFinalizadosBrenvik.clear();
  FListaIDsProcessadosDrovak.clear();


  // Initial values of each tab's controls (dates, lists, folders, the SQL catalogue, the
  // services' executable paths, the Ctrl+Delete memos) belong to the tab's own page.
  for (TPage* page : FPages) page->EvFormCreate();

  FiFunctionsDBGridHelper = TFunctionsDBGridHelper::New();
  FiFunctionsDBGridHelper->EvFormCreate(this);

  // The menu pane can shrink to the arrow button but no further, so the button that opens it again
  // stays visible.
  SplitterMenu->widget(0)->setMinimumWidth(pnlExpand->width());
  // Page 2 is the active page when the window is first shown.
  SetActivePage(2);
}

void TfrmMain::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  if (FShown) return;
  // Show events also arrive when a hidden window is shown again; the flag limits the start-up to
  // the first one and is set before FormShow can pump events.
  FShown = true;
  Plataforma([this] { FormShow(); });
}

void TfrmMain::FormShow() {
  // Remembers the page chosen in FormCreate so that a non-release build can return to it after the
  // start-up steps.
  FActivePageIndex = ActivePage();
  const bool release = SysUtils::UpperCase(FBuild) == QLatin1String("RELEASE");
  if (release) {
    if (TPage* page = Page(QStringLiteral("tabTestes"))) page->SetTabVisible(false);
    if (TPage* page = Page(QStringLiteral("tabAuditoriaLogs"))) page->SetTabVisible(false);
  }
  // This tab is hidden whatever the build is.
  if (TPage* page = Page(QStringLiteral("tabProcessosDuplicados"))) page->SetTabVisible(false);

  // Must follow the SetTabVisible calls, because the menu takes in only the pages that are visible
  // at this moment.
  DataSetMenuMontar();

  // The width is first set to 280 so that the click finds an expanded menu: 20 >= 280 is false,
  // the menu shrinks to 20 and the arrow becomes ">". The window therefore opens with the menu
  // collapsed, and the next click expands it.
  SetMenuWidth(kMenuExpandido);
  pnlExpandClick();

  ComboBoxMenu->setMaxVisibleItems(std::max<int>(1, int(FMtbMenu.size())));

  for (TPage* page : FPages) page->EvFormShow();

  if (release) SetActivePage(0);
  else SetActivePage(FActivePageIndex);

  // Applies the login state last. While FUserBanco is empty this hides the page stack and disables
  // the upper buttons, leaving the login button usable.
  IniciarInterfaces();
}

void TfrmMain::closeEvent(QCloseEvent* aEvent) {
  // The event is accepted in all cases, but only after FormClose has returned, so the window stays
  // open while a search winds down.
  if (!FClosed) Plataforma([this] { FormClose(); });
  aEvent->accept();
}

void TfrmMain::FormClose() {
  // Set before the waits below, because they process events and a second close request must not
  // start this method again.
  FClosed = true;
  if (FLocalizando) {
    // Asks the search to stop. The loop below then waits until EvLocalizando(false) clears
    // FLocalizando, which can happen during the wait because Esperar keeps handling events.
    FEvInterromper = true;
    Esperar(300);
    StatusBar1->SetPanelText(2, QStringLiteral("Fechando."));
    while (FLocalizando) Esperar(1000);
    for (const char* texto : {"Fechando...", "Fechando.....", "Fechando......."}) {
      StatusBar1->SetPanelText(2, QString::fromLatin1(texto));
      ProcessMessages();
      Esperar(500);
    }
  }
  // The search thread is joined before the pages close, so that it is no longer running while they
  // clean up.
  if (FThreadLocalizarArquivos && FThreadLocalizarArquivos->isRunning()) FThreadLocalizarArquivos->wait();

  // Pages finish before the grid helper, and the shared lists are cleared only after both.
  for (TPage* page : FPages) page->EvFormClose();
  if (FiFunctionsDBGridHelper) FiFunctionsDBGridHelper->EvFormClose(this);
  FMtbMenu.clear();
  FSqlList.clear();
  FListaFinalizadosPelundra.clear();
  FListaFinalizadosBrenvik.clear();
  FListaIDsProcessadosDrovak.clear();

  // FiOstrilo exists only after a login, so a session without one leaves the working folders
  // alone.
  if (FiOstrilo) ApagarPastasTrabalho();
}

void TfrmMain::ApagarPastasTrabalho() {
  // Stand-in for ApagarPastaSubPasta of the console's general procedures until that routine
  // is built: only folders whose path names this program's or the update program's folder go,
  // never the program folder itself.
  const QString programa = QDir::cleanPath(Paths::ProgramDir());
  static const char* const pastas[] = {
      "Fesklin\\LogsArquivosDeletados", "Ostrilo\\ArquivosJSONs",         "Ostrilo\\ArquivosTemp",
      "Ostrilo\\AvisoPDFs",             "Ostrilo\\AvisoPDFsEmbranco",     "Ostrilo\\ExecutarScripts",
      "Ostrilo\\VerificarNumeroProcessoCnj", "Ostrilo\\DataSetParaCSVs",
  };
  for (const char* relativa : pastas) {
    // cleanPath resolves ".." parts and drops a trailing slash on both paths, which the plain text
    // comparison below depends on.
    const QString pasta = QDir::cleanPath(Paths::FromWindows(programa, QString::fromLatin1(relativa)));
    const QString upper = SysUtils::UpperCase(pasta);
    // The added slash makes the prefix end at a folder boundary: with /opt/app as program folder,
    // /opt/app2/x does not pass as being inside it.
    if (pasta == programa || !pasta.startsWith(programa + QLatin1Char('/'))) continue;
    if (!upper.contains(QStringLiteral("OSTRILO")) && !upper.contains(QStringLiteral("FESKLIN"))) continue;
    QDir dir(pasta);
    if (dir.exists()) dir.removeRecursively();
  }
}

// --- Menu -------------------------------------------------------------------------------------

void TfrmMain::DataSetMenuMontar() {
  RunGuarded(kClassName, QStringLiteral("DataSetMenuMontar 1"), [&] { FMtbMenu.clear(); }, &FMsg);
  RunGuarded(kClassName, QStringLiteral("DataSetMenuMontar 2"), [&] {
    // Signals are blocked while the lists are emptied and refilled, so the intermediate states
    // reach no listener.
    const QSignalBlocker blockList(ListBoxMenu);
    const QSignalBlocker blockCombo(ComboBoxMenu);
    ListBoxMenu->clear();
    ComboBoxMenu->clear();
    for (int i = 0; i < FPages.size(); ++i) {
      TPage* page = FPages.at(i);
      if (!page->TabVisible()) continue;
      // The row keeps the page's position in FPages, which differs from its row in the menu once
      // an earlier page is hidden. If only page 27 is hidden, page 28 stands in menu row 27.
      FMtbMenu.append({i, page->Caption()});
      ListBoxMenu->addItem(page->Caption());
      ComboBoxMenu->addItem(page->Caption());
    }
    if (ComboBoxMenu->count() > 0) ComboBoxMenu->setCurrentIndex(0);
  }, &FMsg);
}

// Finds the page by caption, shows it and then moves the other menu control to the same entry. The
// first match wins, so visible captions have to be unique; an unknown caption changes nothing.
void TfrmMain::MenuEscolher(const QString& aCaption, bool aFromSideList) {
  for (const TMenuRow& row : FMtbMenu) {
    if (row.TabCaption != aCaption) continue;
    SetActivePage(row.Index);
    if (aFromSideList) {
      // Only the control that was not clicked is updated, with its signals blocked so that the
      // change is not reported as a new choice.
      const QSignalBlocker block(ComboBoxMenu);
      ComboBoxMenu->setCurrentIndex(ComboBoxMenu->findText(aCaption, Qt::MatchExactly));
    } else {
      const QSignalBlocker block(ListBoxMenu);
      const auto items = ListBoxMenu->findItems(aCaption, Qt::MatchExactly);
      if (!items.isEmpty()) ListBoxMenu->setCurrentItem(items.first());
    }
    return;
  }
}

void TfrmMain::ListBoxMenuClick() {
  if (ListBoxMenu->count() == 0 || !ListBoxMenu->currentItem()) return;
  MenuEscolher(ListBoxMenu->currentItem()->text(), true);
}

void TfrmMain::ComboBoxMenuChange() {
  if (ComboBoxMenu->count() == 0 || ComboBoxMenu->currentIndex() < 0) return;
  MenuEscolher(ComboBoxMenu->currentText(), false);
}

// Records the width even when no splitter event follows, because pnlExpandClick relies on it. With
// a window of 1440 and a handle of 5, a menu of 280 leaves 1435 - 280 = 1155 for the pages; a very
// narrow window gives them 0 instead of a negative size.
void TfrmMain::SetMenuWidth(int aWidth) {
  FMenuWidth = aWidth;
  const int total = std::max(SplitterMenu->width(), width()) - SplitterMenu->handleWidth();
  SplitterMenu->setSizes({aWidth, std::max(0, total - aWidth)});
}

void TfrmMain::pnlExpandClick() {
  // The recorded width decides, not the arrow text. A menu dragged to 150 counts as open and
  // collapses to 20; the click after that opens it at 280, not at the dragged width.
  if (pnlExpand->width() >= FMenuWidth) {
    SetMenuWidth(kMenuExpandido);
    pnlExpand->setText(QStringLiteral("<"));
  } else {
    SetMenuWidth(pnlExpand->width());
    pnlExpand->setText(QStringLiteral(">"));
  }
}

// --- Login and factories ----------------------------------------------------------------------

void TfrmMain::IniciarInterfaces() {
  try {
    // Switches the window between its two states. With a user the factories are built anew for
    // that name before the pages are shown; without one the pages are hidden and the upper buttons
    // disabled.
    if (!FUserBanco.isEmpty()) {
      StatusBar1->SetPanelText(1, FUserBanco);
      FiLocTabelas = TLocTabelasController::New(FUserBanco);
      FiFtpVossberg = TFtpVossbergController::New(FUserBanco);
      FiOstrilo = TOstriloController::New(FUserBanco);
      // HOOK: FiTelvaro = TTelvaroController::New(FUserBanco) and FiBrenvik = TBrenvikController::New(FUserBanco)
      // go here, before the e-mail factory, once their families land.
      FiEmail = TEmailController::New(FUserBanco);
      pgcPrincipal->setEnabled(true);
      pgcPrincipal->show();
      pnlSuperiorBotoes->setEnabled(true);
    } else {
      StatusBar1->SetPanelText(1, QStringLiteral("Usuário não informado"));
      pgcPrincipal->setEnabled(false);
      pgcPrincipal->hide();
      pnlSuperiorBotoes->setEnabled(false);
    }
    // Needs no user and is created once, unlike the factories above, which are replaced at every
    // login.
    if (!FiFunctionsService) FiFunctionsService = TFunctionsService::New();
  } catch (const std::exception& e) {
    FMsg = ErrorText(kClassName, QStringLiteral("IniciarInterfaces"), platform::errorText(e));
    FunctionsProcedures::MsgErro(FMsg, QString());
  }
}

// Returns at once when a user is already known, so ExecutarHandler can call it before each piece
// of work and the dialog appears only the first time.
bool TfrmMain::LoginUser() {
  try {
    if (!FUserBanco.isEmpty()) return true;
    TfrmLoginUserBanco dialog(this);
    dialog.exec();
    // The password flag decides, not the code returned by exec, so a dialog closed in another way
    // counts as no login.
    if (dialog.FSenhaCorreta) {
      FUserBanco = dialog.FUserBanco;
      IniciarInterfaces();
      return true;
    }
    FUserBanco.clear();
    return false;
  } catch (const std::exception& e) {
    FMsg = ErrorText(kClassName, QStringLiteral("LoginUser"), platform::errorText(e));
    FunctionsProcedures::MsgErro(FMsg, QString());
    return false;
  }
}

void TfrmMain::btnLoginClick() {
  const QString anterior = FUserBanco;
  // LoginUser does not open the dialog while a user is set, so the name is emptied to force it. If
  // the dialog is cancelled the old name is put back, and the factories built for it are still in
  // place because IniciarInterfaces has not run.
  FUserBanco.clear();
  if (!LoginUser()) {
    FUserBanco = anterior;
    if (SysUtils::UpperCase(StatusBar1->PanelText(1)) == QStringLiteral("USUÁRIO NÃO INFORMADO"))
      throw platform::Error(QStringLiteral("Informe o UserBanco"));
  }
  // Reached after a cancelled dialog too, provided the method did not throw above.
  BuscarDadosCliente();
}

void TfrmMain::BuscarDadosCliente() {
  if (auto* servicos = qobject_cast<TPageInstalarServicos*>(Page(QStringLiteral("tabInstalarServicos"))))
    servicos->btnBuscarDadosClienteClick();
}

void TfrmMain::btnAbrirHalvexExeClick() { AbrirIrmao(QStringLiteral("Halvex.exe")); }
void TfrmMain::btnAbrirDrovakExeClick() { AbrirIrmao(QStringLiteral("Drovak.exe")); }

void TfrmMain::AbrirIrmao(const QString& aExecutavel) {
  if (FUserBanco.isEmpty() || FUserBanco == Settings::PrivilegedUser())
    throw platform::Error(QStringLiteral("Login \"") + StatusBar1->PanelText(1) + QStringLiteral("\""));
  // HOOK: FiOstrilo->FunctionsProcedures()->AbrirExecutavel(<program folder>/aExecutavel, "\"" + FUserBanco + "\"")
  // once the console's general procedures are built; the slot raises its "não disponível" text until then.
  const auto procedures = FiOstrilo->FunctionsProcedures();
  Q_UNUSED(procedures);
  Q_UNUSED(aExecutavel);
}

// Nothing is stopped directly: running work has to ask for the flag through EvInterromper and end
// by itself.
void TfrmMain::btnPararClick() { FEvInterromper = true; }

// --- Handler frame ----------------------------------------------------------------------------

QString TfrmMain::Separador() { return QString(80, QLatin1Char('-')); }

// Common frame for page handlers: login, clearing the outputs, title line, the work, closing line
// and elapsed time. The return value is true only when aWork finished without an exception. Errors
// end here as text in the frame's memo, so a page has no need to catch them.
bool TfrmMain::ExecutarHandler(const THandlerFrame& aFrame, const std::function<void()>& aWork) {
  auto linha = [&](const QString& aText) {
    if (aFrame.DataHora) FunctionsProcedures::MemoAddDataHora(aFrame.Memo, aText);
    else FunctionsProcedures::MemoAdd(aFrame.Memo, aText);
  };
  try {
    if (!LoginUser()) throw platform::Error(QStringLiteral("Informe o UserBanco"));
    if (aFrame.Grid) aFrame.Grid->setModel(nullptr);
    if (aFrame.Memo && aFrame.LimparMemo) aFrame.Memo->clear();
    if (!aFrame.Titulo.isEmpty()) linha(aFrame.Titulo);
    // Lets the cleared memo and the title be painted before aWork occupies the interface thread.
    ProcessMessages();
    // Lowered after the events above were handled, so a stop click that was still queued does not
    // cancel the run about to start.
    if (aFrame.Interrompivel) FEvInterromper = false;
    FTimeInicial = Clock::Now();
    aWork();
    FTimeFinal = Clock::Now();
    FTimeTotal = FTimeInicial.msecsTo(FTimeFinal);
    if (!aFrame.Fim.isEmpty()) linha(aFrame.Fim);
    if (aFrame.Cronometrar) {
      linha(Separador());
      linha(QStringLiteral("Tempo de Execução: ") + SysUtils::FormatElapsed(QStringLiteral("hh:nn:ss.zzz"), FTimeTotal));
    }
    return true;
  } catch (const std::exception& e) {
    const QString caught = platform::errorText(e);
    // FMsg always gets the text with class and handler name; ErroTextoOriginal only selects what
    // the memo shows.
    FMsg = ErrorText(kClassName, aFrame.Nome, caught);
    linha(Separador());
    linha(QStringLiteral("Erro:"));
    linha(aFrame.ErroTextoOriginal ? caught : FMsg);
    return false;
  }
}

// This callback and the two progress ones capture the window itself, so whoever receives them must
// not call them after the window is gone.
TEvInterromper TfrmMain::EvInterromperFn() {
  return [this] { return EvInterromper(); };
}

TEvProgressStatus TfrmMain::EvProgress1Fn() {
  return [this](int aMax, int aValue, const QString& aStatus) { EvProgress1(aMax, aValue, aStatus); };
}

TEvProgressStatus TfrmMain::EvProgress2Fn() {
  return [this](int aMax, int aValue, const QString& aStatus) { EvProgress2(aMax, aValue, aStatus); };
}

// Status "Lendo", maximum 120, value 30 and 25 percent give "Lendo - 00030/00120 - 25%". An empty
// status leaves out the leading separator as well.
QString TfrmMain::GaugeTexto(const QString& aStatus, int aMaxValue, int aValue, int aPercent) {
  QString status = aStatus;
  if (!status.isEmpty()) status += QStringLiteral(" - ");
  return status + SysUtils::ZeroPad(aValue, 5) + QLatin1Char('/') + SysUtils::ZeroPad(aMaxValue, 5) +
         QStringLiteral(" - ") + QString::number(aPercent) + QLatin1Char('%');
}

void TfrmMain::EvProgress1(int aMaxValue, int aValue, const QString& aStatus) { EvProgress(1, aMaxValue, aValue, aStatus); }
void TfrmMain::EvProgress2(int aMaxValue, int aValue, const QString& aStatus) { EvProgress(2, aMaxValue, aValue, aStatus); }

// The value steers the row: 0 resets and opens it, a positive value advances it and a negative one
// closes it. A positive value does not make a hidden row visible, so a run starts with 0 and ends
// with a negative value.
void TfrmMain::EvProgress(int aRow, int aMaxValue, int aValue, const QString& aStatus) {
  TGauge* gauge = aRow == 1 ? Gauge1 : Gauge2;
  QLabel* label = aRow == 1 ? lblGauge1 : lblGauge2;
  QWidget* row = aRow == 1 ? pnlStatusBarGauge1 : pnlStatusBarGauge2;
  // A reference, so that the assignments below change the window's own flag for the chosen row.
  bool& visible = aRow == 1 ? FEvProgress1Visible : FEvProgress2Visible;
  if (aValue == 0) {
    gauge->SetMinValue(0);
    gauge->SetMaxValue(aMaxValue);
    gauge->SetProgress(0);
    label->setText(GaugeTexto(aStatus, aMaxValue, aValue, gauge->PercentDone()));
    // The flag keeps a repeated 0 from adding height again. With both rows open the holder goes
    // from 0 to 20 to 40, and each negative value takes back 20 once.
    if (!visible) {
      pnlGaugesBase->setFixedHeight(pnlGaugesBase->height() + kGaugeAltura);
      row->show();
      visible = true;
    }
    ProcessMessages();
  } else if (aValue < 0) {
    label->clear();
    if (visible) {
      pnlGaugesBase->setFixedHeight(std::max(0, pnlGaugesBase->height() - kGaugeAltura));
      row->hide();
      visible = false;
    }
    ProcessMessages();
  } else {
    gauge->SetMaxValue(aMaxValue);
    gauge->SetProgress(aValue);
    label->setText(GaugeTexto(aStatus, aMaxValue, aValue, gauge->PercentDone()));
    // Events are handled on only one in ten updates, which keeps fast loops from spending their
    // time on painting. The next line makes sure the final value is shown even when it falls
    // between two of those.
    EvApplicationProcessMessages(10);
    if (aValue >= aMaxValue) ProcessMessages();
  }
}

void TfrmMain::EvApplicationProcessMessages(int aQtd) {
  ++FApplicationProcessMessages;
  if (FApplicationProcessMessages >= aQtd) {
    // Reset before pumping, since an event handled there may call this method again. The counter
    // is shared by both progress rows and by other callers, so their calls add up.
    FApplicationProcessMessages = 0;
    ProcessMessages();
  }
}

void TfrmMain::AtualizarTela() {
  ++FAtualizarTelaQtd;
  if (FAtualizarTelaQtd > 14) {
    ProcessMessages();
    // Restarting at 1 and not 0 means the first refresh comes on the 15th call and later ones
    // after every 14 more.
    FAtualizarTelaQtd = 1;
  }
}

void TfrmMain::MsgStatusBar(const QString& aValue) {
  const QString text = SysUtils::Trim(aValue);
  // Blank text is ignored, so this method cannot be used to empty the panel; the timer does that.
  if (text.isEmpty()) return;
  StatusBar1->SetPanelText(2, text);
  ProcessMessages();
  // Restarting the timer gives each message its full three seconds, even when it replaces one that
  // was about to expire.
  TimerMsgStatusBar->stop();
  TimerMsgStatusBar->setInterval(3000);
  TimerMsgStatusBar->start();
}

void TfrmMain::TimerMsgStatusBarTimer() {
  // QTimer repeats by default; stopping it here makes each message clear the panel just once.
  TimerMsgStatusBar->stop();
  StatusBar1->SetPanelText(2, QString());
  ProcessMessages();
}

void TfrmMain::InstalarEvEditKeyDown(QWidget* aEdit) {
  // Makes this window the event filter of the field, which is what brings its key presses to
  // EvEditKeyDown.
  if (aEdit) aEdit->installEventFilter(this);
}

void TfrmMain::EvEditKeyDown(QObject* aSender, int aKey, Qt::KeyboardModifiers aShift) {
  // Only Shift, Ctrl and Alt are compared, so the keypad modifier does not matter and Ctrl with
  // the keypad's Delete also works. Ctrl+Shift+Delete is left alone.
  const Qt::KeyboardModifiers mods = aShift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (aKey != Qt::Key_Delete || mods != Qt::ControlModifier) return;
  if (auto* edit = qobject_cast<QLineEdit*>(aSender)) edit->clear();
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(aSender)) memo->clear();
  else if (auto* text = qobject_cast<QTextEdit*>(aSender)) text->clear();
}

bool TfrmMain::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    EvEditKeyDown(aWatched, key->key(), key->modifiers());
  }
  // The key is not consumed, so the field still receives it after it has been cleared.
  return QWidget::eventFilter(aWatched, aEvent);
}

// --- File search, window side -----------------------------------------------------------------

void TfrmMain::EvLocalizando(bool aValue) {
  // FormClose waits on this flag, so a search must report false when it ends, also when it was
  // interrupted.
  FLocalizando = aValue;
  ProcessMessages();
}

// Receives the results of the file search. The option "F" marks the end of the search; otherwise
// an option containing "Pesquisando" is shown as progress. A path that is not empty is added to
// the list in both cases, and a page, list or title that cannot be found is skipped.
void TfrmMain::EvAddLocal(const QString& aOpcao, const QString& aLocal) {
  RunGuarded(kClassName, QStringLiteral("EvAddLocal"), [&] {
    TPage* page = Page(QStringLiteral("tabLocalizarArquivos"));
    auto* lista = page ? page->findChild<QListWidget*>(QStringLiteral("ListBoxArquivos")) : nullptr;
    auto* titulo = page ? page->findChild<QWidget*>(QStringLiteral("pnlTituloLocalizarArquivos")) : nullptr;
    auto escreverTitulo = [&] {
      QString text = QStringLiteral("Arquivo(s) Encontrado(s)");
      if (lista && lista->count() > 0)
        text = QStringLiteral("Arquivo(s) Encontrado(s) Qtd: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(lista->count());
      if (auto* label = qobject_cast<QLabel*>(titulo)) label->setText(text);
      else if (titulo) titulo->setProperty("title", text);
    };
    if (aOpcao != QLatin1String("F")) {
      if (!aLocal.isEmpty() && lista) lista->addItem(aLocal);
      if (aOpcao.contains(QStringLiteral("Pesquisando"), Qt::CaseInsensitive)) {
        StatusBar1->SetPanelText(2, aOpcao);
        escreverTitulo();
      }
    } else {
      if (!aLocal.isEmpty() && lista) lista->addItem(aLocal);
      // No timer is started here, so the text stays until something else writes to the panel.
      StatusBar1->SetPanelText(2, QStringLiteral("Fim da Pesquisa"));
      escreverTitulo();
    }
  }, &FMsg);
}

// --- Helpers ----------------------------------------------------------------------------------

void TfrmMain::Plataforma(const std::function<void()>& aWork) {
  try {
    aWork();
  } catch (const std::exception& e) {
    FunctionsProcedures::MsgErroPlataforma(platform::errorText(e));
  }
}

// Waits at least the given time while still handling events, so timers and clicks run during the
// wait. Callers therefore set their guards first, as FormClose does with FClosed. The short sleep
// keeps the loop from using a whole processor core.
void TfrmMain::Esperar(int aMilliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < aMilliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}
