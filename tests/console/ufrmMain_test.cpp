// The main window: pages and menus, login gating, the handler frame's memo lines, the gauges,
// the status bar, Ctrl+Delete, closing and the screenshot of the logged-in window.
#include "console/Functions.Procedures.h"
#include "console/Gauge.h"
#include "console/StatusBarPanels.h"
#include "console/pages/TPage.h"
#include "console/ufrmLoginUserBanco.h"
#include "console/ufrmMain.h"
#include "foundation/Clock.h"
#include "platform/Error.h"
#include "tests/console/ConsoleTestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using consoletest::BoxRecorder;

namespace {

const QString kSenha = QStringLiteral("Segredo#1");

// Answers the login dialog once it is up: picks aUserName, types aSenha and confirms;
// an empty user name closes the dialog instead.
void AnswerLogin(const QString& aUserName, const QString& aSenha) {
  // Has to be started before the click that opens the dialog, because that click blocks in the
  // modal loop until the dialog closes. The timer fires inside that loop. Call it only just before
  // such an action, or it will answer some later login dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, aUserName, aSenha] {
    auto* dialog = qobject_cast<TfrmLoginUserBanco*>(QApplication::activeModalWidget());
    // Nothing modal yet, or a different modal window: try again on the next 10 ms tick.
    if (!dialog) return;
    timer->stop();
    // deleteLater, because the timer is still delivering its own signal at this point.
    timer->deleteLater();
    if (aUserName.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->DBLookupComboBoxUsuario->setCurrentIndex(dialog->DBLookupComboBoxUsuario->findText(aUserName));
    dialog->edtSenha->setText(aSenha);
    dialog->btnConfirmar->click();
    // A refused password leaves the dialog open. Without this reject the modal loop, and with it
    // the test, would never end.
    if (dialog->isVisible()) dialog->reject();  // a refused password: give up
  });
  timer->start();
}

QStringList Lines(QPlainTextEdit& aMemo) { return aMemo.toPlainText().split(QLatin1Char('\n')); }

