/*
 * Fetches one file from the server to a local path and returns that path. Executar checks its
 * inputs, connects, finds the file in the folder listing, clears the local target and only then
 * lets FtpVossberg::Baixar transfer it in the chosen mode. The progress callback is optional, and
 * the connection lasts for one run only.
 */
#include "transfer/Ftp.Vossberg.Download.h"

#include "foundation/Paths.h"

#include <QFile>
#include <QFileInfo>

std::shared_ptr<iFtpVossbergDownload> TFtpVossbergDownload::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergDownload>(aUser);
}

TFtpVossbergDownload::TFtpVossbergDownload(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergDownload"), aUser) {}

iFtpVossbergDownload& TFtpVossbergDownload::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}

iFtpVossbergDownload& TFtpVossbergDownload::SetFtpDir(const QString& aValue) {
  FFtpDir = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergDownload& TFtpVossbergDownload::SetArquivoLocal(const QString& aValue) {
  FArquivoLocal = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergDownload& TFtpVossbergDownload::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergDownload& TFtpVossbergDownload::SetTipoDownload(TTipoDownload aValue) {
  FTipoDownload = aValue;
  return *this;
}

QString TFtpVossbergDownload::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    // Disconnects and reports (0, -1, "") on every exit.
    auto end = EndOfRun({[&] { Desconectar(); }});
    ValidarServidor();
    Require(!FFtpDir.isEmpty(), QStringLiteral("Informe o Diretório FTP para Download"));
    Require(!FArquivoLocal.isEmpty(), QStringLiteral("Informe o Local do Arquivo para Download"));
    Require(!FArquivoNome.isEmpty(), QStringLiteral("Informe o Nome do Arquivo para Download"));
    Conectar(0);
    // No connection gives an empty string here, whereas Delete raises; callers have to check the
    // result.
    if (!Conectado()) return QString();
    MudarDiretorio(FFtpDir);

    // 1. The file's listing line(s).
    FLista.clear();
    // The name must match exactly, letter case included, so "A.zip" is not found as "a.zip".
    for (const platform::FtpEntry& entry : FIdFTP->list(FFtpDir, false))
      if (entry.kind == platform::FtpEntry::File && entry.name == FArquivoNome) FLista << entry.raw;
    // Raised before the local side is touched, so an older copy survives when the server lacks the
    // file.
    if (FLista.isEmpty()) RaiseError(QStringLiteral("Arquivo não encontrado no FTP: ") + FArquivoNome);

    // 2. The local folder exists and no older copy is left to pass for the new one.
    const QString pasta = QFileInfo(FArquivoLocal).absolutePath();
    if (Paths::ForceDirectories(pasta).isEmpty())
      RaiseError(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    // From here on the older copy is gone, even if the transfer then fails.
    if (QFileInfo::exists(FArquivoLocal) && !QFile::remove(FArquivoLocal))
      RaiseError(QStringLiteral("Não foi possível excluir o arquivo ") + FArquivoLocal);

    // 3 to 5. The transfer.
    FtpVossberg::Baixar(*FIdFTP, FFtpDir, FArquivoNome, FArquivoNome, FArquivoLocal, FTipoDownload, FEvProgressStatus);

    // 6.
    ProgressEnd();
    return FArquivoLocal;
  });
}
