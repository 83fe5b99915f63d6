#pragma once
// Puts a list of files on the clipboard as a file list, so that the user can paste the files
// themselves in the file manager.
#include <QString>
#include <QStringList>
#include <memory>

class iOstriloCopiarArquivosClipboard {
public:
  virtual ~iOstriloCopiarArquivosClipboard() = default;
  // Replaces the clipboard's contents by the files, in order; nothing checks that they exist.
  virtual void CopyFileNamesToClipboard(const QStringList& aArquivos) = 0;
};

class TOstriloCopiarArquivosClipboard final : public iOstriloCopiarArquivosClipboard {
public:
  static std::shared_ptr<iOstriloCopiarArquivosClipboard> New(const QString& aUser);
  explicit TOstriloCopiarArquivosClipboard(const QString& aUser) : FUser(aUser) {}

  void CopyFileNamesToClipboard(const QStringList& aArquivos) override;

private:
  QString FUser;
};
