/*
 * Downloads a list of objects one after the other and reports each step as movement lines and on
 * two progress levels, objects and bytes. One of two setters chooses the mode and stores its
 * texts; Executar splits the names into keys, checks the account and works through the keys with a
 * single client. Each key goes through a HEAD request and, when found, a GET into a QSaveFile. A
 * refused or missing object is only reported and the loop goes on, while a file that cannot be
 * created or written raises an error and ends the whole run.
 */
#include "transfer/Amazon.S3.DownloadObjectMany.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "transfer/Amazon.S3.Controller.h"
#include "transfer/Amazon.S3.ProgressStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <climits>

namespace {

// Byte counts beyond the int range are capped, because the progress events take int.
int ToInt(qint64 aValue) { return static_cast<int>(std::clamp<qint64>(aValue, INT_MIN, INT_MAX)); }

// Marks the missing parameter inside the error texts of Executar.
QString Quoted(const QString& aText) { return QLatin1Char('"') + aText + QLatin1Char('"'); }

}  // namespace

std::shared_ptr<iAmazonS3DownloadObjectMany> TAmazonS3DownloadObjectMany::New(const QString& aUser) {
  return std::make_shared<TAmazonS3DownloadObjectMany>(aUser);
}

TAmazonS3DownloadObjectMany::TAmazonS3DownloadObjectMany(const QString& aUser)
    : TAmazonS3Conta(QStringLiteral("TAmazonS3DownloadObjectMany"), aUser) {}

iAmazonS3DownloadObjectMany& TAmazonS3DownloadObjectMany::EvInterromper(TEvInterromper aValue) {
  FEvInterromper = std::move(aValue);
  return *this;
}

iAmazonS3DownloadObjectMany& TAmazonS3DownloadObjectMany::EvMovimentacao(TEvMemo aValue) {
  FEvMovimentacao = std::move(aValue);
  return *this;
}

iAmazonS3DownloadObjectMany& TAmazonS3DownloadObjectMany::EvProgressStatus1Arquivos(TEvProgressStatus aValue) {
  FEvProgressStatus1Arquivos = std::move(aValue);
  return *this;
}

iAmazonS3DownloadObjectMany& TAmazonS3DownloadObjectMany::EvProgressStatus2Arquivo(TEvProgressStatus aValue) {
  FEvProgressStatus2Arquivo = std::move(aValue);
  return *this;
}

iAmazonS3DownloadObjectMany& TAmazonS3DownloadObjectMany::SetNomeArquivoAndLocal(const QString& aNomeArquivo,
                                                                                const QString& aLocalNomeArquivo) {
  FNomeArquivo = SysUtils::Trim(aNomeArquivo);
  FLocalNomeArquivo = SysUtils::Trim(aLocalNomeArquivo);
  // The mode belongs to the setter called last; texts stored by the other setter stay but are not
  // read.
  FTipoDownloadMultiplos = 1;
  return *this;
}

iAmazonS3DownloadObjectMany& TAmazonS3DownloadObjectMany::SetListaNomesArquivosAndLocal(
    const QString& aListaNomesArquivos, const QString& aLocal) {
  FListaNomesArquivos = SysUtils::Trim(aListaNomesArquivos);
  FLocal = SysUtils::Trim(aLocal);
  // Either kind of separator at the end is accepted; otherwise one is added, so "C:\dados" becomes
  // "C:\dados\". An empty folder stays empty so that the check in Executar can still catch it.
  if (!FLocal.isEmpty() && !FLocal.endsWith(QLatin1Char('\\')) && !FLocal.endsWith(QLatin1Char('/')))
    FLocal += QLatin1Char('\\');
  FTipoDownloadMultiplos = 2;
  return *this;
}

