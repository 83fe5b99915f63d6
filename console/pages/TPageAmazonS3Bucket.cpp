/*
 * Fetches the version file from the S3 bucket and shows the local and downloaded versions in the
 * memo. A click passes through the window's Plataforma and then ExecutarHandler, which receives
 * the work as a lambda. The two version lines come from the FTP tab's EscreverVersoes, so both
 * tabs report in the same form.
 */
#include "console/pages/TPageAmazonS3Bucket.h"

#include "console/Functions.Procedures.h"
#include "console/pages/TPageAtualizacaoFTP.h"
#include "console/ufrmMain.h"
#include "transfer/Amazon.S3.Conta.h"
#include "transfer/Amazon.S3.Controller.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPageAmazonS3Bucket::TPageAmazonS3Bucket(TfrmMain* aMain)
    : TPage(aMain, QStringLiteral("tabAmazonS3Bucket"), QStringLiteral("Amazon S3 Bucket")) {
  auto* layout = new QVBoxLayout(this);
  auto* botoes = new QHBoxLayout;
  btnAtualizacaoAmazonS3BucketVersaoIni = new QPushButton(QStringLiteral("Versao .Ini"), this);
  btnAtualizacaoAmazonS3BucketVersaoIni->setObjectName(QStringLiteral("btnAtualizacaoAmazonS3BucketVersaoIni"));
  botoes->addWidget(btnAtualizacaoAmazonS3BucketVersaoIni);
  botoes->addStretch(1);
  layout->addLayout(botoes);
  memAmazonS3Bucket = new QPlainTextEdit(this);
  memAmazonS3Bucket->setObjectName(QStringLiteral("memAmazonS3Bucket"));
  layout->addWidget(memAmazonS3Bucket, 1);
  connect(btnAtualizacaoAmazonS3BucketVersaoIni, &QPushButton::clicked, this,
          [this] { Main()->Plataforma([this] { btnAtualizacaoAmazonS3BucketVersaoIniClick(); }); });
}

void TPageAmazonS3Bucket::btnAtualizacaoAmazonS3BucketVersaoIniClick() {
  THandlerFrame frame;
  frame.Nome = QStringLiteral("btnAtualizacaoAmazonS3BucketVersaoIniClick");
  frame.Memo = memAmazonS3Bucket;
  Main()->ExecutarHandler(frame, [&] {
    FunctionsProcedures::MemoAddDataHora(memAmazonS3Bucket, TfrmMain::Separador());
    // The wording matches the FTP tab's, although the file comes from the bucket here.
    FunctionsProcedures::MemoAddDataHora(memAmazonS3Bucket, QStringLiteral("Verifica os arquivos de Versão FTP e Local - Início"));
    QCoreApplication::processEvents();
    auto download = TAmazonS3Controller::New(Main()->FUserBanco)->DownloadObjectMany();
    // The bucket, the object name and the target path must be set before Executar. The target is
    // FLocalVersaoFTP, the same path the FTP tab downloads to, so the later download replaces the
    // earlier one's result.
    download->SetParamsAccountHalvex()
        .SetBucket(AmazonS3::BucketHalvex())
        .SetNomeArquivoAndLocal(QStringLiteral("VersaoFTP.ini"), Main()->FLocalVersaoFTP);
    download->Executar();
    TfrmMain::Esperar(300);
    // Comes after the download so that the Ftp line can reflect the file just fetched.
    TPageAtualizacaoFTP::EscreverVersoes(memAmazonS3Bucket, Main()->FUserBanco);
    FunctionsProcedures::MemoAddDataHora(memAmazonS3Bucket, QStringLiteral("Verifica os arquivos de Versão FTP e Local - Fim"));
  });
}
