#pragma once
// Fetches the console's own package "Ostrilo.zip" from the FTP update folder and/or the update
// bucket and installs its files in the program folder. The archive is tested whole first, and
// each file takes the place of the old one only once it is complete (copy to a temporary name,
// then rename), so the working executable is never lost.
#include "foundation/Routine.h"

#include <QString>
#include <memory>

class iOstriloBaixarOstriloExe : public iRoutineEvents<iOstriloBaixarOstriloExe> {
public:
  virtual iOstriloBaixarOstriloExe& SetDownloadFTP(bool aValue) = 0;
  virtual iOstriloBaixarOstriloExe& SetDownloadBucketAmazonS3(bool aValue) = 0;
  // The full path of Ostrilo.exe in the program folder (also when nothing new arrived).
  virtual QString Executar() = 0;
};

class TOstriloBaixarOstriloExe final : public TRoutine<iOstriloBaixarOstriloExe> {
public:
  static std::shared_ptr<iOstriloBaixarOstriloExe> New(const QString& aUser);
  explicit TOstriloBaixarOstriloExe(const QString& aUser);

  iOstriloBaixarOstriloExe& SetDownloadFTP(bool aValue) override;
  iOstriloBaixarOstriloExe& SetDownloadBucketAmazonS3(bool aValue) override;
  QString Executar() override;

private:
  // A download failure: stored in FMsg, raised only in the watchdog service program.
  void FalhaDownload(const QString& aOrigem, const QString& aTexto);
  void Instalar();

  bool FDownloadFTP = true;
  bool FDownloadBucketAmazonS3 = true;
  QString FLocalOstriloExe;
  QString FLocalOstriloZip;
};
