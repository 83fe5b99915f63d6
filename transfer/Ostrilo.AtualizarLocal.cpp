/*
 * Applies update packages that are already on disk, one after another. Executar reads the
 * versions, has the package list built from the local one, stops the services and programs, kills
 * service processes that still have an id, and then runs TOstriloAtualizar on the packages in list
 * order. An empty list ends the run before anything is stopped. FParouServicos records the stop,
 * so that the services are started again after success or failure. One progress callback follows
 * the packages and a second follows the work inside the current one.
 */
#include "transfer/Ostrilo.AtualizarLocal.h"

#include "foundation/Clock.h"
#include "foundation/Functions.FuncProc.h"
#include "foundation/SysUtils.h"
#include "transfer/Functions.Service.h"
#include "transfer/Ostrilo.Atualizacao.Comum.h"
#include "transfer/Ostrilo.Atualizar.h"
#include "transfer/Ostrilo.FinalizarExecutaveis.h"
#include "transfer/Ostrilo.ListarArquivosVersoesZip.h"
#include "transfer/Ostrilo.ServiceStartStop.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QFileInfo>

namespace {
const QString kLeuArquivos = QStringLiteral("Leu os arquivos \"VersaoFTP.ini\" e \"VersaoLocal.ini\"");
}  // namespace

std::shared_ptr<iOstriloAtualizarLocal> TOstriloAtualizarLocal::New(const QString& aUser) {
  return std::make_shared<TOstriloAtualizarLocal>(aUser);
}

TOstriloAtualizarLocal::TOstriloAtualizarLocal(const QString& aUser)
    : TRoutineFrame(QStringLiteral("TOstriloAtualizarLocal"), aUser) {}

iOstriloAtualizarLocal& TOstriloAtualizarLocal::EvInterromper(TEvInterromper aValue) {
  FEvInterromper = std::move(aValue);
  return *this;
}
iOstriloAtualizarLocal& TOstriloAtualizarLocal::EvMovimentacao(TEvMemo aValue) {
  FEvMovimentacao = std::move(aValue);
  return *this;
}
iOstriloAtualizarLocal& TOstriloAtualizarLocal::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
iOstriloAtualizarLocal& TOstriloAtualizarLocal::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
iOstriloAtualizarLocal& TOstriloAtualizarLocal::EvProgressStatus1(TEvProgressStatus aValue) {
  FEvProgressStatus1 = std::move(aValue);
  return *this;
}
iOstriloAtualizarLocal& TOstriloAtualizarLocal::EvProgressStatus2(TEvProgressStatus aValue) {
  FEvProgressStatus2 = std::move(aValue);
  return *this;
}

// Without a movement callback nothing is written anywhere.
void TOstriloAtualizarLocal::LogLinha(const QString& aTexto) {
  if (FEvMovimentacao) OstriloAtualizacao::LogLinha(FEvMovimentacao, aTexto);
}

void TOstriloAtualizarLocal::LogCabecalho(const QString& aTexto) {
  if (FEvMovimentacao) OstriloAtualizacao::LogCabecalho(FEvMovimentacao, QStringLiteral("*"), aTexto);
}

// The first call supplies the local version from which the package list is built. The calls after
// each package refresh the fields and show in the log how far the version has moved. The FTP
// number is logged but plays no part in choosing packages.
void TOstriloAtualizarLocal::LerVersoes() {
  auto versoes = TOstriloVersaoIni::New(FUser);
  FNumeroVersaoFTP = versoes->VersaoFTPLer().VersaoInt;
  FNumeroVersaoLocal = versoes->VersaoLocalLer().VersaoInt;
  LogLinha(kLeuArquivos);
  LogLinha(QStringLiteral("Versão Local:       ") + QString::number(FNumeroVersaoLocal));
  LogLinha(QStringLiteral("Versão FTP:         ") + QString::number(FNumeroVersaoFTP));
}

// Waits in three equal steps and logs a line before each, so the log keeps moving during the
// pause. Executar calls it after the stop and again after the kills, which gives processes time to
// end before files are replaced.
void TOstriloAtualizarLocal::Aguardar() {
  for (int i = 1; i <= 3; ++i) {
    LogLinha(QStringLiteral("Aguardando %1...").arg(i));
    Clock::Sleep(1000);
  }
}

// The counter advances after the callback, and also when no callback is set. With two packages,
// the opening call reports 0 and leaves the counter at 1, the first package reports 1, and the
// second reports 2, which equals the total.
void TOstriloAtualizarLocal::ProgressPacotes(int aMax, int aPosicao, const QString& aStatus) {
  if (FEvProgressStatus1) FEvProgressStatus1(aMax, aPosicao, aStatus);
  ++FProgress1;
}

void TOstriloAtualizarLocal::IniciarServicos() {
  LogLinha(QStringLiteral("Inicia os Serviços"));
  auto servicos = TOstriloServiceStartStop::New(FUser);
  servicos->EvMovimentacao([this](const QString& aLinha) { LogLinha(aLinha); });
  servicos->SetAddServicos(OstriloAtualizacao::kServicos).SetPastaCorrente(true);
  servicos->Start();
}

