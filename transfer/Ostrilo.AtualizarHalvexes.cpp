/*
 * Brings the installation up to date from an FTP server or an Amazon S3 bucket, applying one
 * numbered package per pass. Executar chooses the source from two flags that exclude each other,
 * then repeats Passo until FExecutar becomes false. A pass compares the published version with the
 * local one, fetches the package numbered one above the local version and hands it to
 * TOstriloAtualizar. FParouServicos carries across the passes the fact that services were stopped,
 * so that Executar knows it must start them again. A source has to be set before Executar, or the
 * run just logs its closing lines.
 */
#include "transfer/Ostrilo.AtualizarHalvexes.h"

#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "transfer/Amazon.S3.Conta.h"
#include "transfer/Amazon.S3.Controller.h"
#include "transfer/Ftp.Vossberg.Controller.h"
#include "transfer/Ostrilo.Atualizacao.Comum.h"
#include "transfer/Ostrilo.Atualizar.h"
#include "transfer/Ostrilo.FinalizarExecutaveis.h"
#include "transfer/Ostrilo.ServiceStartStop.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kVersaoFTPIni = QStringLiteral("VersaoFTP.ini");
const QString kVersaoLocalIni = QStringLiteral("VersaoLocal.ini");
}  // namespace

std::shared_ptr<iOstriloAtualizarHalvexes> TOstriloAtualizarHalvexes::New(const QString& aUser) {
  return std::make_shared<TOstriloAtualizarHalvexes>(aUser);
}

TOstriloAtualizarHalvexes::TOstriloAtualizarHalvexes(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloAtualizarHalvexes"), aUser) {}

iOstriloAtualizarHalvexes& TOstriloAtualizarHalvexes::SetAtualizacaoAutomatizada(bool aValue) {
  FAtualizacaoAutomatizada = aValue;
  return *this;
}

// Passing false clears this flag alone, so both sources can end up off. When both setters are
// called with true, the later call wins.
iOstriloAtualizarHalvexes& TOstriloAtualizarHalvexes::SetDownloadFTP(bool aValue) {
  FDownloadFTP = aValue;
  if (aValue) FDownloadBucketAmazonS3 = false;
  return *this;
}

iOstriloAtualizarHalvexes& TOstriloAtualizarHalvexes::SetDownloadBucketAmazonS3(bool aValue) {
  FDownloadBucketAmazonS3 = aValue;
  if (aValue) FDownloadFTP = false;
  return *this;
}

void TOstriloAtualizarHalvexes::LogLinha(const QString& aTexto) {
  OstriloAtualizacao::LogLinha(FEvMovimentacao, aTexto);
}

void TOstriloAtualizarHalvexes::LogCabecalho(const QString& aTexto) {
  OstriloAtualizacao::LogCabecalho(FEvMovimentacao, QStringLiteral("#"), aTexto);
}

QString TOstriloAtualizarHalvexes::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    // Both flags are reset here so that a second call on the same object enters the loop again and
    // does not start services because of an earlier run.
    FExecutar = true;
    FParouServicos = false;
    const QString programa = Paths::ProgramDir();
    FLocalVersaoLocal = Paths::FromWindows(programa, QStringLiteral("SKELLAN\\VersaoLocal.ini"));
    FLocalVersaoFTP = Paths::FromWindows(programa, QStringLiteral("SKELLAN\\VersaoFTP.ini"));
    try {
      if (FDownloadFTP && !FDownloadBucketAmazonS3) {
        LogCabecalho(QStringLiteral("Atualização FTP Início"));
        LogLinha(OstriloAtualizacao::LinhaVersaoExecutavel());
        bool conectou = false;
        try {
          auto teste = TFtpVossbergController::New(FUser)->TestarConexao();
          teste->SetTipoHost(tphHalvexesVossberg);
          conectou = teste->Executar();
        } catch (const platform::Error&) {
          conectou = false;  // an unreachable server ends the update without an error
        }
        // Without a connection the loop is skipped, but the run still reaches its closing log
        // lines and returns normally.
        if (conectou) {
          LogLinha(QStringLiteral("FTP Conectou"));
          while (FExecutar) Passo(false);
        }
      } else if (!FDownloadFTP && FDownloadBucketAmazonS3) {
        LogCabecalho(QStringLiteral("Atualização Amazon S3 Bucket - Início"));
        LogLinha(OstriloAtualizacao::LinhaVersaoExecutavel());
        while (FExecutar) Passo(true);
      }
    } catch (const platform::Error&) {
      // Services stopped by this run are started again before the failure goes on.
      if (FParouServicos)
        OstriloAtualizacao::IniciarServicosAposFalha([&] { IniciarServicos(); },
                                                     [&](const QString& aTexto) { LogLinha(aTexto); });
      // Passes on the error that was caught, so the caller sees why the update failed and not just
      // that services were restarted.
      throw;
    }
    // The start waits until the loop is over, so several packages share one stop and one start. It
    // stands outside the try block: an error from this start goes straight to the caller and the
    // handler above does not attempt a second one.
    if (FParouServicos) IniciarServicos();
    LogLinha(QStringLiteral("Atualização FTP Fim"));
    LogCabecalho(QString());
    return QString();
  });
}

