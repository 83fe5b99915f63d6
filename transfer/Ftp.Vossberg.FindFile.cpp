/*
 * Looks for one file by walking the listing of a server folder. Executar checks its inputs,
 * connects, and stops at the first plain file whose name matches; only then is the modification
 * time asked for, so a search makes at most one such request. No connection and no match both come
 * back as not found.
 */
#include "transfer/Ftp.Vossberg.FindFile.h"

std::shared_ptr<iFtpVossbergFindFile> TFtpVossbergFindFile::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergFindFile>(aUser);
}

TFtpVossbergFindFile::TFtpVossbergFindFile(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergFindFile"), aUser) {}

iFtpVossbergFindFile& TFtpVossbergFindFile::SetFtpDir(const QString& aValue) {
  FFtpDir = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergFindFile& TFtpVossbergFindFile::SetArquivoNome(const QString& aValue) {
  FArquivoNome = SysUtils::Trim(aValue);
  return *this;
}

TResultTFtpVossbergFindFile TFtpVossbergFindFile::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    auto end = EndOfRun({[&] { Desconectar(); }});
    TResultTFtpVossbergFindFile result;
    result.DataHora = SysUtils::ZeroDate();
    ValidarServidor();
    Require(!FFtpDir.isEmpty(), QStringLiteral("Informe o Diretório FTP para Localizar"));
    Require(!FArquivoNome.isEmpty(), QStringLiteral("Informe o Nome do Arquivo para Localizar"));
    Conectar(0);
    if (!Conectado()) return result;
    MudarDiretorio(FFtpDir);
    for (const platform::FtpEntry& entry : FIdFTP->list(FFtpDir)) {
      if (entry.kind != platform::FtpEntry::File) continue;
      FFileName = entry.name;
      if (!SysUtils::SameText(FFileName, FArquivoNome)) continue;
      const QDateTime modified = FIdFTP->modificationTime(FFtpDir, FFileName);
      // A server that gives no valid time leaves the zero date in place while Localizou still
      // turns true, so callers must test Localizou and not the date.
      if (modified.isValid()) result.DataHora = modified.toLocalTime();
      result.Localizou = true;
      break;
    }
    return result;
  });
}
