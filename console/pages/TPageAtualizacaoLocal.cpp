/*
 * Installs update packages that were copied into the program folder, and lists the packages found
 * there. Both buttons pass through the window's Plataforma and ExecutarHandler. The update reports
 * to the left memo and to both progress displays, while the search writes its two result groups to
 * the right memo. The search does not feed the update: the update object receives no list from
 * this page, so the buttons can be used in either order.
 */
#include "console/pages/TPageAtualizacaoLocal.h"

#include "console/Functions.Procedures.h"
#include "console/pages/TPageAtualizacaoFTP.h"
#include "console/ufrmMain.h"
#include "transfer/Ostrilo.AtualizarLocal.h"
#include "transfer/Ostrilo.ListarArquivosVersoesZip.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPageAtualizacaoLocal::TPageAtualizacaoLocal(TfrmMain* aMain)
    : TPage(aMain, QStringLiteral("tabAtualizacaoLocal"), QStringLiteral("Atualização Local")) {
  auto* layout = new QVBoxLayout(this);
  auto* info = new QPlainTextEdit(this);
  info->setObjectName(QStringLiteral("memAtualizacaoLocalInfo"));
  info->setReadOnly(true);
  info->setPlainText(QStringLiteral("Para Atualização Local:\n"
                                    "Copiar os arquivos \"Atualizacao_Versao_XXXXX.zip\" para a pasta do Quarnel e Clicar em Atualizar.\n"
                                    "O procedimento vai verifica se o arquivo é a próxima versão a ser instalada.\n"
                                    "Se existir vários arquivos na sequência será atualizado todos."));
  info->setMaximumHeight(80);
  layout->addWidget(info);

  auto* botoes = new QHBoxLayout;
  btnAtualizarLocal = new QPushButton(QStringLiteral("Atualizar"), this);
  btnAtualizarLocal->setObjectName(QStringLiteral("btnAtualizarLocal"));
  btnAtualizacaoLocalLocalizarArquivos = new QPushButton(QStringLiteral("Localizar"), this);
  btnAtualizacaoLocalLocalizarArquivos->setObjectName(QStringLiteral("btnAtualizacaoLocalLocalizarArquivos"));
  btnAtualizacaoLocalLocalizarArquivos->setToolTip(QStringLiteral("Localizar Arquivo(s) *.Zip"));
  botoes->addWidget(btnAtualizarLocal);
  botoes->addWidget(btnAtualizacaoLocalLocalizarArquivos);
  botoes->addStretch(1);
  layout->addLayout(botoes);

  auto* corpo = new QHBoxLayout;
  memAtualizacaoLocal = new QPlainTextEdit(this);
  memAtualizacaoLocal->setObjectName(QStringLiteral("memAtualizacaoLocal"));
  corpo->addWidget(memAtualizacaoLocal, 1);
  auto* grupo = new QGroupBox(QStringLiteral("Arquivo(s) de Atualização/Arquivo(s) Válido(s)"), this);
  auto* grupoLayout = new QVBoxLayout(grupo);
  memAtualizacaoLocalArquivosValidos = new QPlainTextEdit(grupo);
  memAtualizacaoLocalArquivosValidos->setObjectName(QStringLiteral("memAtualizacaoLocalArquivosValidos"));
  grupoLayout->addWidget(memAtualizacaoLocalArquivosValidos);
  corpo->addWidget(grupo, 1);
  // The stretch factor gives both memos the height left over by the limited info text and the
  // button row.
  layout->addLayout(corpo, 1);

  connect(btnAtualizarLocal, &QPushButton::clicked, this, [this] { Main()->Plataforma([this] { btnAtualizarLocalClick(); }); });
  connect(btnAtualizacaoLocalLocalizarArquivos, &QPushButton::clicked, this,
          [this] { Main()->Plataforma([this] { btnAtualizacaoLocalLocalizarArquivosClick(); }); });
}

void TPageAtualizacaoLocal::btnAtualizarLocalClick() {
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnAtualizarLocalClick");
  frame.Memo = memAtualizacaoLocal;
  // Set explicitly in both handlers of this tab, while the FTP and S3 tabs keep the field's
  // default.
  frame.LimparMemo = false;
  const bool ok = Main()->ExecutarHandler(frame, [&] {
    QPlainTextEdit* memo = memAtualizacaoLocal;
    auto atualizar = TOstriloAtualizarLocal::New(Main()->FUserBanco);
    // This handler writes no start or end line of its own; it passes the memo pointer by value,
    // and the update's messages supply the text.
    atualizar->EvMovimentacao([memo](const QString& aMsg) { FunctionsProcedures::MemoAddDataHora(memo, aMsg); });
    // Two separate progress callbacks are handed over, whereas the FTP tab's update gets just the
    // first.
    atualizar->EvProgressStatus1(Main()->EvProgress1Fn());
    atualizar->EvProgressStatus2(Main()->EvProgress2Fn());
    atualizar->Executar();
  });
  // Uses the FTP tab's helper, so a failed local update gets the same kind of log entry, told
  // apart by the handler name.
  if (!ok) TPageAtualizacaoFTP::RegistrarMovimentacao(frame.Nome, Main()->FMsg);
}

void TPageAtualizacaoLocal::btnAtualizacaoLocalLocalizarArquivosClick() {
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnAtualizacaoLocalLocalizarArquivosClick");
  frame.Memo = memAtualizacaoLocal;
  frame.LimparMemo = false;
  Main()->ExecutarHandler(frame, [&] {
    // Read before the memo is cleared: if reading the local version throws, the previous result
    // stays visible.
    const int local = TOstriloVersaoIni::New(Main()->FUserBanco)->VersaoLocalLer().VersaoInt;
    memAtualizacaoLocalArquivosValidos->clear();
    // Created here because the code below dereferences the pointer without a null check.
    std::shared_ptr<QStringList> lista = std::make_shared<QStringList>();
    // First search, without a version number. Its names must be written to the memo before the
    // second search, which is given the same list object.
    TOstriloListarArquivosVersoesZip::New(Main()->FUserBanco)->Executar(lista);
    if (!lista->isEmpty()) {
      memAtualizacaoLocalArquivosValidos->appendPlainText(QStringLiteral("Arquivo(s) *.Zip Encontrado(s)."));
      for (const QString& arquivo : *lista) memAtualizacaoLocalArquivosValidos->appendPlainText(arquivo);
    }
    // Second search, now with the local version as its starting point. For a local version of 100
    // the heading ends in "100" and the names returned for that number follow it.
    TOstriloListarArquivosVersoesZip::New(Main()->FUserBanco)->SetNumeroVersaoLocal(local).Executar(lista);
    // An empty result writes neither separator nor heading, so if both searches find nothing the
    // memo stays blank.
    if (!lista->isEmpty()) {
      memAtualizacaoLocalArquivosValidos->appendPlainText(TfrmMain::Separador());
      memAtualizacaoLocalArquivosValidos->appendPlainText(
          QStringLiteral("Arquivo(s) *.Zip Encontrado(s) Sequênciais a Partir da Versão Local: ") + QString::number(local));
      for (const QString& arquivo : *lista) memAtualizacaoLocalArquivosValidos->appendPlainText(arquivo);
    }
  });
}