// Gives each test a fresh environment and a visible window with nobody logged in. The one user
// added here, SUPORTE, maps to the database account SYSDBA, which is the name the tests see after
// a login.
class TfrmMainTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { consoletest::app(); }

  void SetUp() override {
    env.setUp();
    env.addUsuario(10, QStringLiteral("SUPORTE"), QStringLiteral("SYSDBA"), kSenha);
    boxes = std::make_shared<BoxRecorder>();
    platform::SetMessageBoxProvider(boxes);
    // Built last, so that the user table and the box recorder are already in place when the
    // constructor runs.
    window = std::make_unique<TfrmMain>();
    window->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // The window is destroyed while the recorder is still installed, so a box raised during its
    // destruction would still be caught.
    window.reset();
    platform::SetMessageBoxProvider(nullptr);
  }

  // Goes through the real button and dialog. The ASSERT only leaves this helper, so a calling test
  // carries on after a failed login.
  void Login() {
    AnswerLogin(QStringLiteral("SUPORTE"), kSenha);
    window->btnLogin->click();
    ASSERT_EQ(window->FUserBanco, QStringLiteral("SYSDBA"));
  }

  consoletest::Env env;
  std::shared_ptr<BoxRecorder> boxes;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(TfrmMainTest, PagesCaptionsAndReleaseMenu) {
  struct Row {
    const char* tab;
    const char* caption;
  };
  // The order is part of the check: row i must be page i and tab i. Other tests rely on these
  // positions, for example 28 for "Executar SQLs" and 42 for "Funções Banco Dados Quarnel GED".
  const Row rows[] = {
      {"tabAvisos", "Aviso(s)"},
      {"tabAtualizacaoFTP", "Atualização FTP"},
      {"tabAmazonS3Bucket", "Amazon S3 Bucket"},
      {"tabAtualizacaoLocal", "Atualização Local"},
      {"tabInstalarServicos", "Instalar/Desinstalar Serviços"},
      {"tabControleCalculo", "Controle Cálculo"},
      {"tabControleCalculoAtualizarValorTJSP", "Controle Cálculo Atualizar Valor TJSP"},
      {"tabHalvexIntercomunicacaoSolicitacoes", "Halvex Intercomunicação - Solicitações"},
      {"tabHalvexIntercomunicacaoForcarExecucao", "Halvex Intercomunicação - Forçar Execução"},
      {"tabHalvexIntercomunicacaoRelatorios", "Halvex Intercomunicação - Relatórios"},
      {"tabHalvexIntercomunicacaoOutros", "Halvex Intercomunicação - Outros"},
      {"tabHalvexIntercomunicacaoVerificar", "Halvex Intercomunicação - Verificar"},
      {"tabHalvexIntercomunicacaoVerificarIDsMongo", "Halvex Intercomunicação - Verificar IDs Mongo"},
      {"tabBrenvikApi", "Brenvik - API"},
      {"tabBrenvikVerificarProcessosLogs", "Brenvik - Verificar Processos Logs"},
      {"tabBrenvikVerificarLogs", "Brenvik - Verificar Logs"},
      {"tabBrenvikComporBaseCliente", "Brenvik - Compor Base Cliente"},
      {"tabBrenvikSolicitacoes", "Brenvik - Solicitações"},
      {"tabBrenvikForcarExecucao", "Brenvik - Forçar Execução"},
      {"tabBrenvikMinerarProcessos", "Brenvik - Minerar Processos"},
      {"tabBrenvikIncluirIDs", "Brenvik - Incluir IDs"},
      {"tabBrenvikMinerarAndamentos", "Brenvik - Minerar Andamentos"},
      {"tabBrenvikRelatorios", "Brenvik - Relatórios"},
      {"tabLocalizarArquivos", "Localizar Arquivo(s)"},
      {"tabConexoesAtivas", "Conexões Ativas"},
      {"tabAvisosAuditoria", "Avisos Auditoria"},
      {"tabOutros", "Outros"},
      {"tabTestes", "Testes Debug"},
      {"tabExecutarSQLs", "Executar SQLs"},
      {"tabExecutarScriptsTexto", "Executar Scripts Texto"},
      {"tabExecutarScriptsArquivos", "Executar Scripts Arquivos"},
      {"tabCdasProcessosSemTarefa", "Cdas/Processos Sem Tarefa"},
      {"tabLocalizarBancoSajCitInt", "Localizar Banco SAJ Cit. Int"},
      {"tabAuditoriaLogs", "Auditoria Logs"},
      {"tabUsuariosFirebird", "Usuários Firebird"},
      {"tabLerCSV", "Ler CSV"},
      {"tabVerificarProcessosCadastradosNaBaseDados", "Verificar Processo(s) Cadastrado(s) Na Base Dados"},
      {"tabVerificarProcesosNumeros", "Verificar Processo(s) Numero(s)"},
      {"tabVerificarProcesosCNJs", "Verificar Procesos CNJs"},
      {"tabTestesDiversos", "Testes Diversos"},
      {"tabEnviarEmail", "Enviar Email"},
      {"tabVerificarCitIntNot", "Verificar Citação Intimação Notificação"},
      {"tabFuncoesBancoDadosQuarnelGED", "Funções Banco Dados Quarnel GED"},
      {"tabProcessosDuplicados", "Processos Duplicados"},
  };
  ASSERT_EQ(window->Pages().size(), 44);
  ASSERT_EQ(window->pgcPrincipal->count(), 44);
  QStringList expectedMenu;
  for (int i = 0; i < 44; ++i) {
    TPage* page = window->Pages().at(i);
    EXPECT_EQ(page->objectName(), QString::fromLatin1(rows[i].tab)) << i;
    EXPECT_EQ(page->Caption(), QString::fromUtf8(rows[i].caption)) << i;
    EXPECT_EQ(window->pgcPrincipal->widget(i), page) << i;
    const QString tab = QString::fromLatin1(rows[i].tab);
    // Three pages exist as tabs but are left out of the menus, so 44 pages give 41 entries. Two of
    // them, 27 and 33, lie in the middle, so a menu row is not a page index: row 26 is page 26,
    // row 27 is page 28 and row 32 is page 34.
    if (tab != QLatin1String("tabTestes") && tab != QLatin1String("tabAuditoriaLogs") &&
        tab != QLatin1String("tabProcessosDuplicados"))
      expectedMenu << QString::fromUtf8(rows[i].caption);
  }
  EXPECT_EQ(window->MenuCaptions(), expectedMenu);
  ASSERT_EQ(window->ListBoxMenu->count(), 41);
  ASSERT_EQ(window->ComboBoxMenu->count(), 41);
  for (int i = 0; i < 41; ++i) {
    EXPECT_EQ(window->ListBoxMenu->item(i)->text(), expectedMenu.at(i));
    EXPECT_EQ(window->ComboBoxMenu->itemText(i), expectedMenu.at(i));
  }
  EXPECT_EQ(window->ComboBoxMenu->currentIndex(), 0);
  // Equal to the number of entries, so the open list can show the whole menu without scrolling.
  EXPECT_EQ(window->ComboBoxMenu->maxVisibleItems(), 41);
  // Release build: the notices tab is shown; the menu starts collapsed to its strip.
  EXPECT_EQ(window->ActivePage(), 0);
  // This field is not the index of the page on show: it holds 2 while ActivePage gives 0.
  EXPECT_EQ(window->FActivePageIndex, 2);
  EXPECT_EQ(window->MenuWidth(), 20);
  EXPECT_EQ(window->pnlExpand->text(), QStringLiteral(">"));
  // The same handler toggles both ways. The strip's text shows what the next click does: ">" opens
  // the menu from 20 to 280, "<" closes it again.
  window->pnlExpandClick();
  EXPECT_EQ(window->MenuWidth(), 280);
  EXPECT_EQ(window->pnlExpand->text(), QStringLiteral("<"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Ostrilo"));
  // The version is empty in this run, which explains the two blanks after the colon.
  EXPECT_EQ(window->StatusBar1->PanelText(0), QStringLiteral("Versão:  - Win32 - Release"));
}

TEST_F(TfrmMainTest, MenuChoiceShowsPageAndSelectsTheOtherList) {
  // Row 40 is the last menu entry. With the three hidden pages skipped it stands for page 42, and
  // the other list has to follow to the same caption.
  window->ComboBoxMenu->setCurrentIndex(40);
  window->ComboBoxMenuChange();
  EXPECT_EQ(window->ActivePage(), 42);
  ASSERT_NE(window->ListBoxMenu->currentItem(), nullptr);
  EXPECT_EQ(window->ListBoxMenu->currentItem()->text(), QStringLiteral("Funções Banco Dados Quarnel GED"));

  // The opposite direction, from list to combo box. Row 27 is the first one shifted by a hidden
  // page, so using the row directly as a page index would show page 27 instead of 28.
  window->ListBoxMenu->setCurrentRow(27);
  window->ListBoxMenuClick();
  EXPECT_EQ(window->ActivePage(), 28);
  EXPECT_EQ(window->ComboBoxMenu->currentText(), QStringLiteral("Executar SQLs"));
}

TEST_F(TfrmMainTest, LoginGatesTheTabAreaAndSetsTheCaption) {
  EXPECT_FALSE(window->pgcPrincipal->isVisible());
  EXPECT_FALSE(window->pgcPrincipal->isEnabled());
  EXPECT_FALSE(window->pnlSuperiorBotoes->isEnabled());
  EXPECT_TRUE(window->btnLogin->isEnabled());
  EXPECT_EQ(window->StatusBar1->PanelText(1), QStringLiteral("Usuário não informado"));

  // Cancelled while nobody is logged in: the platform's error box.
  AnswerLogin(QString(), QString());
  window->btnLogin->click();
  // Box counts in this test are cumulative: one after the cancelled login, still one after the
  // wrong password, two after the sibling program's button.
  ASSERT_EQ(boxes->boxes.size(), 1u);
  EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("Informe o UserBanco"));
  EXPECT_FALSE(window->pgcPrincipal->isVisible());

  Login();
  EXPECT_TRUE(window->pgcPrincipal->isVisible());
  EXPECT_TRUE(window->pnlSuperiorBotoes->isEnabled());
  EXPECT_EQ(window->StatusBar1->PanelText(1), QStringLiteral("SYSDBA"));
  EXPECT_TRUE(window->FiOstrilo);
  EXPECT_TRUE(window->FiLocTabelas);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Ostrilo - Escritório Modelo"));

  // A wrong second login keeps the user and its factories.
  const auto factory = window->FiOstrilo;
  // The factory was copied just before, so comparing it afterwards shows whether the failed login
  // replaced it. The wrong password must not raise a box either; the dialog's own label reports
  // it.
  AnswerLogin(QStringLiteral("SUPORTE"), QStringLiteral("errada"));
  window->btnLogin->click();
  EXPECT_EQ(window->FUserBanco, QStringLiteral("SYSDBA"));
  EXPECT_EQ(window->FiOstrilo, factory);
  EXPECT_EQ(boxes->boxes.size(), 1u);

  // The sibling programs refuse the privileged account.
  window->btnAbrirHalvexExe->click();
  ASSERT_EQ(boxes->boxes.size(), 2u);
  EXPECT_EQ(boxes->boxes[1].text, QStringLiteral("Login \"SYSDBA\""));
}

TEST_F(TfrmMainTest, HandlerFrameWritesTitleEndAndDuration) {
  // With the clock frozen the stamps are exact. Only the body moves it, by 1500 ms, so the first
  // two lines carry 31.215, the rest 32.715, and the duration is 00:00:01.500.
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31, 215)));
  // Set directly, so the frame finds a logged-in user and opens no login dialog.
  window->FUserBanco = QStringLiteral("SYSDBA");
  QPlainTextEdit memo;
  // This text is absent from the expected lines: the frame empties the memo before it writes the
  // title.
  memo.setPlainText(QStringLiteral("antigo"));
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnControleCalculoVerificarClick");
  frame.Memo = &memo;
  frame.Titulo = QStringLiteral("Controle Cálculo Verificar - Início");
  frame.Fim = QStringLiteral("Controle Cálculo Verificar - Fim");
  frame.Cronometrar = true;
  frame.Interrompivel = true;
  // A stop request left over from an earlier run. The frame must reset it before calling the body,
  // otherwise an interruptible routine would stop at once. stopFlagSeen starts as true so that a
  // body that never ran also fails the check.
  window->FEvInterromper = true;
  bool stopFlagSeen = true;
  EXPECT_TRUE(window->ExecutarHandler(frame, [&] {
    stopFlagSeen = window->EvInterromper();
    FunctionsProcedures::MemoAddDataHora(&memo, QStringLiteral("Qtd: 3"));
    clock.Advance(1500);
  }));
  EXPECT_FALSE(stopFlagSeen);
  EXPECT_EQ(Lines(memo), (QStringList{
                             QStringLiteral("Data 05/03/2024 14:07:31.215---> Controle Cálculo Verificar - Início"),
                             QStringLiteral("Data 05/03/2024 14:07:31.215---> Qtd: 3"),
                             QStringLiteral("Data 05/03/2024 14:07:32.715---> Controle Cálculo Verificar - Fim"),
                             QStringLiteral("Data 05/03/2024 14:07:32.715---> ") + QString(80, QLatin1Char('-')),
                             QStringLiteral("Data 05/03/2024 14:07:32.715---> Tempo de Execução: 00:00:01.500"),
                         }));
}