TResultAmazonS3DownloadObject TAmazonS3DownloadObjectMany::Executar() {
  TResultAmazonS3DownloadObject result;
  Run(QStringLiteral("Executar"), [&] {
    // Closes both progress levels on every way out, the inner one first, also when a check fails
    // before the first object.
    auto end = qScopeGuard([&] {
      if (FEvProgressStatus2Arquivo) FEvProgressStatus2Arquivo(0, -1, QString());
      if (FEvProgressStatus1Arquivos) FEvProgressStatus1Arquivos(0, -1, QString());
    });

    QStringList keys;
    // The caller's class name goes along so that an error raised while splitting tells where the
    // call came from.
    auto split = [&](const QString& aText) {
      keys = TAmazonS3Controller::New(QString())->Funcoes()->SetClassNameCall(FClassName).SplitStringNumeros(aText);
    };
    // When neither setter was called the mode is 0, no branch runs and the empty key list fails
    // the check that follows.
    if (FTipoDownloadMultiplos == 1) {
      Require(!FNomeArquivo.isEmpty(),
              QStringLiteral("Informe o parâmetro SetNomeArquivoAndLocal(") + Quoted(QStringLiteral("aNomeArquivo")) +
                  QStringLiteral(", aLocalNomeArquivo: string)"));
      Require(!FLocalNomeArquivo.isEmpty(), QStringLiteral("Informe o parâmetro SetNomeArquivoAndLocal(aNomeArquivo, ") +
                                                Quoted(QStringLiteral("aLocalNomeArquivo")) + QStringLiteral(": string)"));
      split(FNomeArquivo);
    } else if (FTipoDownloadMultiplos == 2) {
      Require(!FListaNomesArquivos.isEmpty(), QStringLiteral("Informe o parâmetro SetListaNomesArquivosAndLocal(") +
                                                  Quoted(QStringLiteral("aListaNomesArquivos")) +
                                                  QStringLiteral(", aLocal: string)"));
      Require(!FLocal.isEmpty(), QStringLiteral("Informe o parâmetro SetListaNomesArquivosAndLocal(aListaNomesArquivos, ") +
                                     Quoted(QStringLiteral("aLocal")) + QStringLiteral(": string)"));
      split(FListaNomesArquivos);
    }
    Require(!keys.isEmpty(), QStringLiteral("Informe o parâmetros ") + Quoted(QStringLiteral("SetNomeArquivoAndLocal")) +
                                 QLatin1Char(' ') + Quoted(QStringLiteral("SetListaNomesArquivosAndLocal")) +
                                 QStringLiteral(", Qtd. de arquivos = 0"));
    // Checked here instead of through RequireConta so that the messages name the setter to call.
    const QString informe = QStringLiteral("Informe o parâmetro ");
    Require(!FAccountKey.isEmpty(), informe + Quoted(QStringLiteral("SetAccountKey")));
    Require(!FAccountName.isEmpty(), informe + Quoted(QStringLiteral("SetAccountName")));
    Require(!FStorageEndPoint.isEmpty(), informe + Quoted(QStringLiteral("SetStorageEndPoint")));
    Require(!FBucket.isEmpty(), informe + Quoted(QStringLiteral("SetBucket")));

    const platform::s3::Client client = Cliente();
    const int total = static_cast<int>(keys.size());
    FProgressTotal1Arquivos = total;
    FProgress1Arquivos = 0;
    if (FEvProgressStatus1Arquivos) FEvProgressStatus1Arquivos(total, 0, QStringLiteral("Arquivos"));

    for (int i = 0; i < total; ++i) {
      const QString& key = keys[i];
      // Mode 1: every key goes to the one file given. Mode 2: the key below the folder, never outside it.
      const QString local = FTipoDownloadMultiplos == 1
                                ? Paths::Resolve(Paths::Combine(FLocalNomeArquivo))
                                : platform::s3::LocalPathForKey(Paths::Resolve(Paths::Combine(FLocal)), key);
      DoMovimentacao(QString(80, QLatin1Char('-')));
      // In mode 2 an empty path marks a key that would land outside the folder; it is reported and
      // skipped before the disk is touched.
      if (local.isEmpty()) {
        DoMovimentacao(key + QStringLiteral(" Ignorado: fora da pasta de destino"));
      } else {
        // A key can hold slashes, so the folder of its file may not exist yet.
        Paths::ForceDirectories(QFileInfo(local).absolutePath());
        // The old copy goes before the object is looked up, so a missing object leaves no outdated
        // file behind.
        if (QFileInfo::exists(local)) QFile::remove(local);

        // An empty entry, such as the middle one of "a.zip,,b.zip", sends no HEAD request and gets
        // default properties instead.
        const platform::s3::ObjectProperties properties =
            key.isEmpty() ? platform::s3::ObjectProperties{} : client.HeadObject(FBucket, key);
        if (properties.status != 200) {
          DoMovimentacao(key + QStringLiteral(" Não localizado"));
        } else {
          DoMovimentacao(key + QStringLiteral(" Baixando ") + QString::number(i + 1) + QLatin1Char('/') +
                         QString::number(total));
          // A negative length is reported as a total of 0.
          FContentLength = std::max<qint64>(0, properties.contentLength);
          FProgressTotal2Arquivo = FContentLength;
          // The byte counter starts again for each object, unlike the object counter of the outer
          // level.
          FProgress2Arquivo = 0;

          QSaveFile file(local);
          // If no temporary file can be made, open fails instead of writing directly to the final
          // name.
          file.setDirectWriteFallback(false);
          if (!file.open(QIODevice::WriteOnly))
            RaiseError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(local, file.errorString()));
          platform::s3::Response info;
          // Declared after info and run at the end of the branch, so it reports the final status
          // even if the GET or the commit raises an error. Without an answer it shows the values
          // info was created with.
          auto status = qScopeGuard([&] {
            DoMovimentacao(QStringLiteral("StatusCode: ") + QString::number(info.status));
            DoMovimentacao(QStringLiteral("StatusMessage: ") + info.statusText);
            DoMovimentacao(QStringLiteral("Local Arquivo: ") + local);
          });
          if (FEvProgressStatus2Arquivo) {
            TAmazonS3ProgressStream stream(&file);
            stream.OnProgress = [&](qint64 aCount) {
              // Only positive increments move the progress.
              if (aCount <= 0) return;
              FProgress2Arquivo += aCount;
              FEvProgressStatus2Arquivo(ToInt(FProgressTotal2Arquivo), ToInt(FProgress2Arquivo),
                                        QStringLiteral("Baixando"));
            };
            FEvProgressStatus2Arquivo(ToInt(FProgressTotal2Arquivo), 0, QStringLiteral("Baixando"));
            info = client.GetObject(FBucket, key, stream);
          } else {
            info = client.GetObject(FBucket, key, file);
          }
          // Only a complete object takes the local name.
          if (info.status == 200) {
            if (!file.commit())
              RaiseError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(local, file.errorString()));
          } else {
            file.cancelWriting();
          }
        }
      }
      // Skipped and missing objects count as well, so the outer progress reaches the total when
      // the loop is not interrupted.
      FProgress1Arquivos = i + 1;
      if (FEvProgressStatus1Arquivos) FEvProgressStatus1Arquivos(total, i + 1, QStringLiteral("Arquivos"));
      // Asked only between objects: a running transfer is finished first, and files already
      // committed stay.
      if (DoInterromper()) {
        DoMovimentacao(QStringLiteral("Processo Interrompido"));
        break;
      }
    }
    // The pause also follows an interruption and comes before the guard sends the closing progress
    // events.
    Clock::Sleep(300);
  });
  return result;
}
