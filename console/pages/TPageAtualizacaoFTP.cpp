/*
 * Drives the manual FTP tools: connection test, version file, full update, and listing and
 * downloading of single files. A click on a connected button passes through the window's
 * Plataforma to a handler, which gives its work to ExecutarHandler together with a frame naming
 * the handler and its memo. Listar fills the check list and Baixar later reads the checked names
 * from it, so a listing has to come before a download. Both serve packages and executables through
 * one list, and a flag selects the filter. Two static helpers are shared with the other update
 * tabs.
 */
#include "console/pages/TPageAtualizacaoFTP.h"

#include "console/Functions.Procedures.h"
#include "console/ufrmMain.h"
#include "foundation/Functions.Controller.h"
#include "foundation/Paths.h"
#include "transfer/Ftp.Vossberg.Controller.h"
#include "transfer/Ostrilo.AtualizarHalvexes.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Marks a package name both when listing and when downloading, so a change here affects the two
// filters together.
const QString kPrefixoZip = QStringLiteral("Atualizacao_Versao_");
// Name on the server; the local copy is written to the path in the window's FLocalVersaoFTP.
const QString kVersaoFTP = QStringLiteral("VersaoFTP.ini");

void ProcessarMensagens() { QCoreApplication::processEvents(); }

// Prefers the controller already set on the window and creates a new one for the current user when
// there is none. It is evaluated at each call, so a controller set later is picked up by the next
// operation.
std::shared_ptr<iFtpVossberg> Ftp(TfrmMain* aMain) {
  return aMain->FiFtpVossberg ? aMain->FiFtpVossberg : TFtpVossbergController::New(aMain->FUserBanco);
}

// The parent owns the returned button, as usual in Qt, so the page's pointers to its buttons must
// not be deleted by hand.
QPushButton* Botao(QWidget* aParent, const QString& aName, const QString& aCaption) {
  auto* b = new QPushButton(aCaption, aParent);
  b->setObjectName(aName);
  return b;
}

}  // namespace

