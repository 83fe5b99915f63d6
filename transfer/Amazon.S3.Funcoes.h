#pragma once
// Text functions of the object-storage family: file name of a URL, key lists.
#include "transfer/Amazon.S3.Interfaces.h"

class TAmazonS3Funcoes final : public iAmazonS3Funcoes {
public:
  static std::shared_ptr<iAmazonS3Funcoes> New(const QString& aUser);
  explicit TAmazonS3Funcoes(const QString& aUser);

  iAmazonS3Funcoes& SetClassNameCall(const QString& aValue) override;
  // The part after the last aDelimiter (all of it when there is none), URL-decoded.
  QString GetURLFilename(const QString& FilePath, const QString& Delimiter) override;
  // Split at ","; else at ";"; else at line breaks. Entries are kept as they are, empty ones too.
  QStringList SplitStringNumeros(const QString& aTexto) override;

  // "%" + two hex digits: that character code (0 when the two are not hex digits; a "%" with
  // fewer than two characters after it is copied); "+": a blank.
  static QString UrlDecode(const QString& EncodedStr);
  // Hex digits, one trailing "H" dropped, any letter case; 0 when any other character appears.
  static int HexToInt(const QString& HexStr);

private:
  QString FUser;
  QString FClassNameCall;
  QString FMsg;
};