// Asks the chosen source whether it has the file, without fetching it. Passo calls this before
// Baixar because a missing file is a normal way for the loop to end, not an error.
bool TOstriloAtualizarHalvexes::Localizar(bool aBucket, const QString& aNomeArquivo) {
  if (aBucket) {
    auto propriedades = TAmazonS3Controller::New(FUser)->GetObjectProperties();
    propriedades->SetParamsAccountHalvex().SetBucket(AmazonS3::BucketHalvex()).SetArquivoNome(aNomeArquivo);
    return propriedades->Executar().Localizou;
  }
  auto busca = TFtpVossbergController::New(FUser)->FindFile();
  busca->SetTipoHost(tphHalvexesVossberg).SetFtpDir(FtpVossberg::DirAtualizacao()).SetArquivoNome(aNomeArquivo);
  return busca->Executar().Localizou;
}

void TOstriloAtualizarHalvexes::Baixar(bool aBucket, const QString& aNomeArquivo, const QString& aLocal) {
  // The target folder is created first, for both sources, so the download has somewhere to write.
  Paths::ForceDirectories(QFileInfo(aLocal).absolutePath());
  if (aBucket) {
    auto download = TAmazonS3Controller::New(FUser)->DownloadObjectMany();
    download->SetParamsAccountHalvex().SetBucket(AmazonS3::BucketHalvex());
    download->SetNomeArquivoAndLocal(aNomeArquivo, aLocal);
    download->Executar();
    return;
  }
  auto download = TFtpVossbergController::New(FUser)->Download();
  download->SetTipoHost(tphHalvexesVossberg)
      .SetFtpDir(FtpVossberg::DirAtualizacao())
      .SetArquivoNome(aNomeArquivo)
      .SetArquivoLocal(aLocal);
  download->Executar();
}