TPageAtualizacaoFTP::TPageAtualizacaoFTP(TfrmMain* aMain)
    : TPage(aMain, QStringLiteral("tabAtualizacaoFTP"), QStringLiteral("Atualização FTP")) {
  auto* layout = new QVBoxLayout(this);
  auto* info = new QPlainTextEdit(this);
  info->setObjectName(QStringLiteral("memAtualizacaoFTPInfo"));
  info->setReadOnly(true);
  info->setPlainText(QStringLiteral("Para Atualização FTP:\n"
                                    "Verifica se existe arquivo “VersaoFTP.ini”, no FTP da Vossberg, se existir baixa.\n"
                                    "Verifica se a versão do arquivo “VersaoFTP.ini” é maior que a “VersaoLocal.ini”, se for maior atualiza."));
  // The height limit leaves the remaining space to the memo and the file list, whose row is the
  // one added with a stretch factor.
  info->setMaximumHeight(70);
  layout->addWidget(info);

  auto* botoes = new QGridLayout;
  btnAtualizacaoFTPTestarConexao = Botao(this, QStringLiteral("btnAtualizacaoFTPTestarConexao"), QStringLiteral("Conexão"));
  btnAtualizacaoFTPVersaoIni = Botao(this, QStringLiteral("btnAtualizacaoFTPVersaoIni"), QStringLiteral("Versao .Ini"));
  btnAtualizarFTPAtualizar = Botao(this, QStringLiteral("btnAtualizarFTPAtualizar"), QStringLiteral("Atualizar"));
  btnAtualizarFTPListarAtualizacoes = Botao(this, QStringLiteral("btnAtualizarFTPListarAtualizacoes"), QStringLiteral("Listar .Zip(s)"));
  btnAtualizarFTPBaixarAtualizacaoZip = Botao(this, QStringLiteral("btnAtualizarFTPBaixarAtualizacaoZip"), QStringLiteral("Baixar .Zip(s)"));
  btnAtualizarFTPListarExes = Botao(this, QStringLiteral("btnAtualizarFTPListarExes"), QStringLiteral("Listar .Exe(s)"));
  btnAtualizarFTPBaixarExe = Botao(this, QStringLiteral("btnAtualizarFTPBaixarExe"), QStringLiteral("Baixar .Exe(s)"));
  btnAtualizarFTPListarZipsS3 = Botao(this, QStringLiteral("btnAtualizarFTPListarZipsS3"), QStringLiteral("Listar .Zip(s) S3"));
  botoes->addWidget(btnAtualizacaoFTPTestarConexao, 0, 0);
  botoes->addWidget(btnAtualizacaoFTPVersaoIni, 0, 1);
  botoes->addWidget(btnAtualizarFTPAtualizar, 0, 2);
  botoes->addWidget(btnAtualizarFTPListarAtualizacoes, 1, 0);
  botoes->addWidget(btnAtualizarFTPBaixarAtualizacaoZip, 1, 1);
  botoes->addWidget(btnAtualizarFTPListarExes, 1, 2);
  botoes->addWidget(btnAtualizarFTPBaixarExe, 1, 3);
  botoes->addWidget(btnAtualizarFTPListarZipsS3, 1, 4);
  layout->addLayout(botoes);

  auto* corpo = new QHBoxLayout;
  memAtualizacaoFTP = new QPlainTextEdit(this);
  memAtualizacaoFTP->setObjectName(QStringLiteral("memAtualizacaoFTP"));
  corpo->addWidget(memAtualizacaoFTP, 3);
  auto* grupo = new QGroupBox(QStringLiteral("Lista de Arquivos"), this);
  auto* grupoLayout = new QVBoxLayout(grupo);
  CheckListBoxFtpAtualizacoesZip = new QListWidget(grupo);
  CheckListBoxFtpAtualizacoesZip->setObjectName(QStringLiteral("CheckListBoxFtpAtualizacoesZip"));
  grupoLayout->addWidget(CheckListBoxFtpAtualizacoesZip);
  corpo->addWidget(grupo, 1);
  layout->addLayout(corpo, 1);

  // Connects one button to one handler. The slot copies aHandler because it runs long after ligar
  // has returned, and a handler must be a member without parameters. Passing this as the context
  // ends the connection when the page is destroyed.
  auto ligar = [this](QPushButton* aBotao, void (TPageAtualizacaoFTP::*aHandler)()) {
    connect(aBotao, &QPushButton::clicked, this, [this, aHandler] { Main()->Plataforma([&] { (this->*aHandler)(); }); });
  };
  ligar(btnAtualizacaoFTPTestarConexao, &TPageAtualizacaoFTP::btnAtualizacaoFTPTestarConexaoClick);
  ligar(btnAtualizacaoFTPVersaoIni, &TPageAtualizacaoFTP::btnAtualizacaoFTPVersaoIniClick);
  ligar(btnAtualizarFTPAtualizar, &TPageAtualizacaoFTP::btnAtualizarFTPAtualizarClick);
  ligar(btnAtualizarFTPListarAtualizacoes, &TPageAtualizacaoFTP::btnAtualizarFTPListarAtualizacoesClick);
  ligar(btnAtualizarFTPBaixarAtualizacaoZip, &TPageAtualizacaoFTP::btnAtualizarFTPBaixarAtualizacaoZipClick);
  ligar(btnAtualizarFTPListarExes, &TPageAtualizacaoFTP::btnAtualizarFTPListarExesClick);
  ligar(btnAtualizarFTPBaixarExe, &TPageAtualizacaoFTP::btnAtualizarFTPBaixarExeClick);
  // "Listar .Zip(s) S3" has no action.
}