TEST_F(TfrmMainTest, HandlerFrameErrorLines) {
  // The clock never advances in this test, so a single stamp fits every line. The 5 ms are padded
  // to ".005".
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0, 5)));
  const QString stamp = QStringLiteral("Data 05/03/2024 09:00:00.005---> ");
  const QString separator(80, QLatin1Char('-'));
  QPlainTextEdit memo;
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnLocalizarClick");
  frame.Memo = &memo;
  frame.Titulo = QStringLiteral("Localizar - Início");

  // Nobody logged in and the dialog closed: the login check's text, wrapped, in the memo.
  AnswerLogin(QString(), QString());
  // The login check comes before the title, so no title line is written. The error ends up in the
  // memo instead of a box. The message contains a line break, which is why its second line has no
  // stamp.
  EXPECT_FALSE(window->ExecutarHandler(frame, [] {}));
  EXPECT_EQ(Lines(memo), (QStringList{stamp + separator, stamp + QStringLiteral("Erro:"),
                                      stamp + QStringLiteral("Erro ao executar o comando TfrmMain.btnLocalizarClick:"),
                                      QStringLiteral("Informe o UserBanco")}));
  EXPECT_TRUE(boxes->boxes.empty());

  struct Case {
    QString thrown;
    QStringList third;  // the memo lines after "Erro:"
  };
  // An ordinary error is wrapped with the name of the handler. The second text already contains
  // "erro ao", in mixed case and in mid-sentence, and goes into the memo as it is, so nested
  // handlers do not stack their prefixes.
  const Case cases[] = {
      {QStringLiteral("Falhou a consulta"),
       {stamp + QStringLiteral("Erro ao executar o comando TfrmMain.btnLocalizarClick:"),
        QStringLiteral("Falhou a consulta")}},
      {QStringLiteral("Já dizia: eRRo Ao gravar"), {stamp + QStringLiteral("Já dizia: eRRo Ao gravar")}},
  };
  window->FUserBanco = QStringLiteral("SYSDBA");
  for (const Case& c : cases) {
    EXPECT_FALSE(window->ExecutarHandler(frame, [&] { throw platform::Error(c.thrown); }));
    // Here the title comes first, because the user is set and the failure happens inside the body.
    // Each case expects only its own lines, so the memo must be emptied between runs.
    QStringList expected{stamp + QStringLiteral("Localizar - Início"), stamp + separator, stamp + QStringLiteral("Erro:")};
    expected << c.third;
    EXPECT_EQ(Lines(memo), expected) << c.thrown.toStdString();
  }

  // A routine whose family is not built yet fails the same way, naming the routine.
  window->FiOstrilo = nullptr;
  frame.LimparMemo = true;
  EXPECT_FALSE(window->ExecutarHandler(frame, [&] {
    if (!window->FiOstrilo) throw platform::Error(QStringLiteral("Rotina \"TOstriloPelundraLocalizar\" não disponível."));
  }));
  EXPECT_EQ(Lines(memo).last(), QStringLiteral("Rotina \"TOstriloPelundraLocalizar\" não disponível."));
}

