/*
 * Lists the plain files of a server folder, leaving out its other entries. The three public forms
 * set FTipoObjeto first and then share ExecutarBusca, which connects, reads the listing and joins
 * the names; that mode decides whether names also go into a caller's list during the walk. Both
 * list forms empty the caller's list before the search, so a failed run leaves no names from an
 * earlier one.
 */
#include "transfer/Ftp.Vossberg.ListFiles.h"

std::shared_ptr<iFtpVossbergListFiles> TFtpVossbergListFiles::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergListFiles>(aUser);
}

TFtpVossbergListFiles::TFtpVossbergListFiles(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergListFiles"), aUser) {}

iFtpVossbergListFiles& TFtpVossbergListFiles::SetFtpDir(const QString& aValue) {
  FFtpDir = SysUtils::Trim(aValue);
  return *this;
}

void TFtpVossbergListFiles::AdicionarArquivo(QStringList& aLista, const QString& aNome) {
  Run(QStringLiteral("AdicionarArquivo"), [&] { aLista << aNome; });
}

QString TFtpVossbergListFiles::ExecutarBusca(QStringList* aLista) {
  try {
    return Run(QStringLiteral("ExecutarBusca"), [&] {
      auto end = EndOfRun({[&] { Desconectar(); }});
      FListaTemp.clear();
      ValidarServidor();
      Require(!FFtpDir.isEmpty(), QStringLiteral("Informe o Diretório FTP para Localizar"));
      Conectar(FtpVossberg::kTransferTimeout);
      if (!Conectado()) return QString();
      MudarDiretorio(FFtpDir);
      QStringList nomes;
      for (const platform::FtpEntry& entry : FIdFTP->list(FFtpDir)) {
        if (entry.kind != platform::FtpEntry::File) continue;
        FFileName = entry.name;
        nomes << FFileName;
        if (FTipoObjeto == 1 && aLista) AdicionarArquivo(*aLista, FFileName);
      }
      FListaTemp = nomes.join(SysUtils::CRLF);
      return FListaTemp;
    });
  } catch (...) {
    // FListaTemp outlives the run, so a failure clears it before the error goes on to the caller.
    FListaTemp.clear();
    throw;
  }
}

QString TFtpVossbergListFiles::Executar1() {
  return Run(QStringLiteral("Executar1"), [&] {
    FTipoObjeto = 0;
    return ExecutarBusca(nullptr);
  });
}

QString TFtpVossbergListFiles::Executar2(std::shared_ptr<QStringList>& aLista) {
  return Run(QStringLiteral("Executar2"), [&] {
    if (aLista)
      aLista->clear();
    else
      aLista = std::make_shared<QStringList>();
    FTipoObjeto = 1;
    return ExecutarBusca(aLista.get());
  });
}

QString TFtpVossbergListFiles::Executar3(QStringList& aLista) {
  return Run(QStringLiteral("Executar3"), [&] {
    aLista.clear();
    FTipoObjeto = 2;
    const QString texto = ExecutarBusca(nullptr);
    QString linhas = SysUtils::Trim(texto);
    // Splitting an empty text would give one empty name, so an empty folder skips it and leaves
    // aLista empty. The returned text is the untrimmed one.
    if (!linhas.isEmpty()) {
      linhas.replace(SysUtils::CRLF, QStringLiteral(";"));
      aLista = linhas.split(QLatin1Char(';'));
    }
    return texto;
  });
}
