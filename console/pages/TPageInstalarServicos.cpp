/*
 * Installs, removes, lists, starts and stops a fixed family of Windows services from one tab, and
 * sets how they start. The service list lives in mtbServicos, which dtsServicos shows in the grid;
 * the table's current row is the service that the single-service actions work on. Actions read the
 * status from that table, so after a change they call ListarServicos to refill it and then look
 * for the earlier service by name. Long waits stay on the window's thread and pump events between
 * short sleeps. Progress and caught errors are written to the memo.
 */
#include "console/pages/TPageInstalarServicos.h"

#include "console/DataSetTableModel.h"
#include "console/Functions.DBGrid.Helpers.h"
#include "console/Functions.Procedures.h"
#include "console/ufrmMain.h"
#include "foundation/Clock.h"
#include "foundation/Loc.Tabelas.Controller.h"
#include "foundation/Quarlink.DataSet.FireDAC.Fields.h"
#include "foundation/Routine.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "platform/db/MemTable.h"
#include "transfer/Functions.Service.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Error text built here carries the main window's class name, not the name of this page.
const QString kClassName = QStringLiteral("TfrmMain");

// Service type 48 (own and shared Win32 processes), state 3 (all).
constexpr quint32 kTipoServico = 48;
constexpr quint32 kEstadoServico = 3;
// Names handed to the listing as its filter. A service family added here also needs an entry in
// PrefixosGrupo before the group buttons act on it; SERVICERUDMARK, for one, is in the filter but
// in no group.
const QString kFiltroServicos = QStringLiteral("SERVICESKELLAN;SERVICEDROVAK;SERVICEMAIN;MONGODB;ASSINADORSERVICE;PM2;SERVICERUDMARK");

// Ties an executable to the service it registers. Arquivo is compared through QLatin1String and
// must stay plain ASCII, while Nome and Exibicao are read as UTF-8 and may hold accents.
struct TExecutavelServico {
  const char* Arquivo;  // upper-cased file name
  const char* Nome;
  const char* Exibicao;
};

// InstallUninstallServicos refuses an executable whose file name is not in this table. Nome and
// Exibicao are only the stems: the client name is appended to both.
const TExecutavelServico kExecutaveis[] = {
    {"SERVICESKELLAN.EXE", "serviceSkellan", "Telvaro - Quarnel"},
    {"BRENVIK.EXE", "serviceDrovak", "Brenvik - Quarnel"},
    {"PELUNDRAS.EXE", "serviceMain", "Pelundras - Quarnel"},
    {"SERVICORUDMARK.EXE", "ServiceRudmark", "Serviço de Aplicativos do Quarnel"},
    {"DORNATHSERVICE.EXE", "ServiceMainDornath", "Dornath do Quarnel"},
};

// Lets labels and the memo repaint while a handler still occupies the window's thread. Queued
// clicks are delivered in here too, so another handler can run before this returns.
void ProcessarMensagens() { QCoreApplication::processEvents(); }

// Adds quotes only for the command text shown in the memo; embedded quotes are not escaped, which
// is why the client name loses its own beforehand.
QString Aspas(const QString& aTexto) { return QLatin1Char('"') + aTexto + QLatin1Char('"'); }

}  // namespace

