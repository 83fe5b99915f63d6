/*
 * Executar drives the whole update in a fixed order and hands results from step to step through
 * member fields. The zip is copied and unpacked into a temporary folder, whose files are sorted
 * into three lists: executables and two sets of scripts. Scripts run first, then executables are
 * swapped in, and only then is the version number recorded, so an exception in an earlier step
 * leaves the recorded version as it was. The version read back afterwards decides which old
 * packages are deleted.
 */
#include "transfer/Ostrilo.Atualizar.h"

#include "foundation/Clock.h"
#include "foundation/Functions.FuncProc.h"
#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/FileOps.h"
#include "platform/Zip.h"
#include "transfer/Ostrilo.Atualizacao.Comum.h"
#include "transfer/Ostrilo.ExecutaveisVersoes.h"
#include "transfer/Ostrilo.ExecutarScripts.h"
#include "transfer/Ostrilo.VersaoIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

namespace {

const QString kTitulo = QStringLiteral("Atualização da(s) Halvex(es) de Serviço(s) e Aplicativo(s)");

// The flags have three states: a setter that was never called shows as "Não Informado", which is
// different from an explicit false.
QString SimNao(const std::optional<bool>& aValue) {
  if (!aValue.has_value()) return QStringLiteral("Não Informado");
  return *aValue ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// Suffix of the temporary copy an executable is written to before it takes the place of the old one.
const QString kSufixoTemp = QStringLiteral(".atualizando");

}  // namespace

std::shared_ptr<iOstriloAtualizar> TOstriloAtualizar::New(const QString& aUser) {
  return std::make_shared<TOstriloAtualizar>(aUser);
}

TOstriloAtualizar::TOstriloAtualizar(const QString& aUser) : TRoutine(QStringLiteral("TOstriloAtualizar"), aUser) {}

iOstriloAtualizar& TOstriloAtualizar::SetArquivoZip(const QString& aValue) {
  FArquivoZip = aValue;
  return *this;
}

iOstriloAtualizar& TOstriloAtualizar::SetAtualizacaoAutomatizada(bool aValue) {
  FAtualizacaoAutomatizada = aValue;
  return *this;
}

// Setting true clears the other source, but setting false leaves the other flag untouched, so both
// can be false or unset. The false written here by the bucket setter counts as explicit when
// Executar decides whether to write the FTP version.
iOstriloAtualizar& TOstriloAtualizar::SetAtualizacaoFTP(bool aValue) {
  FAtualizacaoFTP = aValue;
  if (aValue) FAtualizacaoBucketAmazonS3 = false;
  return *this;
}

iOstriloAtualizar& TOstriloAtualizar::SetAtualizacaoBucketAmazonS3(bool aValue) {
  FAtualizacaoBucketAmazonS3 = aValue;
  if (aValue) FAtualizacaoFTP = false;
  return *this;
}

// The title has 58 characters, so "Início" (6) gets 81 - 58 - 6 = 17 dashes and "Fim" (3) gets 20;
// both lines come out 83 long with the two spaces. A suffix too long for the width gets no dashes
// instead of a negative count.
QString TOstriloAtualizar::LinhaCabecalho(const QString& aSufixo) {
  const qsizetype n = 81 - kTitulo.size() - aSufixo.size();
  return kTitulo + u' ' + (n > 0 ? QString(n, u'-') : QString()) + u' ' + aSufixo;
}

void TOstriloAtualizar::LogLinha(const QString& aTexto) { OstriloAtualizacao::LogLinha(FEvMovimentacao, aTexto); }

void TOstriloAtualizar::LogCabecalho(const QString& aTexto) {
  OstriloAtualizacao::LogCabecalho(FEvMovimentacao, QStringLiteral("-"), aTexto);
}

// Nothing else in this class advances FProgressCount after the reset, so the filling loop near the
// end of Executar relies on DoProgressStatus raising it. A run makes 17 or 18 calls before that
// loop, depending on the FTP branch, and the loop supplies the rest up to 22.
void TOstriloAtualizar::Progress() { DoProgressStatus(kProgressMax, FProgressCount, QString()); }

QString TOstriloAtualizar::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    auto end = EndOfRun();
    const QString programa = Paths::ProgramDir();