// Reads the local version first and then the downloaded one, each through its own reader object.
// The extra blanks after "Versão Ftp:" make both labels 14 characters long, so the versions line
// up in a fixed-width font. It does not download anything: callers fetch the file beforehand.
void TPageAtualizacaoFTP::EscreverVersoes(QPlainTextEdit* aMemo, const QString& aUser) {
  const TResultOstriloVersaoIni local = TOstriloVersaoIni::New(aUser)->VersaoLocalLer();
  FunctionsProcedures::MemoAddDataHora(aMemo, QStringLiteral("Versão Local: ") + local.VersaoStr);
  const TResultOstriloVersaoIni ftp = TOstriloVersaoIni::New(aUser)->VersaoFTPLer();
  FunctionsProcedures::MemoAddDataHora(aMemo, QStringLiteral("Versão Ftp:   ") + ftp.VersaoStr);
}

// The class name is fixed to TfrmMain, so entries from different tabs are told apart by aMetodo,
// for which the callers pass the handler name in their frame.
void TPageAtualizacaoFTP::RegistrarMovimentacao(const QString& aMetodo, const QString& aMensagem) {
  TFunctionsController::New(QString())
      ->MsgMovTxt()
      ->SetTipoMsgMovimentacao()
      .SetClassName(QStringLiteral("TfrmMain"))
      .SetMetodo(aMetodo)
      .SetAddMensagem(aMensagem)
      .Executar();
}

// Tests the same host type that the downloads and listings use. Listar and Baixar do not call it;
// they go straight to their own request.
bool TPageAtualizacaoFTP::TestarConexao() {
  auto teste = Ftp(Main())->TestarConexao();
  teste->SetTipoHost(tphHalvexesVossberg);
  return teste->Executar();
}

void TPageAtualizacaoFTP::btnAtualizacaoFTPTestarConexaoClick() {
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnAtualizacaoFTPTestarConexaoClick");
  frame.Memo = memAtualizacaoFTP;
  Main()->ExecutarHandler(frame, [&] {
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, TfrmMain::Separador());
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, QStringLiteral("Teste Conexão com FTP - Início"));
    // Handles the events queued so far, so that the start lines can be painted before the
    // connection work begins.
    ProcessarMensagens();
    const bool conectou = TestarConexao();
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP,
                                         QStringLiteral("Conectou: ") + (conectou ? QStringLiteral("True") : QStringLiteral("False")));
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, QStringLiteral("Teste Conexão com FTP - Fim"));
  });
}

void TPageAtualizacaoFTP::btnAtualizacaoFTPVersaoIniClick() {
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnAtualizacaoFTPVersaoIniClick");
  frame.Memo = memAtualizacaoFTP;
  Main()->ExecutarHandler(frame, [&] {
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, TfrmMain::Separador());
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, QStringLiteral("Verifica os arquivos de Versão FTP e Local - Início"));
    ProcessarMensagens();
    // Without a connection the download and the version lines are skipped, and the memo goes from
    // the start line directly to the end line.
    if (TestarConexao()) {
      auto download = Ftp(Main())->Download();
      download->SetTipoHost(tphHalvexesVossberg);
      // tpdwnDestinoFile goes with a full local file path here and in Baixar, not with a folder.
      download->SetFtpDir(FtpVossberg::DirAtualizacao())
          .SetArquivoNome(kVersaoFTP)
          .SetArquivoLocal(Main()->FLocalVersaoFTP)
          .SetTipoDownload(tpdwnDestinoFile);
      download->Executar();
      TfrmMain::Esperar(300);
      // Must follow Executar, otherwise the Ftp line would show the version file left by an
      // earlier download.
      EscreverVersoes(memAtualizacaoFTP, Main()->FUserBanco);
    }
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, QStringLiteral("Verifica os arquivos de Versão FTP e Local - Fim"));
  });
}