// Creates the widgets, then the grid model, then the connections, since each step uses pointers
// set by the one before. No service is queried here, so the grid starts empty.
TPageInstalarServicos::TPageInstalarServicos(TfrmMain* aMain)
    : TPage(aMain, QStringLiteral("tabInstalarServicos"), QStringLiteral("Instalar/Desinstalar Serviços")),
      mtbServicos(std::make_shared<db::MemTable>()) {
  // Returns the pointer with its own type, so the result can go straight into a QLineEdit,
  // QPushButton or other typed member.
  auto novo = [this](auto* aWidget, const QString& aName) {
    aWidget->setObjectName(aName);
    return aWidget;
  };
  auto botao = [&](const QString& aName, const QString& aCaption) { return novo(new QPushButton(aCaption, this), aName); };
  auto leitura = [&](const QString& aName) {
    auto* e = novo(new QLineEdit(this), aName);
    e->setReadOnly(true);
    return e;
  };

  auto* layout = new QVBoxLayout(this);
  auto* banner = new QLabel(QStringLiteral("ATENÇÃO EXECUTAR O APLICATIVO COMO ADMINISTRADOR."), this);
  banner->setObjectName(QStringLiteral("lblAtencaoAdministrador"));
  layout->addWidget(banner);

  auto* cliente = new QHBoxLayout;
  cliente->addWidget(new QLabel(QStringLiteral("Nome Cliente Serviço"), this));
  edtNomeClienteServico = novo(new QLineEdit(this), QStringLiteral("edtNomeClienteServico"));
  cliente->addWidget(edtNomeClienteServico);
  cliente->addWidget(new QLabel(QStringLiteral("<--- CAMPO OBRIGATÓRIO PARA SERVIDORES COM MAIS DE UM CLIENTE"), this));
  layout->addLayout(cliente);

  auto* exes = new QGridLayout;
  // Holds addresses of the page's pointer members, so that one loop can create each widget and
  // store it in its member. Inside this constructor the name Linha means this struct and hides the
  // method that writes to the memo.
  struct Linha {
    const char* Rotulo;
    QLineEdit** Edit;
    const char* EditNome;
    QPushButton** Instalar;
    const char* InstalarNome;
    QPushButton** Desinstalar;
    const char* DesinstalarNome;
  };
  // The order of the entries is the order of the grid rows. The texts are read as Latin-1, so they
  // have to remain ASCII.
  const Linha linhas[] = {
      {"ServiceSkellan", &edtServiceSkellan, "edtServiceSkellan", &btnServiceSkellanInstalar, "btnServiceSkellanInstalar",
       &btnServiceSkellanDeinstalar, "btnServiceSkellanDeinstalar"},
      {"Brenvik", &edtBrenvik, "edtBrenvik", &btnBrenvikInstalar, "btnBrenvikInstalar", &btnBrenvikDeinstalar,
       "btnBrenvikDeinstalar"},
      {"Pelundras", &edtPelundras, "edtPelundras", &btnPelundrasInstalar, "btnPelundrasInstalar", &btnPelundrasDeinstalar,
       "btnPelundrasDeinstalar"},
      {"RudmarkService", &edtRudmarkService, "edtRudmarkService", &btnRudmarkServiceInstalar, "btnRudmarkServiceInstalar",
       &btnRudmarkServiceDesinstalar, "btnRudmarkServiceDesinstalar"},
      {"DornathService", &edtDornathService, "edtDornathService", &btnDornathServiceInstalar, "btnDornathServiceInstalar",
       &btnDornathServiceDesinstalar, "btnDornathServiceDesinstalar"},
  };
  int row = 0;
  for (const Linha& l : linhas) {
    exes->addWidget(new QLabel(QString::fromLatin1(l.Rotulo), this), row, 0);
    *l.Edit = leitura(QString::fromLatin1(l.EditNome));
    exes->addWidget(*l.Edit, row, 1);
    *l.Instalar = botao(QString::fromLatin1(l.InstalarNome), QStringLiteral("Instalar"));
    exes->addWidget(*l.Instalar, row, 2);
    *l.Desinstalar = botao(QString::fromLatin1(l.DesinstalarNome), QStringLiteral("Desinstalar"));
    exes->addWidget(*l.Desinstalar, row, 3);
    ++row;
  }
  btnLocalizarServicosInstalarDeinstalar = botao(QStringLiteral("btnLocalizarServicosInstalarDeinstalar"), QStringLiteral("Localizar"));
  // After five entries row is 5, which puts the button below the last line, in the column of the
  // Instalar buttons.
  exes->addWidget(btnLocalizarServicosInstalarDeinstalar, row, 2);
  layout->addLayout(exes);

  auto* dados = new QHBoxLayout;
  edtClienteNome = leitura(QStringLiteral("edtClienteNome"));
  edtClienteCNPJ = leitura(QStringLiteral("edtClienteCNPJ"));
  btnBuscarDadosCliente = botao(QStringLiteral("btnBuscarDadosCliente"), QStringLiteral("Buscar"));
  dados->addWidget(edtClienteNome, 2);
  dados->addWidget(edtClienteCNPJ, 1);
  dados->addWidget(btnBuscarDadosCliente);
  layout->addLayout(dados);

  auto* acoes = new QGridLayout;
  btnServicosListar = botao(QStringLiteral("btnServicosListar"), QStringLiteral("Listar"));
  cbPastaCorrente = novo(new QCheckBox(QStringLiteral("Pasta Corrente"), this), QStringLiteral("cbPastaCorrente"));
  btnServicosStartStop = botao(QStringLiteral("btnServicosStartStop"), QStringLiteral("Start/Stop"));
  btnServicosStartAll = botao(QStringLiteral("btnServicosStartAll"), QStringLiteral("Start All"));
  btnServicosStopAll = botao(QStringLiteral("btnServicosStopAll"), QStringLiteral("Stop All"));
  // The three Start All buttons share one caption, as do the three Stop All ones; the labels in
  // column 0 of the same rows tell the groups apart on screen.
  btnServicosStartAllVelkor = botao(QStringLiteral("btnServicosStartAllVelkor"), QStringLiteral("Start All"));
  btnServicosStopAllVelkor = botao(QStringLiteral("btnServicosStopAllVelkor"), QStringLiteral("Stop All"));
  btnServicosStartAllWeb = botao(QStringLiteral("btnServicosStartAllWeb"), QStringLiteral("Start All"));
  btnServicosStopAllWeb = botao(QStringLiteral("btnServicosStopAllWeb"), QStringLiteral("Stop All"));
  btnServicosTipoStartAuto = botao(QStringLiteral("btnServicosTipoStartAuto"), QStringLiteral("Auto"));
  btnServicosTipoStartDisabled = botao(QStringLiteral("btnServicosTipoStartDisabled"), QStringLiteral("Disabled"));
  btnServicosTipoStartDemand = botao(QStringLiteral("btnServicosTipoStartDemand"), QStringLiteral("Manual"));
  btnServicosTipoStartAutoAll = botao(QStringLiteral("btnServicosTipoStartAutoAll"), QStringLiteral(" Auto All"));
  btnServicosTipoStartDisabledAll = botao(QStringLiteral("btnServicosTipoStartDisabledAll"), QStringLiteral("Disabled All"));
  btnServicosCMD = botao(QStringLiteral("btnServicosCMD"), QStringLiteral("CMD Re-Start"));
  acoes->addWidget(btnServicosListar, 0, 0);
  acoes->addWidget(cbPastaCorrente, 0, 1);
  acoes->addWidget(btnServicosStartStop, 0, 2);
  acoes->addWidget(new QLabel(QStringLiteral("Outros"), this), 1, 0);
  acoes->addWidget(btnServicosStartAll, 1, 1);
  acoes->addWidget(btnServicosStopAll, 1, 2);
  acoes->addWidget(new QLabel(QStringLiteral("Velkor APPs"), this), 2, 0);
  acoes->addWidget(btnServicosStartAllVelkor, 2, 1);
  acoes->addWidget(btnServicosStopAllVelkor, 2, 2);
  acoes->addWidget(new QLabel(QStringLiteral("Web APPs"), this), 3, 0);
  acoes->addWidget(btnServicosStartAllWeb, 3, 1);
  acoes->addWidget(btnServicosStopAllWeb, 3, 2);
  acoes->addWidget(btnServicosTipoStartAuto, 4, 0);
  acoes->addWidget(btnServicosTipoStartDisabled, 4, 1);
  acoes->addWidget(btnServicosTipoStartDemand, 4, 2);
  acoes->addWidget(btnServicosTipoStartAutoAll, 5, 0);
  acoes->addWidget(btnServicosTipoStartDisabledAll, 5, 1);
  acoes->addWidget(btnServicosCMD, 5, 2);
  layout->addLayout(acoes);

  auto* titulo = new QHBoxLayout;
  titulo->addWidget(new QLabel(QStringLiteral("Serviço(s) Instalado(s)"), this));
  lblQtdListagem = novo(new QLabel(this), QStringLiteral("lblQtdListagem"));
  lblServicoStartStop = novo(new QLabel(this), QStringLiteral("lblServicoStartStop"));
  titulo->addWidget(lblQtdListagem);
  titulo->addWidget(lblServicoStartStop, 1);
  layout->addLayout(titulo);

  DBGridServicos = novo(new QTableView(this), QStringLiteral("DBGridServicos"));
  // The cell click is handled here (it calls the grid helper's own first).
  DBGridServicos->setProperty(kDBGridOwnEvents, QStringList{QStringLiteral("OnCellClick")});
  // Mouse events of an item view arrive at its viewport, not at the view, so a filter on the view
  // itself would miss the Ctrl state that eventFilter records.
  DBGridServicos->viewport()->installEventFilter(this);
  dtsServicos = new DataSetTableModel(this);
  dtsServicos->setObjectName(QStringLiteral("dtsServicos"));
  // DBGridServicosCellClick finds its column by field name, so columns may be reordered or
  // retitled here, but renaming SERVICE_STATUS_STR or SERVICE_START_TYPE_STR2 switches off its
  // Ctrl+click shortcut. Two columns carry the title Status: one shows the number that the start
  // and stop code reads, the other its text.
  dtsServicos->setColumns({{QStringLiteral("ID"), QStringLiteral("ID"), {}},
                           {QStringLiteral("SERVICE_NAME"), QStringLiteral("Name"), {}},
                           {QStringLiteral("SERVICE_DISPLAY_NAME"), QStringLiteral("Display Name"), {}},
                           {QStringLiteral("SERVICE_STATUS"), QStringLiteral("Status"), {}},
                           {QStringLiteral("SERVICE_STATUS_STR"), QStringLiteral("Status"), {}},
                           {QStringLiteral("SERVICE_START_TYPE_STR2"), QStringLiteral("Tipo Inicialização"), {}},
                           {QStringLiteral("SERVICE_LOCAL"), QStringLiteral("Local"), {}}});
  layout->addWidget(DBGridServicos, 2);

  memInstalarDesisntalar = novo(new QPlainTextEdit(this), QStringLiteral("memInstalarDesisntalar"));
  layout->addWidget(memInstalarDesisntalar, 1);

  // Wiring: every event runs under the window's general error handling.
  auto ligar = [this](QAbstractButton* aBotao, void (TPageInstalarServicos::*aHandler)()) {
    connect(aBotao, &QAbstractButton::clicked, this, [this, aHandler] { Main()->Plataforma([&] { (this->*aHandler)(); }); });
  };
  ligar(btnServiceSkellanInstalar, &TPageInstalarServicos::btnServiceSkellanInstalarClick);
  ligar(btnServiceSkellanDeinstalar, &TPageInstalarServicos::btnServiceSkellanDeinstalarClick);
  ligar(btnBrenvikInstalar, &TPageInstalarServicos::btnBrenvikInstalarClick);
  ligar(btnBrenvikDeinstalar, &TPageInstalarServicos::BrenvikDeinstalarClick);
  ligar(btnPelundrasInstalar, &TPageInstalarServicos::btnPelundrasInstalarClick);
  ligar(btnPelundrasDeinstalar, &TPageInstalarServicos::btnPelundrasDeinstalarClick);
  ligar(btnRudmarkServiceInstalar, &TPageInstalarServicos::btnRudmarkServiceInstalarClick);
  ligar(btnRudmarkServiceDesinstalar, &TPageInstalarServicos::btnRudmarkServiceDesinstalarClick);
  ligar(btnDornathServiceInstalar, &TPageInstalarServicos::btnDornathServiceInstalarClick);
  ligar(btnDornathServiceDesinstalar, &TPageInstalarServicos::btnDornathServiceDesinstalarClick);
  ligar(btnLocalizarServicosInstalarDeinstalar, &TPageInstalarServicos::btnLocalizarServicosInstalarDeinstalarClick);
  ligar(btnBuscarDadosCliente, &TPageInstalarServicos::btnBuscarDadosClienteClick);
  ligar(btnServicosListar, &TPageInstalarServicos::btnServicosListarClick);
  ligar(cbPastaCorrente, &TPageInstalarServicos::cbPastaCorrenteClick);
  ligar(btnServicosStartStop, &TPageInstalarServicos::btnServicosStartStopClick);
  ligar(btnServicosStartAll, &TPageInstalarServicos::btnServicosStartAllClick);
  ligar(btnServicosStopAll, &TPageInstalarServicos::btnServicosStopAllClick);
  ligar(btnServicosStartAllVelkor, &TPageInstalarServicos::btnServicosStartAllVelkorClick);
  ligar(btnServicosStopAllVelkor, &TPageInstalarServicos::btnServicosStopAllVelkorClick);
  ligar(btnServicosStartAllWeb, &TPageInstalarServicos::btnServicosStartAllWebClick);
  ligar(btnServicosStopAllWeb, &TPageInstalarServicos::btnServicosStopAllWebClick);
  ligar(btnServicosTipoStartAuto, &TPageInstalarServicos::btnServicosTipoStartAutoClick);
  ligar(btnServicosTipoStartDisabled, &TPageInstalarServicos::btnServicosTipoStartDisabledClick);
  ligar(btnServicosTipoStartDemand, &TPageInstalarServicos::btnServicosTipoStartDemandClick);
  ligar(btnServicosTipoStartAutoAll, &TPageInstalarServicos::btnServicosTipoStartAutoAllClick);
  ligar(btnServicosTipoStartDisabledAll, &TPageInstalarServicos::btnServicosTipoStartDisabledAllClick);
  ligar(btnServicosCMD, &TPageInstalarServicos::btnServicosCMDClick);
  // Connected apart from the buttons because this handler needs the index of the clicked cell.
  connect(DBGridServicos, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& aIndex) { Main()->Plataforma([&] { DBGridServicosCellClick(aIndex); }); });
}