// Ends the loop by clearing FExecutar in three cases: no published version file, a local version
// that is not lower, or a package that is missing or was not saved. Otherwise FExecutar stays true
// and Executar calls again. With local 100 and published 102, and packages that raise the version
// by one, the first pass applies 101, the second applies 102, and the third finds 102 >= 102 and
// stops.
void TOstriloAtualizarHalvexes::Passo(bool aBucket) {
  const QString localizou = aBucket ? QStringLiteral("Amazon S3 Bucket - Localizou o arquivo ")
                                    : QStringLiteral("FTP Localizou o arquivo ");
  const QString baixou =
      aBucket ? QStringLiteral("Amazon S3 Bucket - Baixou o arquivo ") : QStringLiteral("FTP Baixou o arquivo ");

  // 1-2. The published version file, fetched again in every pass.
  if (!Localizar(aBucket, kVersaoFTPIni)) {
    FExecutar = false;
    return;
  }
  LogLinha(localizou + OstriloAtualizacao::Aspas(kVersaoFTPIni));
  Baixar(aBucket, kVersaoFTPIni, FLocalVersaoFTP);
  LogLinha(baixou + OstriloAtualizacao::Aspas(kVersaoFTPIni));

  // 3-4.
  auto versoes = TOstriloVersaoIni::New(FUser);
  // Both numbers are read again in each pass that gets this far, since the previous pass has
  // raised the local one and the version file has just been fetched anew.
  FNumeroVersaoFTP = versoes->VersaoFTPLer().VersaoInt;
  FNumeroVersaoLocal = versoes->VersaoLocalLer().VersaoInt;
  LogLinha(QStringLiteral("Leu os arquivos ") + OstriloAtualizacao::Aspas(kVersaoFTPIni) + QStringLiteral(" e ") +
           OstriloAtualizacao::Aspas(kVersaoLocalIni));
  LogLinha(QStringLiteral("Versão Local:       ") + QString::number(FNumeroVersaoLocal));
  LogLinha(QStringLiteral("Versão FTP:         ") + QString::number(FNumeroVersaoFTP));
  // A local version above the published one also counts as up to date, so 105 against 103 ends the
  // loop and nothing is downgraded.
  if (FNumeroVersaoLocal >= FNumeroVersaoFTP) {
    FExecutar = false;
    LogLinha(QStringLiteral("Atualizado..."));
    return;
  }

  // 5.1-5.2.
  if (!FParouServicos) PararServicos();
  // Unlike the service stop, this step is repeated for each package that is due, so it also covers
  // programs opened since the previous pass.
  auto finalizar = TOstriloFinalizarExecutaveis::New(FUser);
  finalizar->SetAddExecutaveis(OstriloAtualizacao::kExecutaveis).SetPastaCorrente(true);
  FExesTemp = SysUtils::Trim(finalizar->Executar());
  if (!FExesTemp.isEmpty()) {
    LogLinha(QStringLiteral("Executáveis finalizados:"));
    LogLinha(FExesTemp);
  }

  // 5.3-5.5. The next package.
  FNomeArquivoZip = OstriloAtualizacao::NomeArquivoZip(FNumeroVersaoLocal + 1);
  FLocalArquivoZip = OstriloAtualizacao::LocalNoPrograma(FNomeArquivoZip);
  const bool achou = Localizar(aBucket, FNomeArquivoZip);
  if (achou) {
    LogLinha((aBucket ? QStringLiteral("Amazon S3 Bucket - Localizou o arquivo: ")
                      : QStringLiteral("FTP Localizou o arquivo: ")) +
             FNomeArquivoZip);
    // A stale copy must not pass for a fresh download.
    if (QFileInfo::exists(FLocalArquivoZip)) QFile::remove(FLocalArquivoZip);
    Baixar(aBucket, FNomeArquivoZip, FLocalArquivoZip);
  }
  // Baixar returns no result, so the file on disk is the proof that the download worked. achou
  // then tells a package that was not found from one that was found but not saved.
  if (!achou || !QFileInfo(FLocalArquivoZip).isFile()) {
    LogLinha((achou ? QStringLiteral("Arquivo não foi salvo: ") : QStringLiteral("Arquivo não localizado: ")) +
             FNomeArquivoZip);
    FExecutar = false;
    return;
  }

  // 5.6. Apply it; the local version must have moved on.
  LogLinha(QStringLiteral("Arquivo Salvo: ") + FNomeArquivoZip);
  auto atualizar = TOstriloAtualizar::New(QString());
  atualizar->EvMovimentacao(FEvMovimentacao).EvProgressStatus(FEvProgressStatus);
  atualizar->SetArquivoZip(FLocalArquivoZip);
  atualizar->SetAtualizacaoFTP(!aBucket).SetAtualizacaoBucketAmazonS3(aBucket);
  atualizar->SetAtualizacaoAutomatizada(FAtualizacaoAutomatizada);
  atualizar->Executar();
  const int antes = FNumeroVersaoLocal;
  const int depois = TOstriloVersaoIni::New(FUser)->VersaoLocalLer().VersaoInt;
  // Without this check a package that leaves the local version unchanged would be fetched and
  // applied without end, because the next pass would compute the same name. If the version is 100
  // before and still 100 after, the error leaves the loop and Executar's handler restarts the
  // services.
  if (depois <= antes)
    RaiseError(QStringLiteral("A versão local não avançou após aplicar o arquivo %1 (Versão Local: %2).")
                   .arg(FNomeArquivoZip)
                   .arg(depois));
}

void TOstriloAtualizarHalvexes::PararServicos() {
  LogLinha(QStringLiteral("Para os Serviços"));
  auto servicos = TOstriloServiceStartStop::New(FUser);
  servicos->EvMovimentacao([this](const QString& aLinha) { LogLinha(aLinha); });
  servicos->SetAddServicos(OstriloAtualizacao::kServicos).SetPastaCorrente(true);
  // Set before the stop: a stop that fails half-way still gets its start at the end.
  FParouServicos = true;
  servicos->Stop();
}

// Uses the same service list as PararServicos, so the start covers what the stop was asked to
// cover. Executar calls it on the normal path and on the failure path.
void TOstriloAtualizarHalvexes::IniciarServicos() {
  LogLinha(QStringLiteral("Inicia os Serviços"));
  auto servicos = TOstriloServiceStartStop::New(FUser);
  servicos->EvMovimentacao([this](const QString& aLinha) { LogLinha(aLinha); });
  servicos->SetAddServicos(OstriloAtualizacao::kServicos).SetPastaCorrente(true);
  servicos->Start();
}
