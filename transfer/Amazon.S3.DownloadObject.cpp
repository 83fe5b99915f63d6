/*
 * Fetches one object into a local file, with optional progress events. Executar checks the inputs,
 * removes the old local file, asks for the object's properties through a second operation and then
 * streams the object into a QSaveFile. The properties only supply the total for the progress; the
 * status of the GET decides whether the file is committed or dropped. The progress fields are set
 * again on each run that has a progress event.
 */
#include "transfer/Amazon.S3.DownloadObject.h"

#include "foundation/Paths.h"
#include "transfer/Amazon.S3.Controller.h"
#include "transfer/Amazon.S3.ProgressStream.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <climits>

namespace {

// The progress event takes int, so larger byte counts are capped: 3221225472 bytes (3 GiB) become
// 2147483647 instead of wrapping to a negative number.
int ToInt(qint64 aValue) { return static_cast<int>(std::clamp<qint64>(aValue, INT_MIN, INT_MAX)); }

// "Content-Length" of a properties text ("name=value" lines); 0 when absent or no number.
qint64 ContentLength(const QString& aProperties) {
  // The lines come from AmazonS3::HeadersTexto. For "Content-Length=1024" the sign is at 14 and
  // the text from 15 on, "1024", is the number.
  for (const QString& line : aProperties.split(SysUtils::CRLF)) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && line.left(eq).compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0)
      return std::max<qint64>(0, SysUtils::StrToInt64Def(line.mid(eq + 1), 0));
  }
  return 0;
}

}  // namespace

std::shared_ptr<iAmazonS3DownloadObject> TAmazonS3DownloadObject::New(const QString& aUser) {
  return std::make_shared<TAmazonS3DownloadObject>(aUser);
}

TAmazonS3DownloadObject::TAmazonS3DownloadObject(const QString& aUser)
    : TAmazonS3Conta(QStringLiteral("TAmazonS3DownloadObject"), aUser) {}

iAmazonS3DownloadObject& TAmazonS3DownloadObject::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}

iAmazonS3DownloadObject& TAmazonS3DownloadObject::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

iAmazonS3DownloadObject& TAmazonS3DownloadObject::SetArquivoLocal(const QString& aValue) {
  FArquivoLocal = SysUtils::Trim(aValue);
  return *this;
}

TResultAmazonS3DownloadObject TAmazonS3DownloadObject::Executar() {
  TResultAmazonS3DownloadObject result;
  Run(QStringLiteral("Executar"), [&] {
    // Runs on every way out of the block, failed checks included, so a listener always gets the
    // closing event with maximum 0 and position -1.
    auto end = qScopeGuard([&] {
      if (FEvProgressStatus) FEvProgressStatus(0, -1, QString());
    });
    Require(!FArquivoNome.isEmpty(), QStringLiteral("Informe o nome do arquivo"));
    Require(!FArquivoLocal.isEmpty(), QStringLiteral("Informe o local do arquivo"));
    RequireConta();

    // The object arrives under a temporary name and replaces the local file only when complete;
    // a failed or refused download leaves no file of that name.
    const QString local = Paths::Resolve(FArquivoLocal);
    if (QFileInfo::exists(local)) QFile::remove(local);

    // The chained setters return references into a temporary operation, which lives until the end
    // of this full statement; only the result record is kept.
    const TResultAmazonS3GetObjectProperties properties = TAmazonS3Controller::New(QString())
                                                              ->GetObjectProperties()
                                                              ->SetAccountKey(FAccountKey)
                                                              .SetAccountName(FAccountName)
                                                              .SetStorageEndPoint(FStorageEndPoint)
                                                              .SetBucket(FBucket)
                                                              .SetArquivoNome(FArquivoNome)
                                                              .Executar();
    // A missing object does not stop here: Properties is then empty, the total becomes 0 and the
    // GET below supplies the status for the caller.
    FLocalizou = properties.Localizou;
    FProperties = properties.Properties;

    QSaveFile file(local);
    // Without the fallback, open fails when no temporary file can be made, rather than writing
    // straight into the target.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
      RaiseError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(local, file.errorString()));

    const platform::s3::Client client = Cliente();
    platform::s3::Response info;
    if (FEvProgressStatus) {
      FContentLength = ContentLength(FProperties);
      FProgressTotal = FContentLength;
      FProgress = 0;
      TAmazonS3ProgressStream stream(&file);
      stream.OnProgress = [&](qint64 aCount) {
        if (aCount <= 0) return;
        // Counts are increments: with a total of 1000, counts of 400 and 600 report 400 and then
        // 1000.
        FProgress += aCount;
        FEvProgressStatus(ToInt(FProgressTotal), ToInt(FProgress), QStringLiteral("Download"));
      };
      FEvProgressStatus(ToInt(FProgressTotal), 0, QStringLiteral("Download"));
      info = client.GetObject(FBucket, FArquivoNome, stream);
    } else {
      info = client.GetObject(FBucket, FArquivoNome, file);
    }
    result.StatusCode = info.status;
    result.StatusMessage = info.statusText;
    // Only a full answer counts; any other status, even another 2xx, drops the temporary file.
    if (info.status == 200) {
      if (!file.commit())
        RaiseError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(local, file.errorString()));
      // The path as the caller gave it, not the resolved one; it stays empty for other statuses.
      result.ArquivoLocal = FArquivoLocal;
    } else {
      file.cancelWriting();
    }
  });
  return result;
}
