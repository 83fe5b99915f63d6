#pragma once
// What every FTP operation shares: the server setters, the TLS check made at creation and the
// connection frame (connect and log in, change into the folder, disconnect).
#include "foundation/Routine.h"
#include "foundation/SysUtils.h"
#include "platform/Ftp.h"
#include "transfer/Ftp.Vossberg.Interfaces.h"

#include <memory>

namespace FtpVossberg {

struct TServidor {
  QString Host;
  QString Username;
  QString Password;
};
// Host, user name and password of the maker's FTP server (settings).
TServidor ServidorPadrao();

// The folder the TLS-library failure text names.
QString OpenSslLibPath();
// Raises "Falha ao carregar as DLLs ..." when the FTP client cannot speak TLS.
void CarregarTls(const QString& aLibPath);

// Client settings for one connection: the given login, port / TLS mode / CA file from the
// settings, the family's time-outs. aTransferTimeoutMs 0: no data time-out of its own (a
// stalled transfer is still ended after kReadTimeout).
platform::FtpSettings Configuracao(const QString& aHost, const QString& aUsername, const QString& aPassword,
                                   int aTransferTimeoutMs);

// One file from aDir: asks SIZE, reports "Download Iniciando ", "Baixando o arquivo ",
// "Download Completo" (and, in memory mode, "Salvando o arquivo " / "Salvo ") on aEvProgress,
// and leaves aLocal complete or absent. aNomeRemoto is the server's name, aNome the one shown.
void Baixar(platform::FtpClient& aFtp, const QString& aDir, const QString& aNomeRemoto, const QString& aNome,
            const QString& aLocal, TTipoDownload aTipo, const TEvProgressStatus& aEvProgress);

// True when aNome is one plain file name (no "/", "\", "." or "..", not absolute): writes
// built from it stay inside their folder.
bool NomeArquivoSimples(const QString& aNome);

// The file-name part of a local path ("/" or "\" separated).
QString NomeDoArquivo(const QString& aPath);

}  // namespace FtpVossberg

template <class I>
class TFtpVossbergBase : public I, protected TRoutineFrame {
public:
  I& SetTipoHost(TTipoHost aValue) override {
    if (aValue == tphHalvexesVossberg || aValue == tphServicosVossberg) {
      const FtpVossberg::TServidor s = FtpVossberg::ServidorPadrao();
      FHost = s.Host;
      FUsername = s.Username;
      FPassword = s.Password;
    } else {
      FHost.clear();
      FUsername.clear();
      FPassword.clear();
    }
    return *this;
  }
  I& SetHost(const QString& aValue) override {
    FHost = SysUtils::Trim(aValue);
    return *this;
  }
  I& SetUsername(const QString& aValue) override {
    FUsername = SysUtils::Trim(aValue);
    return *this;
  }
  I& SetPassword(const QString& aValue) override {
    FPassword = SysUtils::Trim(aValue);
    return *this;
  }

protected:
  TFtpVossbergBase(const QString& aClassName, const QString& aUser)
      : TRoutineFrame(aClassName, aUser), FIdOpenSSLLibPath(FtpVossberg::OpenSslLibPath()) {
    FtpVossberg::CarregarTls(FIdOpenSSLLibPath);
  }

  // The inputs every operation requires, in their order.
  void ValidarServidor() const {
    Require(!FHost.isEmpty(), QStringLiteral("Informe o Host"));
    Require(!FUsername.isEmpty(), QStringLiteral("Informe o FUsername"));
    Require(!FPassword.isEmpty(), QStringLiteral("Informe o FPassword"));
  }
  // A new connection, logged in (passive; TLS unless the settings ask for plain FTP).
  void Conectar(int aTransferTimeoutMs) {
    Desconectar();
    FIdFTP = std::make_unique<platform::FtpClient>(
        FtpVossberg::Configuracao(FHost, FUsername, FPassword, aTransferTimeoutMs));
    FIdFTP->connect();
  }
  bool Conectado() const { return FIdFTP && FIdFTP->connected(); }
  void MudarDiretorio(const QString& aDir) { FIdFTP->checkDir(aDir); }
  // QUIT and close; also done when the object goes.
  void Desconectar() {
    if (FIdFTP) FIdFTP->disconnect();
  }

  QString FHost;
  QString FUsername;
  QString FPassword;
  QString FIdOpenSSLLibPath;
  std::unique_ptr<platform::FtpClient> FIdFTP;
};
