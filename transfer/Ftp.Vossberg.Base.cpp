/*
 * Supplies the free functions the FTP operations build on: server settings, the TLS check, the
 * transfer with its progress reports, and two file-name helpers. Configuracao only assembles a
 * settings record; connecting is left to the caller, and Baixar expects a client already
 * connected. Wrong configuration and failed local writes raise an error rather than return a code,
 * and Baixar sends its reports through the callback only if one was given.
 */
#include "transfer/Ftp.Vossberg.Base.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QSaveFile>
#include <limits>

namespace FtpVossberg {

namespace {

QString setting(const char* aKey) { return SysUtils::Trim(Settings::Get(QString::fromLatin1(aKey))); }

// Progress positions are 32-bit.
int ToInt(qint64 aValue) {
  // Sizes over 2147483647 are held there and negative ones count as 0, as a plain cast would give
  // a meaningless number.
  if (aValue > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return aValue < 0 ? 0 : int(aValue);
}

}  // namespace

TServidor ServidorPadrao() { return {setting(kHost), setting(kUser), setting(kPassword)}; }

QString OpenSslLibPath() {
  return Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("DLLs\\OpenSSL\\OpenSSL1.0.1.5e\\Win32"));
}

void CarregarTls(const QString& aLibPath) {
  if (!platform::FtpClient::tlsAvailable())
    RaiseError(QStringLiteral("Falha ao carregar as DLLs \"libeay32.dll\" e \"ssleay32.dll\", no caminho: ") + aLibPath);
}

platform::FtpSettings Configuracao(const QString& aHost, const QString& aUsername, const QString& aPassword,
                                   int aTransferTimeoutMs) {
  platform::FtpSettings s;
  s.host = aHost;
  s.user = aUsername;
  s.password = aPassword;
  const QString port = setting(kPort);
  if (!port.isEmpty()) {
    // -1 is a value the range check refuses, so "abc" fails just like 0 or 70000; an empty setting
    // keeps the record's own default port.
    s.port = SysUtils::StrToIntDef(port, -1);
    if (s.port < 1 || s.port > 65535)
      RaiseError(QStringLiteral("Porta do FTP inválida na configuração %1: %2").arg(QString::fromLatin1(kPort), port));
  }
  const QString tls = setting(kTls);
  // Only "none" or "plain" turns TLS off; an empty or misspelt setting falls to explicit TLS.
  s.tls = SysUtils::SameText(tls, QStringLiteral("none")) || SysUtils::SameText(tls, QStringLiteral("plain"))
              ? platform::FtpTlsMode::None
              : platform::FtpTlsMode::Explicit;
  s.caFile = setting(kCaFile);
  s.connectTimeoutMs = kReadTimeout;
  s.responseTimeoutMs = kReadTimeout;
  s.stallTimeoutMs = aTransferTimeoutMs > 0 ? aTransferTimeoutMs : kReadTimeout;
  return s;
}

void Baixar(platform::FtpClient& aFtp, const QString& aDir, const QString& aNomeRemoto, const QString& aNome,
            const QString& aLocal, TTipoDownload aTipo, const TEvProgressStatus& aEvProgress) {
  const auto report = [&](int aMax, int aPos, const QString& aStatus) {
    if (aEvProgress) aEvProgress(aMax, aPos, aStatus);
  };
  // The transfer itself has no time-out of its own; a stall still ends after kReadTimeout.
  aFtp.setStallTimeoutMs(kReadTimeout);
  const qint64 bytesToTransfer = aFtp.size(aDir, aNomeRemoto);
  // Memory mode adds two steps of 100 for the save: for 1000 bytes the maximum is 1200, and after
  // a transfer reported up to 1000 the position goes to 1100 and 1200.
  const int progressAdicional = aTipo == tpdwnDestinoStream ? 200 : 0;
  const int progressMax = ToInt(bytesToTransfer) + progressAdicional;
  int progress = 0;
  report(progressMax, progress, QStringLiteral("Download Iniciando ") + aNome);
  const platform::FtpProgress onProgress = [&](qint64 aDone, qint64) {
    if (progressMax == 0) return;
    progress = ToInt(aDone);
    report(progressMax, progress, QStringLiteral("Baixando o arquivo ") + aNome);
  };

  if (aTipo == tpdwnDestinoStream) {
    const QByteArray data = aFtp.downloadToMemory(aDir, aNomeRemoto, onProgress);
    report(progressMax, progress, QStringLiteral("Download Completo"));
    Clock::Sleep(10);
    progress += 100;
    report(progressMax, progress, QStringLiteral("Salvando o arquivo ") + aNome);
    QSaveFile file(aLocal);  // a temporary file renamed when complete
    // Without this Qt could write straight into aLocal where no temporary file can be made, and a
    // broken write would leave a partial file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
      RaiseError(QStringLiteral("Não foi possível gravar o arquivo ") + aLocal + QStringLiteral(": ") + file.errorString());
    Clock::Sleep(10);
    progress += 100;
    report(progressMax, progress, QStringLiteral("Salvo ") + aNome);
  } else {
    aFtp.download(aDir, aNomeRemoto, aLocal, onProgress);
    report(progressMax, progress, QStringLiteral("Download Completo"));
  }
}

bool NomeArquivoSimples(const QString& aNome) {
  if (aNome.isEmpty() || aNome == QLatin1String(".") || aNome == QLatin1String("..")) return false;
  if (aNome.contains(QLatin1Char('/')) || aNome.contains(QLatin1Char('\\'))) return false;
  // Also refuses drive forms such as "C:x", which hold no separator yet point elsewhere.
  if (QDir::isAbsolutePath(aNome) || (aNome.size() >= 2 && aNome.at(1) == QLatin1Char(':'))) return false;
  for (const QChar c : aNome)
    if (c.unicode() < 0x20) return false;
  return true;
}

QString NomeDoArquivo(const QString& aPath) {
  // With no separator both searches give -1, so mid(0) returns the whole text; "a/b\c" gives "c"
  // and "a/" gives an empty name.
  const qsizetype cut = qMax(aPath.lastIndexOf(QLatin1Char('/')), aPath.lastIndexOf(QLatin1Char('\\')));
  return aPath.mid(cut + 1);
}

}  // namespace FtpVossberg