    // 1. Inputs.
    FListMsg.clear();
    if (FArquivoZip.isEmpty()) FListMsg.append(QStringLiteral("Arquivo Zip"));
    // An empty path adds both messages, while a path that is missing or is a folder adds only this
    // one.
    if (FArquivoZip.isEmpty() || !QFileInfo(FArquivoZip).isFile())
      FListMsg.append(QStringLiteral("Arquivo Zip não encontrado"));
    if (!FListMsg.isEmpty()) {
      const QString msg = QStringLiteral("Informe: ") + SysUtils::CRLF + FListMsg.join(SysUtils::CRLF);
      DoMsg(tpErro, msg);
      LogLinha(msg);
      RaiseError(msg);
    }

    // 2-5.
    FProgressCount = 0;
    Progress();
    LogCabecalho(LinhaCabecalho(QStringLiteral("Início")));
    LogLinha(QStringLiteral("Atualização Automatizada: ") + SimNao(FAtualizacaoAutomatizada));
    Progress();
    LogLinha(QStringLiteral("Atualização FTP: ") + SimNao(FAtualizacaoFTP));
    LogLinha(QStringLiteral("Atualização Amazon S3 Bucket: ") + SimNao(FAtualizacaoBucketAmazonS3));
    Progress();

    // 6-7. Package number and the two version files.
    auto funcoes = TFunctionsFuncProc::New(QString());
    const QString nomeZip = QFileInfo(FArquivoZip).fileName();
    // The version comes from the zip's file name alone, not from its contents:
    // "Atualizacao_Versao_00042.zip" gives 42. Renaming a package therefore changes the version
    // that gets recorded.
    FNumeroVersaoAtualizacaoInt = funcoes->SomenteNumerosInt(nomeZip);
    FNumeroVersaoAtualizacaoStr = funcoes->FormatarNumeroVersao(QString::number(FNumeroVersaoAtualizacaoInt));
    auto versoes = TOstriloVersaoIni::New(FUser);
    FNumeroVersaoLocal = versoes->VersaoLocalLer().VersaoInt;
    FNumeroVersaoFTP = versoes->VersaoFTPLer().VersaoInt;
    LogLinha(QStringLiteral("Leu Arquivo(s) de Versão(ões)"));
    Progress();
    LogLinha(QStringLiteral("Versão Local:       ") + QString::number(FNumeroVersaoLocal));
    LogLinha(QStringLiteral("Versão FTP:         ") + QString::number(FNumeroVersaoFTP));
    LogLinha(QStringLiteral("Versão Atualização: ") + FNumeroVersaoAtualizacaoStr);

    // 8-10. Temporary folder, copy, test and extraction.
    FPastaHalvexZipTemp = Paths::FromWindows(programa, QStringLiteral("Fesklin\\HalvexZipTemp"));
    // Leftovers of an interrupted run must go before extraction, because the listing step takes
    // every .exe and .sql it finds here as part of the package. On a first run the folder does not
    // exist yet and the call does nothing.
    ApagarArquivosPasta(FPastaHalvexZipTemp);
    LogLinha(QStringLiteral("Limpou Pasta Temporária"));
    Progress();
    // An empty result means the folder could not be created; stopping here keeps the copy and
    // extraction from working with an empty path.
    FPastaHalvexZipTemp = Paths::ForceDirectories(FPastaHalvexZipTemp);
    if (FPastaHalvexZipTemp.isEmpty())
      RaiseError(QStringLiteral("Não foi possível criar a pasta Fesklin\\HalvexZipTemp"));
    FArquivoZipTemp = Paths::Combine(FPastaHalvexZipTemp, nomeZip);
    platform::CopyFile(FArquivoZip, FArquivoZipTemp);
    LogLinha(QStringLiteral("Copiou o Arquivo Zip para Pasta Temporária"));
    Progress();
    ExtrairZip();
    LogLinha(QStringLiteral("Extraiu o Arquivo Zip"));
    Progress();

    // 11-12.
    LogVersoesExecutaveis(QStringLiteral("Versão dos Executáveis Antes Substituir"));
    ListarArquivosPasta2();
    Progress();
    LogLinha(QStringLiteral("Listou Executáveis da Atualização Qtd: ") + QString::number(FListaExes.size()));
    Progress();
    LogLinha(QStringLiteral("Listou Scripts Kelvar da Atualização Qtd: ") + QString::number(FListaSqlsKelvar.size()));
    Progress();
    LogLinha(QStringLiteral("Listou Scripts Ged da Atualização Qtd:   ") + QString::number(FListaSqlsGed.size()));
    Progress();

    // 13. Scripts: a failing command is no failure of the package.
    FScriptsComFalha.clear();
    // The scripts run while the old executables are still in place. Failed files are gathered
    // across both calls and named at the end of the log, so they do not stop the replacement that
    // follows.
    ExecutarScripts(FListaSqlsKelvar);
    Progress();
    ExecutarScripts(FListaSqlsGed);
    Progress();