void TPageAtualizacaoFTP::btnAtualizarFTPAtualizarClick() {
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnAtualizarFTPAtualizarClick");
  frame.Memo = memAtualizacaoFTP;
  const bool ok = Main()->ExecutarHandler(frame, [&] {
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, TfrmMain::Separador());
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, QStringLiteral("Atualização FTP Manual - Início"));
    ProcessarMensagens();
    QPlainTextEdit* memo = memAtualizacaoFTP;
    auto atualizar = TOstriloAtualizarHalvexes::New(Main()->FUserBanco);
    // The callback holds a copy of the memo pointer and no reference to this handler's locals.
    // Each message from the update becomes a time-stamped line in the memo.
    atualizar->EvMovimentacao([memo](const QString& aMsg) { FunctionsProcedures::MemoAddDataHora(memo, aMsg); });
    atualizar->EvProgressStatus(Main()->EvProgress1Fn());
    // Marks the run as manual and selects the source: FTP on, S3 bucket off. All three are set
    // before Executar, which starts the update.
    atualizar->SetAtualizacaoAutomatizada(false);
    atualizar->SetDownloadFTP(true);
    atualizar->SetDownloadBucketAmazonS3(false);
    atualizar->Executar();
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, QStringLiteral("Atualização FTP Manual - Fim"));
  });
  // A false result also goes to the movement log, with the window's FMsg as its text. The test,
  // listing and download handlers on this tab write no such entry.
  if (!ok) RegistrarMovimentacao(frame.Nome, Main()->FMsg);
}

// Common body of the two listing buttons. aExes selects executables when true and update packages
// when false; the texts differ only in what the memo shows.
void TPageAtualizacaoFTP::Listar(const QString& aNome, const QString& aTitulo, const QString& aFim, bool aExes) {
  THandlerFrame frame;
  frame.Nome = aNome;
  frame.Memo = memAtualizacaoFTP;
  const bool ok = Main()->ExecutarHandler(frame, [&] {
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, TfrmMain::Separador());
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, aTitulo);
    ProcessarMensagens();
    // Cleared before the server is asked, so a failed listing leaves an empty list and no names
    // from an earlier one. Check marks set before are lost as well.
    CheckListBoxFtpAtualizacoesZip->clear();
    auto listar = Ftp(Main())->ListFiles();
    listar->SetTipoHost(tphHalvexesVossberg);
    listar->SetFtpDir(FtpVossberg::DirAtualizacao());
    std::shared_ptr<QStringList> lista;
    listar->Executar2(lista);
    // The pointer starts out null and is filled by Executar2; if it stays null, the listing counts
    // as empty.
    QStringList nomes = lista ? *lista : QStringList();
    // Ordinal order, newest package first.
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    // Walking the ascending order backwards puts the highest name on top:
    // Atualizacao_Versao_101.zip and Atualizacao_Versao_102.zip appear as 102, then 101.
    for (qsizetype i = nomes.size() - 1; i >= 0; --i) {
      const QString& nome = nomes.at(i);
      // For executables the last suffix decides, in either letter case, so "Setup.v2.exe" gives
      // "EXE" and is accepted. For packages the prefix may stand anywhere in the name, its letter
      // case counts, and the extension is not checked.
      const bool aceito = aExes ? QFileInfo(nome).suffix().toUpper() == QLatin1String("EXE")
                                : nome.contains(kPrefixoZip);
      if (!aceito) continue;
      auto* item = new QListWidgetItem(nome, CheckListBoxFtpAtualizacoesZip);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // An item shows a check box once it has a check state; Baixar later reads this state to
      // choose the files.
      item->setCheckState(Qt::Unchecked);
    }
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, aFim);
  });
  if (!ok) ProcessarMensagens();
}

