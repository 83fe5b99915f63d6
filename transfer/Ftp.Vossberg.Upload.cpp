/*
 * Stores one local file in a server folder. Executar checks the inputs before it connects, enters
 * the folder, uploads, pauses briefly and disconnects. Its body returns true or raises, and has no
 * path that gives false.
 */
#include "transfer/Ftp.Vossberg.Upload.h"

#include "foundation/Clock.h"

#include <QFileInfo>

std::shared_ptr<iFtpVossbergUpload> TFtpVossbergUpload::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergUpload>(aUser);
}

TFtpVossbergUpload::TFtpVossbergUpload(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergUpload"), aUser) {}

iFtpVossbergUpload& TFtpVossbergUpload::SetFtpDir(const QString& aValue) {
  FFtpDir = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergUpload& TFtpVossbergUpload::SetArquivoLocal(const QString& aValue) {
  FLocalArquivo = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergUpload& TFtpVossbergUpload::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

bool TFtpVossbergUpload::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    auto end = EndOfRun({[&] { Desconectar(); }});
    ValidarServidor();
    Require(!FFtpDir.isEmpty(), QStringLiteral("Informe o Diretório FTP para Upload"));
    // isFile also turns away a folder or a missing path, so neither costs a connection.
    Require(!FLocalArquivo.isEmpty() && QFileInfo(FLocalArquivo).isFile(), QStringLiteral("Informe o Arquivo para Upload"));
    // Runs after the check above, so the name is taken from a file that was found on disk.
    if (FArquivoNome.isEmpty()) FArquivoNome = FtpVossberg::NomeDoArquivo(FLocalArquivo);
    Conectar(FtpVossberg::kTransferTimeout);
    if (!Conectado()) RaiseError(QStringLiteral("Não Conectou"));
    MudarDiretorio(FFtpDir);
    FIdFTP->upload(FLocalArquivo, FFtpDir, FArquivoNome);
    Clock::Sleep(100);
    Desconectar();
    return true;
  });
}
