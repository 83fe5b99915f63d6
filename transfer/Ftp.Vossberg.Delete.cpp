/*
 * Removes a file from a server folder by first listing the folder and comparing names, so a name
 * that is not there ends the run quietly, with no error. Host, login, folder and file name must be
 * set before Executar.
 */
#include "transfer/Ftp.Vossberg.Delete.h"

std::shared_ptr<iFtpVossbergDelete> TFtpVossbergDelete::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergDelete>(aUser);
}

TFtpVossbergDelete::TFtpVossbergDelete(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergDelete"), aUser) {}

iFtpVossbergDelete& TFtpVossbergDelete::SetFtpDir(const QString& aValue) {
  FFtpDir = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergDelete& TFtpVossbergDelete::SetNomeArquivo(const QString& aValue) {
  FNomeArquivo = SysUtils::Trim(aValue);
  return *this;
}

void TFtpVossbergDelete::Executar() {
  Run(QStringLiteral("Executar"), [&] {
    // Registered before the checks so that the connection is closed however the run ends.
    auto end = EndOfRun({[&] { Desconectar(); }});
    ValidarServidor();
    Require(!FFtpDir.isEmpty(), QStringLiteral("Informe o Diretório FTP para Deletar"));
    Require(!FNomeArquivo.isEmpty(), QStringLiteral("Informe o Nome do Arquivo para Deletar"));
    Conectar(0);
    if (!Conectado()) RaiseError(QStringLiteral("Não Conectou"));
    MudarDiretorio(FFtpDir);
    for (const platform::FtpEntry& entry : FIdFTP->list(FFtpDir)) {
      // Folders and other non-file entries are passed over even if the name matches.
      if (entry.kind != platform::FtpEntry::File) continue;
      FFileName = entry.name;
      // DELE takes the caller's spelling of the name.
      if (SysUtils::SameText(FFileName, FNomeArquivo)) FIdFTP->remove(FFtpDir, FNomeArquivo);
    }
  });
}