// Common body of the two download buttons. It works on whatever the shared list holds at that
// moment, and aSomenteZip restricts the checked names to those with the package prefix.
void TPageAtualizacaoFTP::Baixar(const QString& aNome, const QString& aTitulo, const QString& aFim, bool aSomenteZip) {
  THandlerFrame frame;
  frame.Nome = aNome;
  frame.Memo = memAtualizacaoFTP;
  const bool ok = Main()->ExecutarHandler(frame, [&] {
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, TfrmMain::Separador());
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, aTitulo);
    ProcessarMensagens();
    // The checked names are copied first because their count is the progress total. Changes to the
    // list during the downloads then have no effect on this run.
    QStringList marcados;
    for (int i = 0; i < CheckListBoxFtpAtualizacoesZip->count(); ++i)
      if (CheckListBoxFtpAtualizacoesZip->item(i)->checkState() == Qt::Checked)
        marcados << CheckListBoxFtpAtualizacoesZip->item(i)->text();
    // With nothing checked the work ends here without an end line in the memo; the progress reset
    // after the handler still runs.
    if (marcados.isEmpty()) return;
    Main()->FProgressMaxValue = int(marcados.size());
    Main()->FProgressValue = 0;
    Main()->EvProgress1(Main()->FProgressMaxValue, 0, QStringLiteral("Baixando Arquivo"));
    for (const QString& nome : marcados) {
      if (!aSomenteZip || nome.contains(kPrefixoZip)) {
        // Files land directly in the program folder under their server name.
        const QString destino = Paths::ProgramDir() + QLatin1Char('/') + nome;
        FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, QStringLiteral("Baixando Arquivo: ") + nome);
        // An existing file of the same name is removed before the transfer, so a download that
        // fails afterwards does not leave the former copy behind.
        if (QFile::exists(destino)) QFile::remove(destino);
        auto download = Ftp(Main())->Download();
        download->SetTipoHost(tphHalvexesVossberg);
        // The second progress callback follows the single transfer, while EvProgress1 counts the
        // files.
        download->EvProgressStatus(Main()->EvProgress2Fn())
            .SetFtpDir(FtpVossberg::DirAtualizacao())
            .SetArquivoNome(nome)
            .SetArquivoLocal(destino)
            .SetTipoDownload(tpdwnDestinoFile);
        download->Executar();
      }
      // Counts skipped names too, so that the bar reaches its total: with three names checked and
      // one lacking the prefix, there are two downloads but the value still goes 1, 2, 3.
      ++Main()->FProgressValue;
      Main()->EvProgress1(Main()->FProgressMaxValue, Main()->FProgressValue, QStringLiteral("Baixando Arquivo"));
    }
    TfrmMain::Esperar(700);
    FunctionsProcedures::MemoAddDataHora(memAtualizacaoFTP, aFim);
  });
  if (!ok) ProcessarMensagens();
  // Stands outside the handler's work so that it also runs after the early return or a false
  // result, ending the display with a maximum of 0 and a value of -1.
  Main()->EvProgress1(0, -1, QString());
}

void TPageAtualizacaoFTP::btnAtualizarFTPListarAtualizacoesClick() {
  Listar(QStringLiteral("btnAtualizarFTPListarAtualizacoesClick"), QStringLiteral("Listar Atualizações FTP - Início"),
         QStringLiteral("Listar Atualizações FTP - Fim"), false);
}

void TPageAtualizacaoFTP::btnAtualizarFTPListarExesClick() {
  Listar(QStringLiteral("btnAtualizarFTPListarExesClick"), QStringLiteral("Listar Executáveis FTP - Início"),
         QStringLiteral("Listar Executáveis FTP - Fim"), true);
}

void TPageAtualizacaoFTP::btnAtualizarFTPBaixarAtualizacaoZipClick() {
  Baixar(QStringLiteral("btnAtualizarFTPBaixarAtualizacaoZipClick"), QStringLiteral("Baixar Atualizações FTP .Zip - Início"),
         QStringLiteral("Baixar Atualizações FTP .Zip - Fim"), true);
}

void TPageAtualizacaoFTP::btnAtualizarFTPBaixarExeClick() {
  // With false there is no name test: every checked item is downloaded, packages included if the
  // list was last filled with them.
  Baixar(QStringLiteral("btnAtualizarFTPBaixarExeClick"), QStringLiteral("Baixar - Início"), QStringLiteral("Baixar - Fim"),
         false);
}
