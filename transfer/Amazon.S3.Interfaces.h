/*
 * Defines what callers of the object-storage family work with: plain result records, one interface
 * per operation and the factory interface that creates them. An operation is configured through
 * setters that return the operation itself, then started with Executar, which gives back a record
 * or a text. The account setters sit in a template base whose parameter is the derived interface,
 * so a chain can go from an account setter to a setter of the operation without a cast.
 */
#pragma once
// Object-storage family: result records and the interfaces of its operations.
#include "foundation/Model.Events.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform::s3 {
// Declared only by name because it is used here just as a pointer; this keeps the storage client's
// header out of the callers.
struct Response;
}

// --- Result records ----------------------------------------------------------------------------

struct TResultAmazonS3DeleteObject {
  // Stays 0 until the status of an answer is copied in.
  int StatusCode = 0;
  QString StatusMessage;
  // True only for status 204.
  bool Deletou = false;
};

struct TResultAmazonS3DownloadObject {
  int StatusCode = 0;
  QString StatusMessage;
  // Filled by the single download only after status 200 and a successful commit, with the path as
  // it was given.
  QString ArquivoLocal;
};

struct TResultAmazonS3GetObjectProperties {
  int StatusCode = 0;
  QString StatusMessage;
  // True only for status 200; otherwise the two texts below stay empty.
  bool Localizou = false;
  // One "name=value" line per header, without the user metadata.
  QString Properties;
  // User metadata in the same line format, built from the names the storage client supplies.
  QString Metadata;
};

struct TResultAmazonS3ListBuckets {
  int StatusCode = 0;
  QString StatusMessage;
  QString Lista;
};

struct TResultAmazonS3ListObjectsBucket {
  int StatusCode = 0;
  QString StatusMessage;
  QString Lista;
  int QtdArquivos = 0;
};

struct TResultAmazonS3UploadObject {
  int StatusCode = 0;
  QString StatusMessage;
  QString UrlArquivo;
  QString Erro;  // never filled
};

// --- Account setters shared by the operations --------------------------------------------------

template <class I>
class iAmazonS3Conta {
public:
  // Virtual so that an operation can be destroyed through its interface.
  virtual ~iAmazonS3Conta() = default;
  // Access key id, secret access key and endpoint of the maker's storage account (settings).
  virtual I& SetParamsAccountHalvex() = 0;
  // The setters return a reference, not an owner: a chain on a temporary operation is fine within
  // one statement, but the reference must not be kept after it.
  virtual I& SetAccountKey(const QString& aValue) = 0;   // secret access key
  virtual I& SetAccountName(const QString& aValue) = 0;  // access key id
  virtual I& SetStorageEndPoint(const QString& aValue) = 0;
  // Not covered by SetParamsAccountHalvex, so the bucket has to be set separately.
  virtual I& SetBucket(const QString& aValue) = 0;
};

// --- Operations --------------------------------------------------------------------------------

class iAmazonS3DeleteObject : public iAmazonS3Conta<iAmazonS3DeleteObject> {
public:
  virtual iAmazonS3DeleteObject& SetArquivoNome(const QString& aValue) = 0;
  // Needs the object name, the three account values and the bucket.
  virtual TResultAmazonS3DeleteObject Executar() = 0;
};

class iAmazonS3DownloadObject : public iAmazonS3Conta<iAmazonS3DownloadObject> {
public:
  // Optional. It receives maximum, position and a caption; a maximum of 0 with position -1 closes
  // the display. When it is set, the transfer goes through a counting stream.
  virtual iAmazonS3DownloadObject& EvProgressStatus(TEvProgressStatus aValue) = 0;
  virtual iAmazonS3DownloadObject& SetArquivoNome(const QString& aValue) = 0;
  // An existing file at this path is removed before the download starts, so it is gone even if the
  // download then fails.
  virtual iAmazonS3DownloadObject& SetArquivoLocal(const QString& aValue) = 0;
  virtual TResultAmazonS3DownloadObject Executar() = 0;
};

class iAmazonS3DownloadObjectMany : public iAmazonS3Conta<iAmazonS3DownloadObjectMany> {
public:
  // Asked after each object, never in the middle of one.
  virtual iAmazonS3DownloadObjectMany& EvInterromper(TEvInterromper aValue) = 0;
  virtual iAmazonS3DownloadObjectMany& EvMovimentacao(TEvMemo aValue) = 0;
  // Outer level: objects handled out of the number of keys.
  virtual iAmazonS3DownloadObjectMany& EvProgressStatus1Arquivos(TEvProgressStatus aValue) = 0;
  // Inner level: bytes of the current object. Left unset, the object is written without the
  // counting stream.
  virtual iAmazonS3DownloadObjectMany& EvProgressStatus2Arquivo(TEvProgressStatus aValue) = 0;
  // Chooses the single-file mode; the later call of this setter or the next one decides the mode.
  virtual iAmazonS3DownloadObjectMany& SetNomeArquivoAndLocal(const QString& aNomeArquivo,
                                                              const QString& aLocalNomeArquivo) = 0;
  // The names come in one text, split by SplitStringNumeros, and each key is placed below the
  // folder aLocal.
  virtual iAmazonS3DownloadObjectMany& SetListaNomesArquivosAndLocal(const QString& aListaNomesArquivos,
                                                                     const QString& aLocal) = 0;
  virtual TResultAmazonS3DownloadObject Executar() = 0;
};