TEST_F(TfrmMainTest, GaugeLabelAndRows) {
  struct Case {
    const char* status;
    int max;
    int value;
    const char* label;
  };
  // Numbers are padded to five digits, and longer ones are kept whole. The percentage is cut, not
  // rounded: 12 of 345 is 3.47 and shows 3, 100000 of 150000 is 66.67 and shows 66. It is capped
  // at 100 when the value passes the maximum, as with 20 of 10. An empty status also drops the
  // dash after it.
  const Case cases[] = {
      {"Lendo", 345, 12, "Lendo - 00012/00345 - 3%"},
      {"", 345, 345, "00345/00345 - 100%"},
      {"Gravando", 150000, 100000, "Gravando - 100000/150000 - 66%"},
      {"Lendo", 10, 20, "Lendo - 00020/00010 - 100%"},
  };
  // A value of 0 starts the gauge and makes its row visible; later values only update it.
  window->EvProgress1(345, 0, QStringLiteral("Lendo"));
  EXPECT_EQ(window->lblGauge1->text(), QStringLiteral("Lendo - 00000/00345 - 0%"));
  for (const Case& c : cases) {
    window->EvProgress1(c.max, c.value, QString::fromLatin1(c.status));
    EXPECT_EQ(window->lblGauge1->text(), QString::fromLatin1(c.label)) << c.label;
  }
  // A maximum of zero has to give 0% rather than a division by zero.
  EXPECT_EQ(TfrmMain::GaugeTexto(QString(), 0, 0, 0), QStringLiteral("00000/00000 - 0%"));

  EXPECT_EQ(window->pnlGaugesBase->height(), 20);
  window->EvProgress1(345, 0, QStringLiteral("Lendo"));  // a second start grows nothing
  EXPECT_EQ(window->pnlGaugesBase->height(), 20);
  // Each visible gauge adds a row of 20 to the base panel, so two running gauges make 40.
  window->EvProgress2(10, 0, QString());
  EXPECT_EQ(window->pnlGaugesBase->height(), 40);
  // A value of -1 ends the gauge: its row goes, its label is emptied and its visible flag is
  // cleared.
  window->EvProgress1(0, -1, QString());
  EXPECT_EQ(window->pnlGaugesBase->height(), 20);
  EXPECT_TRUE(window->lblGauge1->text().isEmpty());
  EXPECT_FALSE(window->FEvProgress1Visible);
  // Ending a gauge that is already hidden must not take off another 20. Only the second gauge's
  // end brings the height from 20 to 0.
  window->EvProgress1(0, -1, QString());
  window->EvProgress2(0, -1, QString());
  EXPECT_EQ(window->pnlGaugesBase->height(), 0);
}

