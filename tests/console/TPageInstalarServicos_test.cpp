// Tab "Instalar/Desinstalar Serviços" against the folder service manager with real processes:
// install/uninstall with the client suffix, the service list and its refresh count, start and
// stop of one service and of a group, the start types (buttons and Ctrl+click), the web-process
// restart lines, the error lines and the memo copy of the watchdog tabs.
#include "console/DataSetTableModel.h"
#include "console/pages/TPageInstalarServicos.h"
#include "console/ufrmMain.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/db/MemTable.h"
#include "tests/console/ConsoleTestEnv.h"
#include "tests/support/ServiceFixtures.h"
#include "tests/transfer/UpdateTestEnv.h"
#include "transfer/Functions.Service.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

QStringList Textos(const QPlainTextEdit* aMemo) {
  QStringList textos;
  for (const QString& l : aMemo->toPlainText().split(QLatin1Char('\n'))) {
    // Cuts each line after the 5-character marker, and keeps a line without the marker whole.
    const qsizetype i = l.indexOf(QStringLiteral("---> "));
    textos << (i < 0 ? l : l.mid(i + 5));
  }
  return textos;
}

// A service executable: a script that runs until it is asked to stop (and takes its child along).
void Executavel(const QString& aPath) {
  // The sleep runs in the background because a shell handles a trapped signal only after its
  // foreground command ends, whereas wait is interrupted at once. On TERM the trap kills the
  // sleep, whose process id is in $!, and exits with 0. A script nobody stops ends by itself after
  // 120 seconds.
  updatetest::WriteBytes(aPath, "#!/bin/sh\ntrap 'kill $! 2>/dev/null; exit 0' TERM\nsleep 120 &\nwait\n");
  // Without the execute bit the system would refuse to start the script. The .exe in the name has
  // no effect there; the first line selects the shell.
  QFile::setPermissions(aPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

class TPageInstalarServicosTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { consoletest::app(); }

  void SetUp() override {
    env.setUp({}, QStringLiteral("servicos"));
    // Only these two executables are created. The install test relies on the Brenvik one being
    // absent.
    Executavel(env.path(QStringLiteral("ServiceSkellan.exe")));
    Executavel(env.path(QStringLiteral("Pelundras.exe")));
    // The tests press buttons on the page and read the outcome through this manager, so both have
    // to see the same services.
    manager = TFunctionsService::ServiceManager();
    boxes = std::make_shared<consoletest::BoxRecorder>();
    platform::SetMessageBoxProvider(boxes);
    window = std::make_unique<TfrmMain>();
    window->FUserBanco = QStringLiteral("SYSDBA");
    page = qobject_cast<TPageInstalarServicos*>(window->Page(QStringLiteral("tabInstalarServicos")));
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // Removes the services that remain, including those a test installed directly and those still
    // running at its end, before the environment is torn down. The pointer and the listing are
    // both checked because SetUp may have stopped early or the listing may fail.
    if (manager)
      if (const auto lista = manager->List())
        for (const platform::ServiceStatus& s : *lista) manager->Uninstall(s.name);
    window.reset();
    platform::SetMessageBoxProvider(nullptr);
    env.tearDown();
  }

  // Needed before Clicar(): cell positions are only meaningful once the window is shown, has its
  // size and has processed the pending layout events. Tests that only press buttons do without it.
  void Mostrar() {
    window->show();
    window->pgcPrincipal->setCurrentWidget(page);
    window->resize(1400, 1000);
    QCoreApplication::processEvents();
  }

  void Instalar(QPushButton* aBotao, const QString& aCliente = {}) {
    // The client name is written on every call, so a suffix from an earlier install does not carry
    // over when the argument is left out. The same helper serves the uninstall button, which also
    // needs the name.
    page->edtNomeClienteServico->setText(aCliente);
    aBotao->click();
  }

  // Rows of the grid as "name|status|start type".
  QStringList Grade() const {
    QStringList linhas;
    const DataSetTableModel* m = page->dtsServicos;
    // When the grid is not showing this model the result is an empty list, so a comparison with
    // expected rows fails even if the model itself is filled.
    if (page->DBGridServicos->model() != m) return linhas;
    for (int r = 0; r < m->rowCount(); ++r)
      linhas << m->cellText(r, 1) + u'|' + m->cellText(r, 4) + u'|' + m->cellText(r, 5);
    return linhas;
  }

  int Linha(const QString& aNome) const {
    for (int r = 0; r < page->dtsServicos->rowCount(); ++r)
      if (page->dtsServicos->cellText(r, 1) == aNome) return r;
    // Row 0 is a valid result, so a missing name is reported as -1, which Selecionar() turns into
    // a failure.
    return -1;
  }

  void Selecionar(const QString& aNome) {
    const int r = Linha(aNome);
    ASSERT_GE(r, 0) << aNome.toStdString();
    // Moving the grid's current cell must also move the dataset's record, since the page's buttons
    // act on the selected service; the next line checks that link. A failed ASSERT leaves only
    // this helper, not the test that called it.
    page->DBGridServicos->setCurrentIndex(page->dtsServicos->index(r, 1));
    ASSERT_EQ(page->mtbServicos->fieldByName(QStringLiteral("SERVICE_NAME")).asString(), aNome);
  }

  void Clicar(int aRow, int aColumn, Qt::KeyboardModifiers aMods) {
    QTableView* grid = page->DBGridServicos;
    // visualRect() answers in viewport coordinates, and an item view receives its mouse events on
    // the viewport, so the events go there and not to the grid itself.
    const QPoint p = grid->visualRect(page->dtsServicos->index(aRow, aColumn)).center();
    const QPointF global = grid->viewport()->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, aMods);
    QApplication::sendEvent(grid->viewport(), &press);
    // On release the left button is the cause of the event but is no longer held, hence NoButton
    // as the button state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton, aMods);
    QApplication::sendEvent(grid->viewport(), &release);
    QCoreApplication::processEvents();
  }

  int Estado(const QString& aNome) const {
    const auto s = manager->Status(aNome);
    // A service the manager does not know gives 0 instead of a read through an empty result.
    return s ? s->state : 0;
  }
  int TipoInicio(const QString& aNome) const {
    const auto c = manager->Config(aNome);
    // An unknown service gives -99; 0 would be ambiguous, as it is a start type of its own in the
    // Windows numbering.
    return c ? c->startType : -99;
  }

  updatetest::Env env;
  std::shared_ptr<platform::ServiceManager> manager;
  std::shared_ptr<consoletest::BoxRecorder> boxes;
  std::unique_ptr<TfrmMain> window;
  TPageInstalarServicos* page = nullptr;
};

