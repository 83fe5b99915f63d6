/*
 * Creates the FTP operations, passing the user given to New on to each of them. The controller
 * keeps no reference to what it returns, so the caller owns each operation, and a host, login or
 * folder set on one does not carry over to the next.
 */
#include "transfer/Ftp.Vossberg.Controller.h"

#include "transfer/Ftp.Vossberg.Delete.h"
#include "transfer/Ftp.Vossberg.Download.h"
#include "transfer/Ftp.Vossberg.DownloadMany.h"
#include "transfer/Ftp.Vossberg.FindFile.h"
#include "transfer/Ftp.Vossberg.ListFiles.h"
#include "transfer/Ftp.Vossberg.Rename.h"
#include "transfer/Ftp.Vossberg.Testar.Conexao.h"
#include "transfer/Ftp.Vossberg.Upload.h"

std::shared_ptr<iFtpVossberg> TFtpVossbergController::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergController>(aUser);
}

TFtpVossbergController::TFtpVossbergController(const QString& aUser) : FUser(aUser) {}

// Creation can already raise: TFtpVossbergBase, from which this operation and Download derive,
// checks for TLS support in its constructor, before any setter is called and even if the settings
// ask for plain FTP.
std::shared_ptr<iFtpVossbergDelete> TFtpVossbergController::Delete() { return TFtpVossbergDelete::New(FUser); }
std::shared_ptr<iFtpVossbergDownload> TFtpVossbergController::Download() { return TFtpVossbergDownload::New(FUser); }
std::shared_ptr<iFtpVossbergDownloadMany> TFtpVossbergController::DownloadMany() {
  return TFtpVossbergDownloadMany::New(FUser);
}
std::shared_ptr<iFtpVossbergFindFile> TFtpVossbergController::FindFile() { return TFtpVossbergFindFile::New(FUser); }
std::shared_ptr<iFtpVossbergListFiles> TFtpVossbergController::ListFiles() { return TFtpVossbergListFiles::New(FUser); }
std::shared_ptr<iFtpVossbergRename> TFtpVossbergController::Rename() { return TFtpVossbergRename::New(FUser); }
std::shared_ptr<iFtpVossbergTestarConexao> TFtpVossbergController::TestarConexao() {
  return TFtpVossbergTestarConexao::New(FUser);
}
std::shared_ptr<iFtpVossbergUpload> TFtpVossbergController::Upload() { return TFtpVossbergUpload::New(FUser); }
