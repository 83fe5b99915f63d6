/*
 * Reads one local file whole into memory and stores it as an object of the bucket. Executar checks
 * the inputs, picks the content type, has CarregarArquivo fill FFileStream and then passes these
 * members to PutObject, so the loading has to come first. Missing input and file errors are
 * raised, whereas a refusal by the service comes back in the result's status.
 */
#include "transfer/Amazon.S3.UploadObject.h"

#include "foundation/Paths.h"

#include <QFile>
#include <QFileInfo>

std::shared_ptr<iAmazonS3UploadObject> TAmazonS3UploadObject::New(const QString& aUser) {
  return std::make_shared<TAmazonS3UploadObject>(aUser);
}

TAmazonS3UploadObject::TAmazonS3UploadObject(const QString& aUser)
    : TAmazonS3Conta(QStringLiteral("TAmazonS3UploadObject"), aUser) {}

iAmazonS3UploadObject& TAmazonS3UploadObject::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

iAmazonS3UploadObject& TAmazonS3UploadObject::SetArquivoLocal(const QString& aValue) {
  FArquivoLocal = SysUtils::Trim(aValue);
  return *this;
}

QString TAmazonS3UploadObject::ContentTypePorExtensao(const QString& aArquivo) {
  // Outside Windows, fileName() splits at forward slashes only. Converting the backslashes first
  // keeps the dot of a folder, as in "v1.2\notes", from being taken for the start of an extension.
  const QString name = QFileInfo(QString(aArquivo).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The dot stays in the extension, and only the last one counts: "backup.tar.Zip" gives ".ZIP". A
  // name without a dot gives an empty extension, which matches no entry below and returns an empty
  // type.
  const QString ext = dot >= 0 ? SysUtils::UpperCase(name.mid(dot)) : QString();
  if (ext == QLatin1String(".PDF")) return QStringLiteral("application/pdf");
  if (ext == QLatin1String(".TXT")) return QStringLiteral("text/plain");
  if (ext == QLatin1String(".ZIP")) return QStringLiteral("application/zip");
  if (ext == QLatin1String(".JSON")) return QStringLiteral("application/json");
  if (ext == QLatin1String(".INI")) return QStringLiteral("binary/octet-stream");
  return {};
}

void TAmazonS3UploadObject::CarregarArquivo() {
  Step(QStringLiteral("CarregarArquivo"), [&] {
    QFile file(Paths::Resolve(FArquivoLocal));
    if (!file.open(QIODevice::ReadOnly))
      RaiseError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(FArquivoLocal, file.errorString()));
    FFileStream = file.readAll();
    // readAll returns whatever it managed to read and does not signal a failure itself. Without
    // this check a partly read file would be uploaded as if it were complete.
    if (file.error() != QFileDevice::NoError)
      RaiseError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(FArquivoLocal, file.errorString()));
  });
}

TResultAmazonS3UploadObject TAmazonS3UploadObject::Executar() {
  TResultAmazonS3UploadObject result;
  Run(QStringLiteral("Executar"), [&] {
    Require(!FArquivoNome.isEmpty(), QStringLiteral("Informe o nome do arquivo"));
    Require(!FArquivoLocal.isEmpty(), QStringLiteral("Informe o local do arquivo"));
    // isFile is false for a folder as well as for a missing path. The path is resolved the same
    // way as in CarregarArquivo, so both look at the same file.
    Require(QFileInfo(Paths::Resolve(FArquivoLocal)).isFile(), QStringLiteral("Arquivo não existe"));
    RequireConta();

    FContentType = ContentTypePorExtensao(FArquivoLocal);
    CarregarArquivo();
    FMetadata = {{QStringLiteral("Obs"), QStringLiteral("Teste de Upload")}};
    // Private unless the installation asks for objects anyone may read.
    const platform::s3::Acl acl = AmazonS3::PublicRead() ? platform::s3::Acl::PublicRead : platform::s3::Acl::Private;
    const platform::s3::Response info = Cliente().PutObject(FBucket, FArquivoNome, FFileStream, FContentType, FMetadata, acl);
    result.StatusCode = info.status;
    result.StatusMessage = info.statusText;
    // UrlArquivo stays empty for any other status. The object name is appended exactly as it was
    // set, so "a/b.pdf" ends the address as "/a/b.pdf".
    if (info.status == 200)
      result.UrlArquivo = QStringLiteral("https://") + FBucket + QLatin1Char('.') + FStorageEndPoint + QLatin1Char('/') + FArquivoNome;
  });
  return result;
}