    // 14-16.
    SubstituirExecutaveis();
    Progress();
    LogVersoesExecutaveis(QStringLiteral("Versão dos Executáveis Após Substituir"));
    ApagarArquivosPasta(FPastaHalvexZipTemp);
    LogLinha(QStringLiteral("Limpou Pasta Temporária"));
    Progress();

    // 17-19. Version files.
    versoes->VersaoLocalGravar(FNumeroVersaoAtualizacaoInt);
    LogLinha(QStringLiteral("Atualizou Número Versão Local"));
    Progress();
    // Only an explicit false writes the FTP version. A bucket update qualifies, since its setter
    // turns the FTP flag to false, while a flag never set leaves that file alone.
    if (FAtualizacaoFTP.has_value() && !*FAtualizacaoFTP) {
      versoes->VersaoFTPGravar(FNumeroVersaoAtualizacaoInt);
      LogLinha(QStringLiteral("Atualizou Número Versão FTP"));
      Progress();
    }
    // Both numbers are read back from the files, so the log shows what was stored, and the cleanup
    // below works from the stored local version.
    FNumeroVersaoLocal = versoes->VersaoLocalLer().VersaoInt;
    FNumeroVersaoFTP = versoes->VersaoFTPLer().VersaoInt;
    LogLinha(QStringLiteral("Leu Arquivo(s) de Versão(ões)"));
    Progress();
    LogLinha(QStringLiteral("Versão Local:       ") + QString::number(FNumeroVersaoLocal));
    LogLinha(QStringLiteral("Versão FTP:         ") + QString::number(FNumeroVersaoFTP));

    // 20-21.
    while (FProgressCount < kProgressMax) Progress();
    ApagarAtualizacoesAntigas(FNumeroVersaoLocal);

    // 22-23. The package's log ends naming the script files that failed.
    if (!FScriptsComFalha.isEmpty())
      LogLinha(QStringLiteral("Scripts com falha (%1): ").arg(FScriptsComFalha.size()) +
               FScriptsComFalha.join(QStringLiteral(", ")));
    LogLinha(LinhaCabecalho(QStringLiteral("Fim")));
    LogCabecalho(QString());
    Clock::Sleep(1000);
    return QString();
  });
}

// Each non-blank line of the version list becomes its own log entry. The list is built before the
// title is logged, so a failure while reading versions leaves no title without entries.
void TOstriloAtualizar::LogVersoesExecutaveis(const QString& aTitulo) {
  const QString lista = TOstriloExecutaveisVersoes::New(FUser)->Executar();
  LogLinha(aTitulo);
  for (const QString& linha : lista.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
    const QString l = SysUtils::Trim(linha);
    if (!l.isEmpty()) LogLinha(l);
  }
}

// Deletes the files directly in the folder, hidden ones included, and leaves subfolders alone. A
// missing folder is accepted silently, but one file that cannot be removed raises an error and
// ends the run.
void TOstriloAtualizar::ApagarArquivosPasta(const QString& aPasta) {
  Step(
      QStringLiteral("ApagarArquivosPasta"),
      [&] {
        const QString pasta = Paths::Resolve(aPasta);
        if (!QFileInfo(pasta).isDir()) return;
        const QFileInfoList entradas =
            QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& e : entradas) {
          if (e.isDir() && !e.isSymLink()) continue;
          if (!QFile::remove(e.absoluteFilePath()))
            RaiseError(QStringLiteral("Não foi possível apagar o arquivo %1").arg(e.absoluteFilePath()));
        }
      },
      QStringLiteral("."), SysUtils::CR);
}

// Unpacks into the same folder that holds the zip copy. The copy does no harm to the listing,
// which picks only .exe and .sql files.
void TOstriloAtualizar::ExtrairZip() {
  Step(
      QStringLiteral("ExtrairZip"),
      [&] {
        // The whole archive is tested (every CRC, every name inside the folder) before the
        // first file is written.
        platform::zip::ExtractAll(FArquivoZipTemp, FPastaHalvexZipTemp);
        Clock::Sleep(100);
      },
      QStringLiteral("."), SysUtils::CR);
}