// The model holds a raw pointer into mtbServicos. As a child object it is deleted by the QObject
// base destructor, after the members of this class are gone, so it has to let go of the table
// here.
TPageInstalarServicos::~TPageInstalarServicos() {
  if (dtsServicos) dtsServicos->setDataSet(static_cast<db::DataSet*>(nullptr));
}

// Fills only the executable paths. The grid stays empty until ListarServicos runs, and until then
// the group and start type actions find no row and change nothing.
void TPageInstalarServicos::EvFormCreate() { ListarServicosParaInstalarDesinstalar(); }

// Prefers the main window's service object and checks for it on each call. Without one, the page
// creates its own on first use and keeps it, so repeated calls do not build new objects.
iFunctionsService& TPageInstalarServicos::Servicos() {
  if (Main()->FiFunctionsService) return *Main()->FiFunctionsService;
  if (!FiFunctionsServiceProprio) FiFunctionsServiceProprio = TFunctionsService::New();
  return *FiFunctionsServiceProprio;
}

// --- Lines ------------------------------------------------------------------------------------

void TPageInstalarServicos::Linha(const QString& aTexto) { FunctionsProcedures::MemoAddDataHora(memInstalarDesisntalar, aTexto); }

// Keeps the text in the main window's FMsg as well as in the memo, replacing whatever message was
// there. Called from the catch blocks, which then return normally instead of passing the exception
// on.
void TPageInstalarServicos::ErroLinhas(const QString& aMetodo, const QString& aCaught) {
  Main()->FMsg = ErrorText(kClassName, aMetodo, aCaught);
  Linha(TfrmMain::Separador());
  Linha(QStringLiteral("Erro:"));
  Linha(Main()->FMsg);
}

