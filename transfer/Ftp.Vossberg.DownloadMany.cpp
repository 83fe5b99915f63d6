/*
 * Fetches a batch of files from one server folder over a single connection. The setters trim and
 * keep the inputs; Executar splits the name text, checks its inputs before it connects, lists the
 * folder once and then walks the requested names, matching them to the listing without regard to
 * case. A name the server lacks is left out of the result and raises nothing, so callers learn
 * what arrived from the returned paths. Two progress callbacks report apart: one counts names, the
 * other is handed to the transfer of the current file.
 */
#include "transfer/Ftp.Vossberg.DownloadMany.h"

#include "foundation/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

std::shared_ptr<iFtpVossbergDownloadMany> TFtpVossbergDownloadMany::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergDownloadMany>(aUser);
}

TFtpVossbergDownloadMany::TFtpVossbergDownloadMany(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergDownloadMany"), aUser) {}

iFtpVossbergDownloadMany& TFtpVossbergDownloadMany::EvProgressStatusArquivos(TEvProgressStatus aValue) {
  FEvProgressStatusArquivos = std::move(aValue);
  return *this;
}

iFtpVossbergDownloadMany& TFtpVossbergDownloadMany::EvProgressStatusDownload(TEvProgressStatus aValue) {
  FEvProgressStatusDownload = std::move(aValue);
  return *this;
}

iFtpVossbergDownloadMany& TFtpVossbergDownloadMany::SetFtpDir(const QString& aValue) {
  FFtpDir = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergDownloadMany& TFtpVossbergDownloadMany::SetLocalDiretorio(const QString& aValue) {
  FLocalDiretorio = SysUtils::Trim(aValue);
  // Executar's check relies on an empty value staying empty, so the slash is added only to real
  // text: "/tmp/in" becomes "/tmp/in/", while a path that ends in either slash is kept.
  if (!FLocalDiretorio.isEmpty() && !FLocalDiretorio.endsWith(QLatin1Char('/')) &&
      !FLocalDiretorio.endsWith(QLatin1Char('\\')))
    FLocalDiretorio += QLatin1Char('/');
  return *this;
}

iFtpVossbergDownloadMany& TFtpVossbergDownloadMany::SetArquivosNome(const QString& aValue) {
  FArquivosNome = SysUtils::Trim(aValue);
  return *this;
}

iFtpVossbergDownloadMany& TFtpVossbergDownloadMany::SetTipoDownload(TTipoDownload aValue) {
  FTipoDownload = aValue;
  return *this;
}

QStringList TFtpVossbergDownloadMany::SplitStringNumeros(const QString& aTexto) {
  return RunGuarded(
      FClassName, QStringLiteral("SplitStringNumeros"),
      [&] {
        QString texto = aTexto;
        QChar separador = QLatin1Char(',');
        // One separator serves the whole text, and a comma wins: "a;b,c" gives "a;b" and "c". Line
        // breaks count only when neither sign occurs; CR LF is replaced as a pair ahead of the
        // lone characters.
        if (!texto.contains(separador)) {
          separador = QLatin1Char(';');
          if (!texto.contains(separador)) {
            texto.replace(SysUtils::CRLF, QStringLiteral(";"));
            texto.replace(QLatin1Char('\n'), QLatin1Char(';'));
            texto.replace(QLatin1Char('\r'), QLatin1Char(';'));
          }
        }
        QStringList nomes;
        for (const QString& parte : texto.split(separador)) {
          const QString nome = SysUtils::Trim(parte);
          if (!nome.isEmpty()) nomes << nome;
        }
        return nomes;
      },
      &FMsg);
}

QString TFtpVossbergDownloadMany::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    const QStringList nomes = SplitStringNumeros(FArquivosNome);
    // No names is no error: the run ends with an empty result before the other checks and the
    // connection.
    if (nomes.isEmpty()) return QString();
    auto end = EndOfRun({[&] { Desconectar(); }});
    ValidarServidor();
    Require(!FFtpDir.isEmpty(), QStringLiteral("Informe o Diretório FTP para Download"));
    Require(!FLocalDiretorio.isEmpty(), QStringLiteral("Informe o Local do Diretório para Download em Lote"));
    // Every local path stays inside the folder: names are plain file names.
    for (const QString& nome : nomes)
      if (!FtpVossberg::NomeArquivoSimples(nome))
        RaiseError(QStringLiteral("Nome de arquivo inválido para Download em Lote: ") + nome);

    Conectar(FtpVossberg::kTransferTimeout);
    if (!Conectado()) return QString();
    MudarDiretorio(FFtpDir);
    QMap<QString, QString> doServidor;  // upper-cased name -> the server's spelling
    for (const platform::FtpEntry& entry : FIdFTP->list(FFtpDir)) {
      const QString nome = SysUtils::Trim(entry.name);
      // The first of two entries that differ only in case is kept. The value stays untrimmed
      // because it is the name the server is asked for.
      if (entry.kind == platform::FtpEntry::File && !doServidor.contains(SysUtils::UpperCase(nome)))
        doServidor.insert(SysUtils::UpperCase(nome), entry.name);
    }

    QStringList baixados;
    if (!doServidor.isEmpty()) {
      const QString pasta = Paths::ForceDirectories(FLocalDiretorio);
      if (pasta.isEmpty()) RaiseError(QStringLiteral("Não foi possível criar a pasta ") + FLocalDiretorio);
      const auto arquivos = [&](int aPos) {
        if (FEvProgressStatusArquivos) FEvProgressStatusArquivos(int(nomes.size()), aPos, QString());
      };
      arquivos(0);
      for (int i = 0; i < nomes.size(); ++i) {
        FArquivoNomeBaixando = nomes.at(i);
        const QString local = Paths::Combine(pasta, FArquivoNomeBaixando);
        if (QFileInfo::exists(local) && !QFile::remove(local))
          RaiseError(QStringLiteral("Não foi possível excluir o arquivo ") + local);
        const auto it = doServidor.constFind(SysUtils::UpperCase(FArquivoNomeBaixando));
        if (it != doServidor.constEnd()) {
          // Asks for the server's spelling but saves under the requested one: "report.pdf" can
          // come from "REPORT.PDF".
          FtpVossberg::Baixar(*FIdFTP, FFtpDir, it.value(), FArquivoNomeBaixando, local, FTipoDownload,
                              FEvProgressStatusDownload);
          if (FEvProgressStatusDownload) FEvProgressStatusDownload(0, -1, QString());
          baixados << local;
        }
        // Missing names count too, so three names report 0, 1, 2 and 3 of 3.
        arquivos(i + 1);
      }
    }
    return baixados.join(QLatin1Char(';'));
  });
}