QString TOstriloAtualizarLocal::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    // The closing signal for both progress callbacks is set up before any work, so the early
    // return below needs no reset code of its own.
    TEndOfRun end({}, [this] {
      if (FEvProgressStatus2) FEvProgressStatus2(0, -1, QString());
      if (FEvProgressStatus1) FEvProgressStatus1(0, -1, QString());
    });
    try {
      LogCabecalho(QStringLiteral("Atualização Local Início"));
      LogLinha(OstriloAtualizacao::LinhaVersaoExecutavel());
      LerVersoes();

      auto listar = TOstriloListarArquivosVersoesZip::New(FUser);
      listar->SetNumeroVersaoLocal(FNumeroVersaoLocal);
      // The list pointer is empty until this call fills it, and the next line dereferences it.
      listar->Executar(FListaArquivosZipExecutar);
      if (FListaArquivosZipExecutar->isEmpty()) {
        LogLinha(QStringLiteral("Não Existe arquivos Zip para atualizar."));
        return QString();
      }

      if (!FParouServicos) {
        LogLinha(QStringLiteral("Para os Serviços"));
        auto servicos = TOstriloServiceStartStop::New(FUser);
        servicos->EvMovimentacao([this](const QString& aLinha) { LogLinha(aLinha); });
        servicos->SetAddServicos(OstriloAtualizacao::kServicos).SetPastaCorrente(true);
        // Set before the stop, so that a stop that fails partway still makes the handler below
        // start the services again.
        FParouServicos = true;
        // Stop returns the service names as one text, separated by semicolons, which the kill step
        // below takes apart.
        FServicosTemp = servicos->Stop();
        auto finalizar = TOstriloFinalizarExecutaveis::New(FUser);
        finalizar->SetAddExecutaveis(OstriloAtualizacao::kExecutaveis).SetPastaCorrente(true);
        FExesTemp = SysUtils::Trim(finalizar->Executar());
      }
      Aguardar();

      LogLinha(QStringLiteral("Servicos: ") + FServicosTemp);
      if (!FServicosTemp.isEmpty()) {
        // Upper case lets the case-sensitive duplicate test below treat two spellings as one
        // service: "SvcA;svca" splits into two equal names and adds one entry to FServicos.
        const QString servicosTemp = SysUtils::UpperCase(FServicosTemp);
        FListaServicosStringDynArray =
            servicosTemp.contains(u';') ? servicosTemp.split(u';') : QStringList{servicosTemp};
        for (const QString& nome : FListaServicosStringDynArray)
          if (!FServicos.contains(nome)) FServicos.append(nome);
      }
      auto funcoes = TFunctionsFuncProc::New(FUser);
      for (const QString& nome : FServicos) {
        FProcessId = TFunctionsService::New()->GetPid(nome);
        const QString linha = QStringLiteral("Kill Process ") + nome + QStringLiteral(" ID: ") + QString::number(FProcessId);
        LogLinha(linha);
        // An id below 1 means there is no process to kill, and the test also keeps a negative
        // number out of the unsigned cast.
        if (FProcessId >= 1) funcoes->KillProcessService(quint32(FProcessId));
        // The same line is logged before and after the kill, so a pair in the log shows that the
        // call came back.
        LogLinha(linha);
      }
      Aguardar();
      if (!FExesTemp.isEmpty()) {
        LogLinha(QStringLiteral("Executáveis finalizados:"));
        LogLinha(FExesTemp);
      }

      FProgressTotal1 = int(FListaArquivosZipExecutar->size());
      FProgress1 = 0;
      ProgressPacotes(FProgressTotal1, 0, QStringLiteral("Atualização"));
      for (const QString& pacote : *FListaArquivosZipExecutar) {
        FArquivoLocalZip = pacote;
        FArquivoNomeZip = QFileInfo(pacote).fileName();
        LogLinha(QStringLiteral("Local Zip: ") + pacote);
        // Takes the five characters that follow the first 19 of the file name. If those five are
        // "00123", the number is 123. A shorter name gives an empty text and therefore 0. The text
        // serves the progress message, and the choice of packages does not depend on it.
        FNumeroVersaoFTPStr = FArquivoNomeZip.mid(19, 5);
        FNumeroVersaoFTPInt = SysUtils::StrToIntDef(FNumeroVersaoFTPStr, 0);
        auto atualizar = TOstriloAtualizar::New(FUser);
        atualizar->EvMovimentacao(FEvMovimentacao).EvProgressStatus(FEvProgressStatus2);
        atualizar->SetArquivoZip(pacote).SetAtualizacaoAutomatizada(false).SetAtualizacaoFTP(false);
        // An error here skips the remaining packages and goes to the handler below. Packages
        // applied earlier in the loop are not undone.
        atualizar->Executar();
        LerVersoes();
        ProgressPacotes(FProgressTotal1, FProgress1, QStringLiteral("Atualização ") + FNumeroVersaoFTPStr);
      }
    } catch (const platform::Error&) {
      // Services stopped by this run are started again before the failure goes on.
      if (FParouServicos)
        OstriloAtualizacao::IniciarServicosAposFalha([&] { IniciarServicos(); },
                                                     [&](const QString& aTexto) { LogLinha(aTexto); });
      throw;
    }

    // Outside the try block, so an error from this start does not lead to a second attempt in the
    // handler.
    if (FParouServicos) IniciarServicos();
    LogLinha(QStringLiteral("Atualização Local Fim"));
    LogCabecalho(QString());
    return QString();
  });
}