// --- Install / uninstall ----------------------------------------------------------------------

void TPageInstalarServicos::btnServiceSkellanInstalarClick() {
  InstallUninstallServicos(true, Main()->FLocalServiceSkellanExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnServiceSkellanDeinstalarClick() {
  InstallUninstallServicos(false, Main()->FLocalServiceSkellanExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnBrenvikInstalarClick() {
  InstallUninstallServicos(true, Main()->FLocalBrenvikExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::BrenvikDeinstalarClick() {
  InstallUninstallServicos(false, Main()->FLocalBrenvikExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnPelundrasInstalarClick() {
  InstallUninstallServicos(true, Main()->FLocalPelundrasExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnPelundrasDeinstalarClick() {
  InstallUninstallServicos(false, Main()->FLocalPelundrasExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnRudmarkServiceInstalarClick() {
  InstallUninstallServicos(true, Main()->FLocalServicoRudmarkExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnRudmarkServiceDesinstalarClick() {
  InstallUninstallServicos(false, Main()->FLocalServicoRudmarkExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnDornathServiceInstalarClick() {
  InstallUninstallServicos(true, Main()->FLocalDornathServiceExe, edtNomeClienteServico->text());
}
void TPageInstalarServicos::btnDornathServiceDesinstalarClick() {
  InstallUninstallServicos(false, Main()->FLocalDornathServiceExe, edtNomeClienteServico->text());
}

// Derives the service name from the executable and the client, then runs the executable with them.
// For BRENVIK.EXE and client " acme " the name is serviceDrovakACME and the display name "Brenvik
// - Quarnel ACME". Uninstalling derives the name the same way, so the client box must hold the
// same client as at installation. Returns -1 for a missing file, an unknown executable or a caught
// error, and only the last of these writes to the memo.
int TPageInstalarServicos::InstallUninstallServicos(bool aInstalar, const QString& aExecutavel, const QString& aCliente) {
  try {
    // Quotes are dropped so that the client stays one word of the name and of the display name.
    const QString cliente = SysUtils::UpperCase(SysUtils::Trim(aCliente)).remove(QLatin1Char('"'));
    if (!QFileInfo::exists(aExecutavel)) return -1;
    const QString modo = aInstalar ? QStringLiteral(" /install ") : QStringLiteral(" /uninstall ");
    // Upper-cased to match the table whatever the case on disk; the folder plays no part in the
    // match.
    const QString arquivo = SysUtils::UpperCase(QFileInfo(aExecutavel).fileName());
    const TExecutavelServico* servico = nullptr;
    for (const TExecutavelServico& e : kExecutaveis)
      if (arquivo == QLatin1String(e.Arquivo)) servico = &e;
    if (!servico) return -1;
    // The client joins the name without a space but the display name with one. An empty client
    // leaves both stems as they are, with no trailing space.
    const QString nome = QString::fromUtf8(servico->Nome) + cliente;
    QString exibicao = QString::fromUtf8(servico->Exibicao);
    if (!cliente.isEmpty()) exibicao += QLatin1Char(' ') + cliente;
    const QString parteNome = QStringLiteral(" /name ") + Aspas(nome);
    const QString parteExibicao = QStringLiteral(" /display ") + Aspas(exibicao);
    // This text is only for the memo. The command that runs gets its arguments as a separate list,
    // without these quotes.
    Linha(Aspas(aExecutavel) + QLatin1Char(' ') + modo + parteNome + parteExibicao);
    return ExecutarElevado(aInstalar, aExecutavel,
                           {QStringLiteral("/name"), nome, QStringLiteral("/display"), exibicao});
  } catch (const std::exception& e) {
    ErroLinhas(QStringLiteral("InstallUninstallServicos"), platform::errorText(e));
    return -1;
  }
}

// Puts the mode switch ahead of the name arguments and returns what AguardarComando reports.
// ProcessarMensagens goes along as the callback that pumps the window's events.
int TPageInstalarServicos::ExecutarElevado(bool aInstalar, const QString& aPrograma, const QStringList& aParametros) {
  QStringList parametros{aInstalar ? QStringLiteral("/install") : QStringLiteral("/uninstall")};
  parametros << aParametros;
  return TFunctionsService::AguardarComando(aPrograma, parametros, 100, ProcessarMensagens);
}

void TPageInstalarServicos::btnLocalizarServicosInstalarDeinstalarClick() { ListarServicosParaInstalarDesinstalar(); }

// Shows which executables are present: a box left blank means that its path is empty or that the
// file does not exist. The boxes are for display only, as installation reads the paths from the
// main window.
void TPageInstalarServicos::ListarServicosParaInstalarDesinstalar() {
  try {
    // The paths are copied into this array, so the refill after the pause uses the values read
    // here even if the main window's change meanwhile.
    const std::pair<QLineEdit*, QString> linhas[] = {
        {edtServiceSkellan, Main()->FLocalServiceSkellanExe}, {edtBrenvik, Main()->FLocalBrenvikExe},
        {edtPelundras, Main()->FLocalPelundrasExe},           {edtRudmarkService, Main()->FLocalServicoRudmarkExe},
        {edtDornathService, Main()->FLocalDornathServiceExe},
    };
    for (const auto& [edit, local] : linhas) edit->clear();
    // The cleared boxes must be painted before the pause; otherwise a new search that finds the
    // same files would show no change at all.
    ProcessarMensagens();
    TfrmMain::Esperar(400);
    for (const auto& [edit, local] : linhas)
      if (!local.isEmpty() && QFileInfo::exists(local)) edit->setText(local);
  } catch (const std::exception& e) {
    ErroLinhas(QStringLiteral("ListarServicosParaInstalarDesinstalar"), platform::errorText(e));
  }
}

// --- Client -----------------------------------------------------------------------------------

void TPageInstalarServicos::btnBuscarDadosClienteClick() {
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnBuscarDadosClienteClick");
  frame.Memo = memInstalarDesisntalar;
  frame.LimparMemo = false;
  Main()->ExecutarHandler(frame, [&] {
    const TResLocTabelas result = Main()->FiLocTabelas->Usuario()
                                      ->EvMsg(FunctionsProcedures::MsgTipo)
                                      .SetFields(QStringLiteral("CODIGO, NOME, CNPJ"))
                                      .Executar(FDataSetUsuario);
    // Throwing leaves the lambda before the window title and the client boxes are touched, so a
    // failed lookup keeps the previous client on display.
    if (result.Erro) throw platform::Error(result.Msg);
    FDataSetUsuario->First();
    const QString nome = FDataSetUsuario->FieldByName(QStringLiteral("NOME"))->_GetString();
    Main()->setWindowTitle(QStringLiteral("Ostrilo - ") + nome);
    edtClienteNome->setText(nome);
    edtClienteCNPJ->setText(FDataSetUsuario->FieldByName(QStringLiteral("CNPJ"))->_GetString());
    Linha(QStringLiteral("Localizou Cliente: ") + nome);
  });
}

// --- Service list -----------------------------------------------------------------------------

bool TPageInstalarServicos::TemLinhaAtual() const { return mtbServicos->active() && !mtbServicos->isEmpty(); }

QString TPageInstalarServicos::ServicoAtual() const {
  return mtbServicos->fieldByName(QStringLiteral("SERVICE_NAME")).asString();
}

// Moves the table's cursor to the named service and returns whether it was found; with no rows it
// returns false without searching. Callers use it after a refill to return to the service they
// were working on.
bool TPageInstalarServicos::LocalizarServico(const QString& aNome, bool aCaseInsensitive) {
  if (!TemLinhaAtual()) return false;
  db::LocateOptions opcoes;
  opcoes.caseInsensitive = aCaseInsensitive;
  return mtbServicos->locate(QStringLiteral("SERVICE_NAME"), aNome, opcoes);
}

void TPageInstalarServicos::btnServicosListarClick() { ListarServicos(); }
// The box's state is an argument of the listing, so a change takes effect only through a new one.
void TPageInstalarServicos::cbPastaCorrenteClick() { ListarServicos(); }

// Refills the table while keeping the selected service and the sort order. The selection is
// remembered by name, because row positions may differ after the refill. Errors end up in the
// memo, so callers carry on and must check TemLinhaAtual again before reading a row.
void TPageInstalarServicos::ListarServicos() {
  try {
    // Overwritten only when there is a row and cleared only after a listing that has rows, so the
    // remembered name survives an empty result and is used by the next listing that finds
    // services.
    if (TemLinhaAtual()) FServicoNome = ServicoAtual();
    FIndexFieldNames = mtbServicos->indexFieldNames();
    // The model and the grid let go of the table before it is refilled, so neither reads rows
    // while they are being replaced. If the table is not open afterwards, the grid stays without a
    // model.
    dtsServicos->setDataSet(static_cast<db::DataSet*>(nullptr));
    DBGridServicos->setModel(nullptr);
    Servicos().ListarServicos(QStringLiteral("."), kTipoServico, kEstadoServico, mtbServicos, cbPastaCorrente->isChecked(),
                              kFiltroServicos, QString());
    if (mtbServicos->active()) {
      mtbServicos->first();
      dtsServicos->setDataSet(mtbServicos.get());
      DataSetTableModel::bind(DBGridServicos, dtsServicos);
    }
    if (TemLinhaAtual()) {
      if (!FServicoNome.isEmpty()) LocalizarServico(FServicoNome, true);
      FServicoNome.clear();
    }
    ++FQtdListagem;
    // Counts the listings made by this page, not the services found: the seventh shows as "Lista:
    // 007". A listing that throws is not counted.
    lblQtdListagem->setText(QStringLiteral("Lista: ") + SysUtils::ZeroPad(FQtdListagem, 3));
    Linha(lblQtdListagem->text());
    // Put back last, after the cursor has been placed, from the value saved before the refill.
    if (mtbServicos->active()) mtbServicos->setIndexFieldNames(FIndexFieldNames);
  } catch (const std::exception& e) {
    ErroLinhas(QStringLiteral("ListarServicos"), platform::errorText(e));
  }
}

// --- Start / stop -----------------------------------------------------------------------------

void TPageInstalarServicos::btnServicosStartStopClick() {
  try {
    ServicosStartStop();
  } catch (const std::exception& e) {
    ErroLinhas(QStringLiteral("btnServicosStartStopClick"), platform::errorText(e));
  }
}

// Toggles the current service: a stopped one is started, a running one is stopped. Used by the
// button and by Ctrl+click on the status column. An error clears the label and goes to the memo.
void TPageInstalarServicos::ServicosStartStop() {
  try {
    // Thrown inside this method's own try, so pressing the button with no row selected gives error
    // lines in the memo rather than silence.
    if (!TemLinhaAtual()) throw platform::Error(QStringLiteral("Field 'SERVICE_NAME' not found"));
    const QString nome = ServicoAtual();
    // This is the status from the last listing, not a fresh query, so a service changed elsewhere
    // since then is still judged by its old state.
    const int estado = mtbServicos->fieldByName(QStringLiteral("SERVICE_STATUS")).asInteger();
    bool iniciar;
    if (estado == platform::kServiceStopped) {
      lblServicoStartStop->setText(QStringLiteral("Iniciando o serviço."));
      iniciar = true;
    } else if (estado == platform::kServiceRunning) {
      lblServicoStartStop->setText(QStringLiteral("Parando o serviço."));
      iniciar = false;
    } else {
      // Pending or paused: nothing to start or stop.
      return;
    }
    ProcessarMensagens();
    Linha(lblServicoStartStop->text() + QStringLiteral(" - ") + nome);
    const int codigo = Servicos().StartStop(iniciar, nome);
    // This first refresh shows the state right after the request, before any wait. The exact name
    // then brings the cursor back to the same service.
    ListarServicos();
    LocalizarServico(nome, false);
    ProcessarMensagens();
    // Only an accepted stop is waited for; after a start, or a stop that returned another code,
    // the code goes straight to the final refresh.
    if (!iniciar && codigo == 0) {
      // Bounded: a stop that never completes must not hold the window.
      QElapsedTimer espera;
      espera.start();
      // Asks the service itself, not the table, on every round. The loop ends when the service has
      // stopped, when kEsperaParadaMs has passed or when the application is closing, so getting
      // past it does not prove that the service stopped.
      while (Servicos().GetStatus(QStringLiteral("."), nome) != platform::kServiceStopped &&
             espera.elapsed() < kEsperaParadaMs && !QCoreApplication::closingDown()) {
        lblServicoStartStop->setText(QStringLiteral("Esperando terminar..."));
        ProcessarMensagens();
        Clock::Sleep(20);
      }
    }
    // With the table emptied, ListarServicos has no current row to remember, so the selection is
    // restored from nome on the line after it.
    if (mtbServicos->active()) mtbServicos->emptyDataSet();
    ListarServicos();
    LocalizarServico(nome, false);
    ProcessarMensagens();
    Clock::Sleep(20);
    lblServicoStartStop->clear();
    ProcessarMensagens();
  } catch (const std::exception& e) {
    lblServicoStartStop->clear();
    ErroLinhas(QStringLiteral("ServicosStartStop"), platform::errorText(e));
  }
}

// Group 1 is the union of groups 2 and 3, so a prefix added to either belongs in group 1 too.
// These are prefixes because installed names may end in a client: "serviceMain" also matches
// serviceMainACME, and ServiceMainDornath as well. An unknown group gives an empty list, which
// matches no service.
QStringList TPageInstalarServicos::PrefixosGrupo(int aGrupo) {
  switch (aGrupo) {
    case 1:
      return {QStringLiteral("serviceSkellan"), QStringLiteral("serviceMain"),   QStringLiteral("serviceDrovak"),
              QStringLiteral("assinadorService"), QStringLiteral("MongoDB"), QStringLiteral("pm2.exe")};
    case 2: return {QStringLiteral("serviceSkellan"), QStringLiteral("serviceMain"), QStringLiteral("serviceDrovak")};
    case 3: return {QStringLiteral("assinadorService"), QStringLiteral("MongoDB"), QStringLiteral("pm2.exe")};
    default: return {};
  }
}

// Frames a group run in the memo with start and end lines that use the button's caption. Errors
// are caught inside ServicosStartStopAll, so the end line is written after a failed run too.
void TPageInstalarServicos::Grupo(QPushButton* aBotao, bool aStart, int aGrupo) {
  FunctionsProcedures::MemoAdd(memInstalarDesisntalar, TfrmMain::Separador());
  Linha(aBotao->text() + QStringLiteral(" - Início"));
  ServicosStartStopAll(aStart, aGrupo);
  Linha(aBotao->text() + QStringLiteral(" - Fim"));
}

void TPageInstalarServicos::btnServicosStartAllClick() { Grupo(btnServicosStartAll, true, 1); }
void TPageInstalarServicos::btnServicosStopAllClick() { Grupo(btnServicosStopAll, false, 1); }
void TPageInstalarServicos::btnServicosStartAllVelkorClick() { Grupo(btnServicosStartAllVelkor, true, 2); }
void TPageInstalarServicos::btnServicosStopAllVelkorClick() { Grupo(btnServicosStopAllVelkor, false, 2); }
void TPageInstalarServicos::btnServicosStartAllWebClick() { Grupo(btnServicosStartAllWeb, true, 3); }
void TPageInstalarServicos::btnServicosStopAllWebClick() { Grupo(btnServicosStopAllWeb, false, 3); }

// Walks the listed services and sends the request to those that match the group and are in the
// opposite state. Unlike the single toggle, it does not wait for a stop to finish, so the
// refreshed list may still show services on their way down. An error ends the walk and leaves the
// remaining services untouched.
void TPageInstalarServicos::ServicosStartStopAll(bool aStart, int aGrupo) {
  try {
    if (!TemLinhaAtual()) return;
    const QString atual = ServicoAtual();
    const QStringList prefixos = PrefixosGrupo(aGrupo);
    // The walk moves the same cursor the grid follows; with the controls disabled the selection
    // does not run down the grid row by row.
    dtsServicos->disableControls();
    mtbServicos->first();
    // Starting looks for stopped services and stopping for running ones, so paused or pending
    // services are passed over.
    const int alvo = aStart ? platform::kServiceStopped : platform::kServiceRunning;
    while (!mtbServicos->eof()) {
      const QString nome = ServicoAtual();
      if (mtbServicos->fieldByName(QStringLiteral("SERVICE_STATUS")).asInteger() == alvo) {
        for (const QString& prefixo : prefixos) {
          if (!nome.startsWith(prefixo, Qt::CaseInsensitive)) continue;
          lblServicoStartStop->setText((aStart ? QStringLiteral("Start ") : QStringLiteral("Stop ")) + nome);
          Linha(lblServicoStartStop->text());
          Servicos().StartStop(aStart, nome);
          Clock::Sleep(100);
          ProcessarMensagens();
          // One matching prefix is enough; leaving the inner loop keeps a service from being
          // requested twice should prefixes ever overlap.
          break;
        }
      }
      mtbServicos->next();
    }
    // Enabled again before ListarServicos detaches and binds the model. The catch block checks the
    // state first, because an error may come before or after this line.
    dtsServicos->enableControls();
    ListarServicos();
    // If the service is no longer listed, the cursor goes to the first row, provided the new list
    // has one.
    if (!LocalizarServico(atual, false) && TemLinhaAtual()) mtbServicos->first();
    lblServicoStartStop->clear();
    ProcessarMensagens();
  } catch (const std::exception& e) {
    if (dtsServicos->controlsDisabled()) dtsServicos->enableControls();
    lblServicoStartStop->clear();
    ErroLinhas(QStringLiteral("ServicosStartStopAll"), platform::errorText(e));
  }
}

// --- Start types ------------------------------------------------------------------------------

void TPageInstalarServicos::btnServicosTipoStartAutoClick() { ServicosTipoInicializacao(1); }
void TPageInstalarServicos::btnServicosTipoStartDisabledClick() { ServicosTipoInicializacao(2); }
void TPageInstalarServicos::btnServicosTipoStartDemandClick() { ServicosTipoInicializacao(3); }
void TPageInstalarServicos::btnServicosTipoStartAutoAllClick() { ServicosTipoInicializacao(4); }
void TPageInstalarServicos::btnServicosTipoStartDisabledAllClick() { ServicosTipoInicializacao(5); }

// Changes one service or every listed one. The bulk codes apply no group prefixes: whatever the
// last listing returned is changed. There is no error line from here; exceptions pass to the
// caller.
void TPageInstalarServicos::ServicosTipoInicializacao(int aTipo) {
  if (!TemLinhaAtual()) return;
  if (aTipo >= 1 && aTipo <= 3) {
    Servicos().TipoInicializacao(ServicoAtual(), aTipo);
    ListarServicos();
    return;
  }
  if (aTipo != 4 && aTipo != 5) return;
  const QString atual = ServicoAtual();
  dtsServicos->disableControls();
  try {
    mtbServicos->first();
    while (!mtbServicos->eof()) {
      // The service object receives the single-service codes, so 4 becomes 1 (automatic) and 5
      // becomes 2 (disabled).
      Servicos().TipoInicializacao(ServicoAtual(), aTipo == 4 ? 1 : 2);
      mtbServicos->next();
    }
  } catch (...) {
    // The exception goes on to the caller, but the controls must be enabled first or the grid
    // would stop following the table.
    dtsServicos->enableControls();
    throw;
  }
  dtsServicos->enableControls();
  ListarServicos();
  if (!LocalizarServico(atual, false) && TemLinhaAtual()) mtbServicos->first();
}

// --- Web processes ----------------------------------------------------------------------------

void TPageInstalarServicos::btnServicosCMDClick() {
  try {
    FunctionsProcedures::MemoAdd(memInstalarDesisntalar, TfrmMain::Separador());
    Linha(QStringLiteral("Executando Comandos CMDs - Início"));
    ExecutarComando({{QStringLiteral("pm2"), {QStringLiteral("stop"), QStringLiteral("all")}},
                     {QStringLiteral("pm2"), {QStringLiteral("flush")}},
                     {QStringLiteral("pm2"), {QStringLiteral("restart"), QStringLiteral("all")}}},
                    true);
    Linha(QStringLiteral("Executou Comando 1"));
    // Not waited for, because pm2 logs keeps streaming until it is closed and the handler would
    // not end.
    ExecutarComando({{QStringLiteral("pm2"), {QStringLiteral("logs")}}}, false);
    Linha(QStringLiteral("Executou Comando 2"));
    Linha(QStringLiteral("Executando Comandos CMDs - Fim"));
    FunctionsProcedures::MemoAdd(memInstalarDesisntalar, TfrmMain::Separador());
  } catch (const std::exception& e) {
    ErroLinhas(QStringLiteral("btnServicosCMDClick"), platform::errorText(e));
  }
}

// Runs the commands as one elevated chain. Returns -1 if it could not be started, 0 at once when
// no wait is asked for, and otherwise the exit code. If the application closes during the wait,
// the result is still kStillActive, which is not an exit code.
int TPageInstalarServicos::ExecutarComando(const std::vector<platform::Command>& aComandos, bool aAguardar) {
  const auto processo = platform::StartElevatedChain(aComandos);
  if (!processo) return -1;
  if (!aAguardar) return 0;
  int codigo = processo->ExitCode();
  while (codigo == platform::kStillActive && !QCoreApplication::closingDown()) {
    Clock::Sleep(100);
    ProcessarMensagens();
    codigo = processo->ExitCode();
  }
  return codigo;
}

// --- Grid shortcuts ---------------------------------------------------------------------------

bool TPageInstalarServicos::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == DBGridServicos->viewport() &&
      (aEvent->type() == QEvent::MouseButtonPress || aEvent->type() == QEvent::MouseButtonRelease))
    FModificadoresClique = static_cast<QMouseEvent*>(aEvent)->modifiers();
  return TPage::eventFilter(aWatched, aEvent);
}

// Ctrl counts if it was down at the recorded mouse event or is down now, so letting go of the key
// just after the click does not lose the shortcut.
bool TPageInstalarServicos::CtrlPressionado() const {
  return ((FModificadoresClique | QGuiApplication::queryKeyboardModifiers()) & Qt::ControlModifier) != 0;
}

// Runs the grid helper's click first, then the page's shortcuts, which need Ctrl: on the status
// text column it starts or stops the service, and on the start type column it switches the type.
// Other columns do nothing more.
void TPageInstalarServicos::DBGridServicosCellClick(const QModelIndex& aIndex) {
  if (DBGridServicos->model() && Main()->FiFunctionsDBGridHelper)
    Main()->FiFunctionsDBGridHelper->EvDBGridCellClick(DBGridServicos, aIndex.column());
  if (!CtrlPressionado() || !TemLinhaAtual()) return;
  db::Field* campo = dtsServicos->fieldAt(aIndex.column());
  if (!campo) return;
  // The text comes from the clicked cell while the change goes to the table's current row, so both
  // must be the same row by the time this runs.
  const QString valor = SysUtils::UpperCase(dtsServicos->cellText(aIndex.row(), aIndex.column()));
  if (campo->name().compare(QLatin1String("SERVICE_STATUS_STR"), Qt::CaseInsensitive) == 0) {
    // Other status texts, such as a pending state, are ignored before ServicosStartStop is called.
    if (valor == QLatin1String("1-SERVICE_STOPPED") || valor == QLatin1String("4-SERVICE_RUNNING")) ServicosStartStop();
  } else if (campo->name().compare(QLatin1String("SERVICE_START_TYPE_STR2"), Qt::CaseInsensitive) == 0) {
    int tipo = 0;
    // "Automático" gives 2, so the service becomes disabled; "Desativado" and "Manual" give 1,
    // automatic. The shortcut therefore never sets manual start. The accented text needs
    // QStringLiteral, since QLatin1String would read the UTF-8 bytes of the accent as two
    // characters. An unknown text leaves tipo at 0 and changes nothing.
    if (valor == QStringLiteral("AUTOMÁTICO")) tipo = 2;
    else if (valor == QLatin1String("DESATIVADO") || valor == QLatin1String("MANUAL")) tipo = 1;
    if (tipo == 0) return;
    Servicos().TipoInicializacao(ServicoAtual(), tipo);
    ListarServicos();
  }
}

// --- Memo copy --------------------------------------------------------------------------------

void TPageInstalarServicos::MemosCopiarServicos(QPlainTextEdit* aOrigem, QPlainTextEdit* aDestino) {
  RunGuarded(kClassName, QStringLiteral("MemosCopiarServicos"), [&] {
    aDestino->clear();
    if (SysUtils::Trim(aOrigem->toPlainText()).isEmpty()) return;
    for (const QString& linha : aOrigem->toPlainText().split(QLatin1Char('\n'))) {
      // Both markers are five characters long, so finding one within the first five means the line
      // starts with it: "saj - ok" is copied, " SAJ - ok" is not.
      const QString inicio = SysUtils::UpperCase(linha.left(5));
      if (inicio.contains(QLatin1String("SAJ -")) || inicio.contains(QLatin1String("PJE -"))) aDestino->appendPlainText(linha);
    }
  });
}
