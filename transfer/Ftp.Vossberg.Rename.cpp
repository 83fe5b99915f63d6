/*
 * Renames a file within one server folder in two stages. Executar first runs a separate find
 * operation with this object's host and login, and returns false when that does not find the old
 * name, without having opened its own connection. Otherwise it connects, renames, disconnects and
 * returns true; a connection that fails at this second stage raises an error instead of giving
 * false.
 */
#include "transfer/Ftp.Vossberg.Rename.h"

#include "foundation/Clock.h"
#include "transfer/Ftp.Vossberg.Controller.h"

std::shared_ptr<iFtpVossbergRename> TFtpVossbergRename::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergRename>(aUser);
}

TFtpVossbergRename::TFtpVossbergRename(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergRename"), aUser) {}

iFtpVossbergRename& TFtpVossbergRename::SetFtpDir(const QString& aValue) {
  FFtpDir = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergRename& TFtpVossbergRename::SetNomeArquivoAntigo(const QString& aValue) {
  FNomeArquivoAntigo = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergRename& TFtpVossbergRename::SetNomeArquivoNovo(const QString& aValue) {
  FNomeArquivoNovo = SysUtils::Trim(aValue);
  return *this;
}

bool TFtpVossbergRename::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    auto end = EndOfRun({[&] { Desconectar(); }});
    ValidarServidor();
    Require(!FFtpDir.isEmpty(), QStringLiteral("Informe o Diretório FTP para Rename"));
    Require(!FNomeArquivoAntigo.isEmpty(), QStringLiteral("Informe o Nome do Arquivo Antigo "));
    Require(!FNomeArquivoNovo.isEmpty(), QStringLiteral("Informe o Nome do Arquivo Novo "));
    // The chained setters return references, so the temporary shared pointers must last until
    // Executar returns; they do, because this is one expression. Splitting it would need a
    // variable that holds the operation.
    const TResultTFtpVossbergFindFile found = TFtpVossbergController::New(FUser)
                                                  ->FindFile()
                                                  ->SetHost(FHost)
                                                  .SetUsername(FUsername)
                                                  .SetPassword(FPassword)
                                                  .SetFtpDir(FFtpDir)
                                                  .SetArquivoNome(FNomeArquivoAntigo)
                                                  .Executar();
    if (!found.Localizou) return false;
    Conectar(FtpVossberg::kTransferTimeout);
    if (!Conectado()) RaiseError(QStringLiteral("Não Conectou"));
    MudarDiretorio(FFtpDir);
    FIdFTP->rename(FFtpDir, FNomeArquivoAntigo, FNomeArquivoNovo);
    Clock::Sleep(100);
    // Disconnects ahead of the return although Desconectar is also handed to EndOfRun, so that
    // method must bear a second call.
    Desconectar();
    return true;
  });
}