TEST_F(TfrmMainTest, StatusBarMessageStopAndCtrlDelete) {
  // The text is trimmed first. Nothing remains of a blank message, so the panel stays empty and
  // the timer is not started.
  window->MsgStatusBar(QStringLiteral("   "));
  EXPECT_TRUE(window->StatusBar1->PanelText(2).isEmpty());
  EXPECT_FALSE(window->TimerMsgStatusBar->isActive());
  window->MsgStatusBar(QStringLiteral("  Gravado  "));
  EXPECT_EQ(window->StatusBar1->PanelText(2), QStringLiteral("Gravado"));
  EXPECT_TRUE(window->TimerMsgStatusBar->isActive());
  EXPECT_EQ(window->TimerMsgStatusBar->interval(), 3000);
  // Called by hand instead of waiting 3000 ms. It clears the panel and also stops the timer, so
  // each message is removed once.
  window->TimerMsgStatusBarTimer();
  EXPECT_TRUE(window->StatusBar1->PanelText(2).isEmpty());
  EXPECT_FALSE(window->TimerMsgStatusBar->isActive());

  window->FEvInterromper = false;
  window->btnPararClick();
  // EvInterromperFn hands out a callable that reads the stop flag, which is the form the search
  // thread takes its stop check in.
  EXPECT_TRUE(window->EvInterromperFn()());

  QPlainTextEdit memo;
  memo.setPlainText(QStringLiteral("ids"));
  window->InstalarEvEditKeyDown(&memo);
  // Sent before plain Ctrl+Delete because that one empties the memo. With Shift held as well, the
  // text must stay.
  QKeyEvent ctrlShift(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
  QCoreApplication::sendEvent(&memo, &ctrlShift);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("ids"));
  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QCoreApplication::sendEvent(&memo, &ctrl);
  EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST_F(TfrmMainTest, FileSearchReportsReachTheList) {
  auto* lista = window->Page(QStringLiteral("tabLocalizarArquivos"))->findChild<QListWidget*>(QStringLiteral("ListBoxArquivos"));
  auto* titulo = window->Page(QStringLiteral("tabLocalizarArquivos"))->findChild<QLabel*>(QStringLiteral("pnlTituloLocalizarArquivos"));
  ASSERT_NE(lista, nullptr);
  ASSERT_NE(titulo, nullptr);
  lista->clear();
  window->EvAddLocal(QStringLiteral("L"), QStringLiteral("/x/a.json"));
  // Any report other than "L" or "F" is shown in the status bar as it is, and the title then
  // counts the paths listed so far. The local argument is empty for such reports.
  window->EvAddLocal(QStringLiteral("Pesquisando: 00002"), QString());
  EXPECT_EQ(window->StatusBar1->PanelText(2), QStringLiteral("Pesquisando: 00002"));
  EXPECT_EQ(titulo->text(), QStringLiteral("Arquivo(s) Encontrado(s) Qtd: 1"));
  window->EvAddLocal(QStringLiteral("F"), QString());
  EXPECT_EQ(window->StatusBar1->PanelText(2), QStringLiteral("Fim da Pesquisa"));
  // Only "L" adds a row; neither the progress text nor the end report does.
  EXPECT_EQ(lista->count(), 1);
}

TEST_F(TfrmMainTest, ClosingDeletesWorkFoldersOnlyAfterALogin) {
  const QStringList work{QStringLiteral("Ostrilo/ArquivosTemp"), QStringLiteral("Ostrilo/ExecutarScripts"),
                         QStringLiteral("Fesklin/LogsArquivosDeletados")};
  // Each folder gets a subfolder, so the later deletion has to be recursive.
  for (const QString& w : work) ASSERT_TRUE(QDir(env.dir).mkpath(w + QStringLiteral("/sub")));
  // Not one of the folders to be removed: it has to survive even a close after a login.
  ASSERT_TRUE(QDir(env.dir).mkpath(QStringLiteral("Ostrilo/LerCSVs")));

  window->close();
  for (const QString& w : work) EXPECT_TRUE(QDir(env.dir + u'/' + w).exists()) << w.toStdString();

  // The new window is constructed before the assignment destroys the closed one, so both exist for
  // a moment.
  window = std::make_unique<TfrmMain>();
  window->show();
  QCoreApplication::processEvents();
  Login();
  window->close();
  // The same close that left the folders alone above must now remove all three, the login being
  // the only difference.
  for (const QString& w : work) EXPECT_FALSE(QDir(env.dir + u'/' + w).exists()) << w.toStdString();
  EXPECT_TRUE(QDir(env.dir + QStringLiteral("/Ostrilo/LerCSVs")).exists());
  EXPECT_TRUE(QFile::exists(env.dir + QStringLiteral("/formatador.ini")));
}

// The logged-in window with the menu open and a running gauge, saved as a picture.
TEST_F(TfrmMainTest, Screenshot) {
  Login();
  window->pnlExpandClick();
  window->ListBoxMenu->setCurrentRow(0);
  window->ListBoxMenuClick();
  // The gauge is started with 0 before the real value, the order a running routine uses, so its
  // row is visible in the picture.
  window->EvProgress1(345, 0, QStringLiteral("Lendo"));
  window->EvProgress1(345, 12, QStringLiteral("Lendo"));
  window->MsgStatusBar(QStringLiteral("Fim da Pesquisa"));
  // Lets pending layout and paint events run, so the grab shows the final state.
  QCoreApplication::processEvents();
  // The variable chooses where the picture goes; without it the system's temporary folder is used.
  const QString folder = qEnvironmentVariable("OSTRILO_TEST_WORK", QDir::tempPath());
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/console-main-window.png");
  // Only the saving is checked. The picture is not compared with anything, so a changed look does
  // not fail the test.
  ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
}

}  // namespace