// Looks only at the top level of the temporary folder, with extensions compared in upper case, so
// "a.Sql" counts as a script. Entries come sorted by name, not by number: "10.sql" is listed
// before "2.sql", so script names need leading zeros to keep a numeric order.
void TOstriloAtualizar::ListarArquivosPasta2() {
  Step(
      QStringLiteral("ListarArquivosPasta2"),
      [&] {
        FListaExes.clear();
        FListaSqlsKelvar.clear();
        FListaSqlsGed.clear();
        const QFileInfoList entradas = QDir(FPastaHalvexZipTemp).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& e : entradas) {
          const QString sufixo = SysUtils::UpperCase(e.suffix());
          const QString caminho = e.absoluteFilePath();
          if (sufixo == u"EXE") {
            FListaExes.append(caminho);
          } else if (sufixo == u"SQL") {
            // There is no third outcome: a script not classified as Kelvar goes to the Ged list.
            if (TOstriloExecutarScripts::Classificar(caminho) == TOstriloExecutarScripts::TBanco::Kelvar)
              FListaSqlsKelvar.append(caminho);
            else
              FListaSqlsGed.append(caminho);
          }
        }
      },
      QStringLiteral("."), SysUtils::CR);
}

// Each line goes to the caller's callback as it arrives and is then logged with an empty callback.
// Using the member LogLinha instead would send the caller the written block as well, showing the
// line twice.
void TOstriloAtualizar::ExecutarScripts(const QStringList& aLista) {
  auto scripts = TOstriloExecutarScripts::New(QString());
  scripts->EvMovimentacao([this](const QString& aLinha) {
    if (FEvMovimentacao) FEvMovimentacao(aLinha);
    OstriloAtualizacao::LogLinha({}, aLinha);
  });
  scripts->SetAddLocalArquivosSqls(aLista);
  scripts->Executar();
  FScriptsComFalha.append(scripts->ArquivosComFalha());
}

void TOstriloAtualizar::SubstituirExecutaveis() {
  Step(
      QStringLiteral("SubstituirExecutaveis"),
      [&] {
        LogLinha(QStringLiteral("Substituindo Executáveis - Início"));
        const QString programa = Paths::ProgramDir();
        for (const QString& origem : FListaExes) {
          const QString nome = QFileInfo(origem).fileName();
          const QString destino = Paths::Resolve(Paths::Combine(programa, nome));
          if (!QFileInfo(origem).isFile()) {
            LogLinha(QStringLiteral("Arquivo de Origem não encontrado: ") + origem);
            RaiseError(QStringLiteral("Executável não substituído: ") + nome);
          }
          // The old executable stays in place until the new one is complete beside it; the
          // rename then replaces it in one step.
          const QString temp = destino + kSufixoTemp;
          // Removes a partial copy left by an interrupted run.
          QFile::remove(temp);
          platform::CopyFile(origem, temp);
          const QFileInfo antigo(destino);
          const bool existia = antigo.exists();
          // The rename carries over the new file's permissions, so the old ones, including any
          // execute bits, are applied to the temporary copy first. An executable that was not
          // there before keeps what the copy gave it.
          if (existia && antigo.isFile()) QFile::setPermissions(temp, antigo.permissions());
          std::error_code erro;
          // The temporary name is in the destination's own folder, which keeps the rename within
          // one file system. The error_code form does not throw on failure, so the temporary copy
          // can be removed before the error is raised.
          std::filesystem::rename(temp.toStdString(), destino.toStdString(), erro);
          if (erro) {
            QFile::remove(temp);
            RaiseError(QStringLiteral("Não foi possível substituir o executável %1: %2")
                           .arg(destino, QString::fromLocal8Bit(erro.message())));
          }
          // The flag had to be read before the rename, since afterwards the destination exists
          // either way. Nothing is deleted separately; the "Deletou" line records that an old file
          // was overwritten.
          if (existia) {
            LogLinha(QStringLiteral("Deletou Executável: ") + destino);
            Clock::Sleep(100);
          }
          LogLinha(QStringLiteral("Substituiu Executável: ") + nome);
          Clock::Sleep(100);
        }
        LogLinha(QStringLiteral("Substituindo Executáveis - Fim"));
      },
      QStringLiteral("."), SysUtils::CR);
}

// With local version 12 the loop tries 7 down to 1, so packages 8 to 12 stay; at version 5 or
// below it does not run. Every lower number is tried on each run, so a package that could not be
// removed, which is ignored here, gets another attempt at the next update.
void TOstriloAtualizar::ApagarAtualizacoesAntigas(int aNumeroVersaoLocal) {
  for (int k = aNumeroVersaoLocal - 5; k >= 1; --k) {
    FAtualizacaoAntigas = OstriloAtualizacao::LocalNoPrograma(OstriloAtualizacao::NomeArquivoZip(k));
    if (QFileInfo::exists(FAtualizacaoAntigas)) QFile::remove(FAtualizacaoAntigas);
  }
}