TEST_F(TPageInstalarServicosTest, InstallWithClientSuffixListAndUninstall) {
  // The path edits show the executables that exist.
  EXPECT_EQ(page->edtServiceSkellan->text(), window->FLocalServiceSkellanExe);
  EXPECT_EQ(page->edtPelundras->text(), window->FLocalPelundrasExe);
  EXPECT_TRUE(page->edtBrenvik->text().isEmpty());

  // The name is trimmed and put in capitals: "acme " turns into serviceSkellanACME, and the
  // display name gets " ACME" at its end. The second install has no client and keeps the plain
  // serviceMain.
  Instalar(page->btnServiceSkellanInstalar, QStringLiteral("acme "));
  Instalar(page->btnPelundrasInstalar);
  // The command lines are compared character by character, including the quotes around the path
  // and the double blanks around /install.
  EXPECT_EQ(Textos(page->memInstalarDesisntalar),
            (QStringList{QLatin1Char('"') + window->FLocalServiceSkellanExe +
                             QStringLiteral("\"  /install  /name \"serviceSkellanACME\" /display \"Telvaro - Quarnel ACME\""),
                         QLatin1Char('"') + window->FLocalPelundrasExe +
                             QStringLiteral("\"  /install  /name \"serviceMain\" /display \"Pelundras - Quarnel\"")}));
  ASSERT_TRUE(manager->Status(QStringLiteral("serviceSkellanACME")));
  EXPECT_EQ(manager->Status(QStringLiteral("serviceSkellanACME"))->displayName, QStringLiteral("Telvaro - Quarnel ACME"));
  EXPECT_EQ(manager->Status(QStringLiteral("serviceMain"))->displayName, QStringLiteral("Pelundras - Quarnel"));

  // A missing executable: nothing, no line.
  page->memInstalarDesisntalar->clear();
  Instalar(page->btnBrenvikInstalar);
  EXPECT_TRUE(page->memInstalarDesisntalar->toPlainText().isEmpty());
  EXPECT_FALSE(manager->Status(QStringLiteral("serviceDrovak")));

  // Only the suite's services are listed; the refresh count grows with each list.
  platform::ServiceDefinition outro;
  outro.name = QStringLiteral("outroServico");
  // The executable is one of the suite's own, in the same folder, so only the service name can be
  // what keeps this one out of the list.
  outro.executable = env.path(QStringLiteral("Pelundras.exe"));
  ASSERT_EQ(manager->Install(outro), platform::ServiceResult::Ok);
  // Five presses give "Lista: 005", which also shows that the two installs above did not count as
  // listings.
  for (int i = 0; i < 5; ++i) page->btnServicosListar->click();
  EXPECT_EQ(Grade(), (QStringList{QStringLiteral("serviceMain|1-SERVICE_STOPPED|Automático"),
                                  QStringLiteral("serviceSkellanACME|1-SERVICE_STOPPED|Automático")}));
  EXPECT_EQ(page->lblQtdListagem->text(), QStringLiteral("Lista: 005"));
  EXPECT_EQ(Textos(page->memInstalarDesisntalar).last(), QStringLiteral("Lista: 005"));
  EXPECT_EQ(page->dtsServicos->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Status"));
  EXPECT_EQ(page->dtsServicos->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Tipo Inicialização"));
  // Column 6 holds the path of the executable, and row 0 is serviceMain.
  EXPECT_EQ(page->dtsServicos->cellText(0, 6), window->FLocalPelundrasExe);

  // "Pasta Corrente": a suite service installed from another folder leaves the list.
  platform::ServiceDefinition fora;
  fora.name = QStringLiteral("serviceDrovakFora");
  // The name is accepted as one of the suite's, as the row count of 3 shows, while the executable
  // lies outside the program folder. That leaves the folder as the only reason for the filter to
  // drop it.
  fora.executable = QStringLiteral("/bin/sleep");
  ASSERT_EQ(manager->Install(fora), platform::ServiceResult::Ok);
  page->btnServicosListar->click();
  EXPECT_EQ(page->dtsServicos->rowCount(), 3);
  // The check box lists again by itself: the press above was the sixth listing and this click is
  // the seventh, hence "Lista: 007".
  page->cbPastaCorrente->click();
  EXPECT_EQ(Grade(), (QStringList{QStringLiteral("serviceMain|1-SERVICE_STOPPED|Automático"),
                                  QStringLiteral("serviceSkellanACME|1-SERVICE_STOPPED|Automático")}));
  EXPECT_EQ(page->lblQtdListagem->text(), QStringLiteral("Lista: 007"));

  // The uninstall builds the service name from the client field in the same way, so "ACME" has to
  // be filled in again; serviceMain must survive.
  Instalar(page->btnServiceSkellanDeinstalar, QStringLiteral("ACME"));
  EXPECT_FALSE(manager->Status(QStringLiteral("serviceSkellanACME")));
  EXPECT_TRUE(manager->Status(QStringLiteral("serviceMain")));
}

TEST_F(TPageInstalarServicosTest, StartStopOneServiceAndStartTypes) {
  // This test clicks on grid cells, which need a visible window with real positions.
  Mostrar();
  Instalar(page->btnServiceSkellanInstalar);
  page->btnServicosListar->click();
  // The start/stop and start type buttons used below work on the selected row.
  Selecionar(QStringLiteral("serviceSkellan"));

  page->memInstalarDesisntalar->clear();
  page->btnServicosStartStop->click();
  EXPECT_EQ(Estado(QStringLiteral("serviceSkellan")), platform::kServiceRunning);
  // The grid shows the new status although the list button was not pressed again: the page
  // refreshes it after the start.
  EXPECT_EQ(Grade(), QStringList{QStringLiteral("serviceSkellan|4-SERVICE_RUNNING|Automático")});
  EXPECT_EQ(Textos(page->memInstalarDesisntalar).first(), QStringLiteral("Iniciando o serviço. - serviceSkellan"));
  EXPECT_TRUE(page->lblServicoStartStop->text().isEmpty());

  page->memInstalarDesisntalar->clear();
  // The same button now stops the service, because its current state is running.
  page->btnServicosStartStop->click();
  EXPECT_EQ(Estado(QStringLiteral("serviceSkellan")), platform::kServiceStopped);
  EXPECT_EQ(Grade(), QStringList{QStringLiteral("serviceSkellan|1-SERVICE_STOPPED|Automático")});
  EXPECT_EQ(Textos(page->memInstalarDesisntalar).first(), QStringLiteral("Parando o serviço. - serviceSkellan"));

  page->btnServicosTipoStartDemand->click();
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceSkellan")), platform::kStartDemand);
  EXPECT_EQ(Grade(), QStringList{QStringLiteral("serviceSkellan|1-SERVICE_STOPPED|Manual")});

  // A plain click only selects; Ctrl+click on "Manual" sets automatic, on "Automático" disabled.
  Clicar(0, 5, Qt::NoModifier);
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceSkellan")), platform::kStartDemand);
  Clicar(0, 5, Qt::ControlModifier);
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceSkellan")), platform::kStartAuto);
  EXPECT_EQ(Grade(), QStringList{QStringLiteral("serviceSkellan|1-SERVICE_STOPPED|Automático")});
  Clicar(0, 5, Qt::ControlModifier);
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceSkellan")), platform::kStartDisabled);
  EXPECT_EQ(Grade(), QStringList{QStringLiteral("serviceSkellan|1-SERVICE_STOPPED|Desativado")});

  // Takes the service out of the disabled state again before it is started below.
  page->btnServicosTipoStartAuto->click();
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceSkellan")), platform::kStartAuto);

  // Ctrl+click on the status starts the stopped service.
  Clicar(0, 4, Qt::ControlModifier);
  EXPECT_EQ(Estado(QStringLiteral("serviceSkellan")), platform::kServiceRunning);
  EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(TPageInstalarServicosTest, GroupsStartAndStopTheirOwnServices) {
  Instalar(page->btnServiceSkellanInstalar);
  // A suffix with capitals and a digit: "Cliente2" becomes serviceMainCLIENTE2.
  Instalar(page->btnPelundrasInstalar, QStringLiteral("Cliente2"));
  page->btnServicosListar->click();
  ASSERT_EQ(page->dtsServicos->rowCount(), 2);

  // "Web APPs" leaves the suite's own services alone.
  page->btnServicosStartAllWeb->click();
  EXPECT_EQ(Estado(QStringLiteral("serviceSkellan")), platform::kServiceStopped);

  // Drops whatever the web button wrote, so that the first line read below belongs to this run.
  page->memInstalarDesisntalar->clear();
  page->btnServicosStartAllVelkor->click();
  EXPECT_EQ(Estado(QStringLiteral("serviceSkellan")), platform::kServiceRunning);
  EXPECT_EQ(Estado(QStringLiteral("serviceMainCLIENTE2")), platform::kServiceRunning);
  QStringList textos = Textos(page->memInstalarDesisntalar);
  EXPECT_EQ(textos.first(), QString(80, u'-'));
  // The services are started in the order the grid lists them, serviceMainCLIENTE2 before
  // serviceSkellan. Only the first four lines and the last are fixed; what comes between them is
  // left open.
  EXPECT_EQ(textos.mid(1, 3), (QStringList{QStringLiteral("Start All - Início"), QStringLiteral("Start serviceMainCLIENTE2"),
                                            QStringLiteral("Start serviceSkellan")}));
  EXPECT_EQ(textos.last(), QStringLiteral("Start All - Fim"));

  // The mirror of the web start above: the suite's service is running now and has to stay so.
  page->btnServicosStopAllWeb->click();
  EXPECT_EQ(Estado(QStringLiteral("serviceSkellan")), platform::kServiceRunning);

  // The start types are changed while both services run; the stop comes only later, so this button
  // has to work without stopping anything first.
  page->btnServicosTipoStartDisabledAll->click();
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceSkellan")), platform::kStartDisabled);
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceMainCLIENTE2")), platform::kStartDisabled);
  page->btnServicosTipoStartAutoAll->click();
  EXPECT_EQ(TipoInicio(QStringLiteral("serviceSkellan")), platform::kStartAuto);

  page->btnServicosStopAll->click();
  EXPECT_EQ(Estado(QStringLiteral("serviceSkellan")), platform::kServiceStopped);
  EXPECT_EQ(Estado(QStringLiteral("serviceMainCLIENTE2")), platform::kServiceStopped);
  // Both the stopped status and the automatic start type appear in the grid without another press
  // of the list button.
  EXPECT_EQ(Grade(), (QStringList{QStringLiteral("serviceMainCLIENTE2|1-SERVICE_STOPPED|Automático"),
                                  QStringLiteral("serviceSkellan|1-SERVICE_STOPPED|Automático")}));
}

TEST_F(TPageInstalarServicosTest, ErrorLinesCmdRestartAndMemoCopy) {
  // Nothing has been listed yet, so there is no selected service, and the click ends in the error
  // lines.
  page->btnServicosStartStop->click();
  QStringList textos = Textos(page->memInstalarDesisntalar);
  // Keeps the read of index 2 in range: the rule, the heading, then the message.
  ASSERT_GE(textos.size(), 3);
  EXPECT_EQ(textos.mid(0, 2), (QStringList{QString(80, u'-'), QStringLiteral("Erro:")}));
  EXPECT_TRUE(textos.at(2).startsWith(QStringLiteral("Erro ao executar o comando TfrmMain.ServicosStartStop:")));

  page->memInstalarDesisntalar->clear();
  page->btnServicosCMD->click();
  // The whole memo is compared, so the rule has to appear at the end of this run as well as at its
  // start.
  EXPECT_EQ(Textos(page->memInstalarDesisntalar),
            (QStringList{QString(80, u'-'), QStringLiteral("Executando Comandos CMDs - Início"),
                         QStringLiteral("Executou Comando 1"), QStringLiteral("Executou Comando 2"),
                         QStringLiteral("Executando Comandos CMDs - Fim"), QString(80, u'-')}));

  QPlainTextEdit origem, destino;
  // Two lines qualify. "Outra linha" names no known system, and " xSAJ - deslocado" contains SAJ
  // but does not begin with it. The lower-case "pje" line is copied exactly as written.
  origem.setPlainText(QStringLiteral("SAJ - TJSP falhou\nOutra linha\npje - TRF3\n xSAJ - deslocado"));
  // The old text has to be replaced, not extended.
  destino.setPlainText(QStringLiteral("antigo"));
  TPageInstalarServicos::MemosCopiarServicos(&origem, &destino);
  EXPECT_EQ(destino.toPlainText(), QStringLiteral("SAJ - TJSP falhou\npje - TRF3"));
  // A source of blanks only still empties the destination, so lines from the previous copy do not
  // linger.
  origem.setPlainText(QStringLiteral("   "));
  TPageInstalarServicos::MemosCopiarServicos(&origem, &destino);
  EXPECT_TRUE(destino.toPlainText().isEmpty());
}

}  // namespace
