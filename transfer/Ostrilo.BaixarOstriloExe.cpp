/*
 * Downloads a zip archive from the FTP server, the bucket or both, and replaces files in the
 * program folder with its contents. Executar first deletes the old archive, then lets the enabled
 * sources write to the same path, with the bucket last so that its copy wins. If an archive is
 * there afterwards, Instalar unpacks it to a separate folder and Substituir moves the files into
 * place. Download errors pass through FalhaDownload, which decides whether the run goes on.
 */
#include "transfer/Ostrilo.BaixarOstriloExe.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/FileOps.h"
#include "platform/Processes.h"
#include "platform/Zip.h"
#include "transfer/Amazon.S3.Conta.h"
#include "transfer/Amazon.S3.Controller.h"
#include "transfer/Ftp.Vossberg.Controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

const QString kOstriloZip = QStringLiteral("Ostrilo.zip");
const QString kOstriloExe = QStringLiteral("Ostrilo.exe");
const QString kSufixoTemp = QStringLiteral(".atualizando");

// aNovo takes the place of aDestino in one step; the old file stays until then.
void Substituir(const QString& aNovo, const QString& aDestino) {
  // The temporary file lies in the target's own folder, because a rename can replace the target in
  // one step just within the same file system.
  const QString temp = aDestino + kSufixoTemp;
  // Clears a copy that an interrupted run may have left behind.
  QFile::remove(temp);
  platform::CopyFile(aNovo, temp);
  const QFileInfo antigo(aDestino);
  // The new file takes over the permissions of the one it replaces, such as the right to execute.
  // A file with no predecessor keeps what the copy gave it.
  if (antigo.isFile()) QFile::setPermissions(temp, antigo.permissions());
  std::error_code erro;
  // This form of rename reports failure through erro instead of throwing, so the temporary file
  // can be removed before the error is raised.
  std::filesystem::rename(temp.toStdString(), aDestino.toStdString(), erro);
  if (erro) {
    QFile::remove(temp);
    RaiseError(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                   .arg(aDestino, QString::fromLocal8Bit(erro.message())));
  }
}

}  // namespace

std::shared_ptr<iOstriloBaixarOstriloExe> TOstriloBaixarOstriloExe::New(const QString& aUser) {
  return std::make_shared<TOstriloBaixarOstriloExe>(aUser);
}

TOstriloBaixarOstriloExe::TOstriloBaixarOstriloExe(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloBaixarOstriloExe"), aUser) {}

iOstriloBaixarOstriloExe& TOstriloBaixarOstriloExe::SetDownloadFTP(bool aValue) {
  FDownloadFTP = aValue;
  return *this;
}

iOstriloBaixarOstriloExe& TOstriloBaixarOstriloExe::SetDownloadBucketAmazonS3(bool aValue) {
  FDownloadBucketAmazonS3 = aValue;
  return *this;
}

// In other programs it returns normally, so Executar goes on to the next source. Where it does
// raise, it does so from inside Executar's catch block and ends the run: a failed FTP download
// then means that the bucket is not tried. A second failure overwrites the message of the first.
void TOstriloBaixarOstriloExe::FalhaDownload(const QString& aOrigem, const QString& aTexto) {
  FMsg = ErrorText(FClassName, QStringLiteral("Executar.") + aOrigem, aTexto, QStringLiteral(": "));
  const QString programa = QFileInfo(Paths::ExecutablePath()).fileName();
  if (platform::SameImageName(programa, QStringLiteral("SERVICESKELLAN.EXE"))) RaiseError(FMsg);
}

QString TOstriloBaixarOstriloExe::Executar() {
  return Run(
      QStringLiteral("Executar"),
      [&] {
        const QString programa = Paths::ProgramDir();
        FLocalOstriloExe = Paths::Resolve(Paths::Combine(programa, kOstriloExe));
        FLocalOstriloZip = Paths::Resolve(Paths::Combine(programa, kOstriloZip));
        // The old archive goes; the working executable stays until a new one is safe.
        if (QFileInfo::exists(FLocalOstriloZip)) QFile::remove(FLocalOstriloZip);

        if (FDownloadFTP) {
          try {
            auto download = TFtpVossbergController::New(QString())->Download();
            download->EvProgressStatus([this](int aMax, int aPos, const QString& aStatus) {
              if (FEvProgressStatus) FEvProgressStatus(aMax, aPos, aStatus);
            });
            download->SetTipoHost(tphHalvexesVossberg)
                .SetTipoDownload(tpdwnDestinoFile)
                .SetFtpDir(FtpVossberg::DirAtualizacao())
                .SetArquivoNome(kOstriloZip)
                .SetArquivoLocal(FLocalOstriloZip);
            download->Executar();
            Clock::Sleep(100);
          } catch (const platform::Error& e) {
            FalhaDownload(QStringLiteral("Download Ftp Vossberg"), e.message());
          }
        }

        if (FDownloadBucketAmazonS3) {
          try {
            // Fetched beside the archive, so a missing object never removes the FTP copy.
            const QString temp = FLocalOstriloZip + QStringLiteral(".s3");
            auto download = TAmazonS3Controller::New(FUser)->DownloadObjectMany();
            download->SetParamsAccountHalvex().SetBucket(AmazonS3::BucketHalvex());
            download->SetNomeArquivoAndLocal(kOstriloZip, temp);
            download->Executar();
            // If the object was not delivered there is no temporary file, and an archive fetched
            // by FTP stays in use.
            if (QFileInfo(temp).isFile()) {
              std::error_code erro;
              std::filesystem::rename(temp.toStdString(), FLocalOstriloZip.toStdString(), erro);
              if (erro) {
                QFile::remove(temp);
                RaiseError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                               .arg(FLocalOstriloZip, QString::fromLocal8Bit(erro.message())));
              }
            }
          } catch (const platform::Error& e) {
            FalhaDownload(QStringLiteral("Download Amazon S3"), e.message());
          }
        }

        // Errors from Instalar are not softened as download errors are. They leave the run, and
        // the archive stays on disk until the next run deletes it.
        if (QFileInfo(FLocalOstriloZip).isFile()) {
          Instalar();
          Clock::Sleep(100);
          // The archive is deleted just when the executable is really in place.
          if (QFileInfo(FLocalOstriloExe).isFile()) {
            QFile::remove(FLocalOstriloZip);
            Clock::Sleep(100);
          }
        }
        return FLocalOstriloExe;
      },
      QStringLiteral(": "));
}

void TOstriloBaixarOstriloExe::Instalar() {
  // Tested and unpacked away from the program folder first; then each file takes its place.
  const QString pasta = Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("Fesklin\\OstriloZipTemp"));
  // Starts from an empty folder, so files from an interrupted run do not mix with the new ones.
  platform::RemoveFolder(pasta);
  // Unpacking finishes before the first replacement, so an error here leaves the installed files
  // as they were.
  const QStringList arquivos = platform::zip::ExtractAll(FLocalOstriloZip, pasta);
  const QString raiz = QFileInfo(pasta).absoluteFilePath();
  for (const QString& arquivo : arquivos) {
    // The path relative to the unpack folder keeps the archive's subfolders: "sub/a.dll" there
    // becomes "sub/a.dll" under the program folder.
    const QString relativo = QDir(raiz).relativeFilePath(arquivo);
    const QString destino = Paths::Resolve(Paths::Combine(Paths::ProgramDir(), relativo));
    Paths::ForceDirectories(QFileInfo(destino).absolutePath());
    Substituir(arquivo, destino);
  }
  platform::RemoveFolder(pasta);
}