class iAmazonS3GetObjectProperties : public iAmazonS3Conta<iAmazonS3GetObjectProperties> {
public:
  virtual iAmazonS3GetObjectProperties& SetArquivoNome(const QString& aValue) = 0;
  // Asks only for headers, so the content of the object is not transferred.
  virtual TResultAmazonS3GetObjectProperties Executar() = 0;
};

class iAmazonS3ListBuckets : public iAmazonS3Conta<iAmazonS3ListBuckets> {
public:
  virtual iAmazonS3ListBuckets& SetArquivoNome(const QString& aValue) = 0;
  virtual TResultAmazonS3ListBuckets Executar(bool aListaXml) = 0;
};

class iAmazonS3ListObjectsBucket : public iAmazonS3Conta<iAmazonS3ListObjectsBucket> {
public:
  virtual iAmazonS3ListObjectsBucket& SetPasta(const QString& aValue) = 0;
  virtual iAmazonS3ListObjectsBucket& SetArquivoNome(const QString& aValue) = 0;
  virtual iAmazonS3ListObjectsBucket& SetContendo(const QString& aValue) = 0;
  virtual TResultAmazonS3ListObjectsBucket Executar(bool aListaXml) = 0;
};

class iAmazonS3UploadObject : public iAmazonS3Conta<iAmazonS3UploadObject> {
public:
  virtual iAmazonS3UploadObject& SetArquivoNome(const QString& aValue) = 0;
  virtual iAmazonS3UploadObject& SetArquivoLocal(const QString& aValue) = 0;
  virtual TResultAmazonS3UploadObject Executar() = 0;
};

class iAmazonS3CloudResponseInfoMensagem {
public:
  virtual ~iAmazonS3CloudResponseInfoMensagem() = default;
  virtual iAmazonS3CloudResponseInfoMensagem& SetStatusCode(int aValue) = 0;
  // The status code of a storage answer; a null pointer leaves the code as it is.
  virtual iAmazonS3CloudResponseInfoMensagem& SetCloudResponseInfo(const platform::s3::Response* aValue) = 0;
  // Returns a text instead of a result record.
  virtual QString Executar() = 0;
};

class iAmazonS3Funcoes {
public:
  virtual ~iAmazonS3Funcoes() = default;
  // Optional; the name only appears in the text of an error raised while splitting.
  virtual iAmazonS3Funcoes& SetClassNameCall(const QString& aValue) = 0;
  virtual QString GetURLFilename(const QString& FilePath, const QString& Delimiter) = 0;
  // Entries are not trimmed: "a, b" gives "a" and " b" with its blank.
  virtual QStringList SplitStringNumeros(const QString& aTexto) = 0;
};

// Does not derive from iAmazonS3Conta, so it declares the account setters itself and has no
// SetParamsAccountHalvex.
class iAmazonS3Testes {
public:
  virtual ~iAmazonS3Testes() = default;
  virtual iAmazonS3Testes& SetAccountKey(const QString& aValue) = 0;
  virtual iAmazonS3Testes& SetAccountName(const QString& aValue) = 0;
  virtual iAmazonS3Testes& SetStorageEndPoint(const QString& aValue) = 0;
  virtual iAmazonS3Testes& SetBucket(const QString& aValue) = 0;
  virtual iAmazonS3Testes& SetArquivoNome(const QString& aValue) = 0;
  virtual iAmazonS3Testes& SetArquivoLocal(const QString& aValue) = 0;
  virtual QString Executar() = 0;
};

// --- The factory -------------------------------------------------------------------------------

class iAmazonS3 {
public:
  // The operations come back as shared pointers, and a caller that configures one in several
  // statements must hold that pointer until Executar has returned.
  virtual ~iAmazonS3() = default;
  virtual std::shared_ptr<iAmazonS3DeleteObject> DeleteObject() = 0;
  virtual std::shared_ptr<iAmazonS3DownloadObject> DownloadObject() = 0;
  virtual std::shared_ptr<iAmazonS3DownloadObjectMany> DownloadObjectMany() = 0;
  virtual std::shared_ptr<iAmazonS3GetObjectProperties> GetObjectProperties() = 0;
  virtual std::shared_ptr<iAmazonS3ListBuckets> ListBuckets() = 0;
  virtual std::shared_ptr<iAmazonS3ListObjectsBucket> ListObjectsBucket() = 0;
  virtual std::shared_ptr<iAmazonS3UploadObject> UploadObject() = 0;
  // This one and Funcoes take no account values.
  virtual std::shared_ptr<iAmazonS3CloudResponseInfoMensagem> CloudResponseInfoMensagem() = 0;
  virtual std::shared_ptr<iAmazonS3Funcoes> Funcoes() = 0;
  virtual std::shared_ptr<iAmazonS3Testes> Testes() = 0;
};
