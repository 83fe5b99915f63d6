#pragma once
// FTP family: the interfaces of its operations and of its factory.
#include "foundation/Model.Events.h"
#include "transfer/Ftp.Vossberg.Types.h"

#include <QString>
#include <QStringList>
#include <memory>

// --- Server setters shared by the operations ---------------------------------------------------

template <class I>
class iFtpVossbergServidor {
public:
  virtual ~iFtpVossbergServidor() = default;
  // tphNaoInformado empties host, user name and password; the two named kinds copy the
  // settings of the maker's FTP server. A later SetHost/SetUsername/SetPassword overrides.
  virtual I& SetTipoHost(TTipoHost aValue) = 0;
  virtual I& SetHost(const QString& aValue) = 0;
  virtual I& SetUsername(const QString& aValue) = 0;
  virtual I& SetPassword(const QString& aValue) = 0;
};

// --- Operations --------------------------------------------------------------------------------

class iFtpVossbergDelete : public iFtpVossbergServidor<iFtpVossbergDelete> {
public:
  virtual iFtpVossbergDelete& SetFtpDir(const QString& aValue) = 0;
  virtual iFtpVossbergDelete& SetNomeArquivo(const QString& aValue) = 0;
  virtual void Executar() = 0;
};

class iFtpVossbergDownload : public iFtpVossbergServidor<iFtpVossbergDownload> {
public:
  virtual iFtpVossbergDownload& EvProgressStatus(TEvProgressStatus aValue) = 0;
  virtual iFtpVossbergDownload& SetFtpDir(const QString& aValue) = 0;
  virtual iFtpVossbergDownload& SetArquivoLocal(const QString& aValue) = 0;
  virtual iFtpVossbergDownload& SetArquivoNome(const QString& aValue) = 0;
  virtual iFtpVossbergDownload& SetTipoDownload(TTipoDownload aValue) = 0;
  // The local path of the downloaded file.
  virtual QString Executar() = 0;
};

class iFtpVossbergDownloadMany : public iFtpVossbergServidor<iFtpVossbergDownloadMany> {
public:
  virtual iFtpVossbergDownloadMany& EvProgressStatusArquivos(TEvProgressStatus aValue) = 0;
  virtual iFtpVossbergDownloadMany& EvProgressStatusDownload(TEvProgressStatus aValue) = 0;
  virtual iFtpVossbergDownloadMany& SetFtpDir(const QString& aValue) = 0;
  virtual iFtpVossbergDownloadMany& SetLocalDiretorio(const QString& aValue) = 0;
  // Names separated by ",", else by ";", else one per line.
  virtual iFtpVossbergDownloadMany& SetArquivosNome(const QString& aValue) = 0;
  virtual iFtpVossbergDownloadMany& SetTipoDownload(TTipoDownload aValue) = 0;
  // The local paths of the downloaded files joined by ";".
  virtual QString Executar() = 0;
};

class iFtpVossbergFindFile : public iFtpVossbergServidor<iFtpVossbergFindFile> {
public:
  virtual iFtpVossbergFindFile& SetFtpDir(const QString& aValue) = 0;
  virtual iFtpVossbergFindFile& SetArquivoNome(const QString& aValue) = 0;
  virtual TResultTFtpVossbergFindFile Executar() = 0;
};

class iFtpVossbergListFiles : public iFtpVossbergServidor<iFtpVossbergListFiles> {
public:
  virtual iFtpVossbergListFiles& SetFtpDir(const QString& aValue) = 0;
  // All three return the folder's file names joined by line breaks (CR LF).
  virtual QString Executar1() = 0;
  // Also fills aLista (created when null, emptied otherwise) with the names.
  virtual QString Executar2(std::shared_ptr<QStringList>& aLista) = 0;
  // Also refills aLista with the names (the text split at its line breaks).
  virtual QString Executar3(QStringList& aLista) = 0;
};

class iFtpVossbergRename : public iFtpVossbergServidor<iFtpVossbergRename> {
public:
  virtual iFtpVossbergRename& SetFtpDir(const QString& aValue) = 0;
  virtual iFtpVossbergRename& SetNomeArquivoAntigo(const QString& aValue) = 0;
  virtual iFtpVossbergRename& SetNomeArquivoNovo(const QString& aValue) = 0;
  // True when the file now bears the new name; false when the old name is not there.
  virtual bool Executar() = 0;
};

class iFtpVossbergTestarConexao : public iFtpVossbergServidor<iFtpVossbergTestarConexao> {
public:
  // True when connected after the login (a refused login raises instead).
  virtual bool Executar() = 0;
};

class iFtpVossbergUpload : public iFtpVossbergServidor<iFtpVossbergUpload> {
public:
  virtual iFtpVossbergUpload& SetFtpDir(const QString& aValue) = 0;
  virtual iFtpVossbergUpload& SetArquivoLocal(const QString& aValue) = 0;
  // Empty: the file name of the local file.
  virtual iFtpVossbergUpload& SetArquivoNome(const QString& aValue) = 0;
  virtual bool Executar() = 0;
};

// --- Factory -----------------------------------------------------------------------------------

class iFtpVossberg {
public:
  virtual ~iFtpVossberg() = default;
  virtual std::shared_ptr<iFtpVossbergDelete> Delete() = 0;
  virtual std::shared_ptr<iFtpVossbergDownload> Download() = 0;
  virtual std::shared_ptr<iFtpVossbergDownloadMany> DownloadMany() = 0;
  virtual std::shared_ptr<iFtpVossbergFindFile> FindFile() = 0;
  virtual std::shared_ptr<iFtpVossbergListFiles> ListFiles() = 0;
  virtual std::shared_ptr<iFtpVossbergRename> Rename() = 0;
  virtual std::shared_ptr<iFtpVossbergTestarConexao> TestarConexao() = 0;
  virtual std::shared_ptr<iFtpVossbergUpload> Upload() = 0;
};
