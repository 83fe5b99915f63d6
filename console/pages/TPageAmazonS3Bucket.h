#pragma once
// Tab "Amazon S3 Bucket" of the main window: the version files from the maker's bucket.
#include "console/pages/TPage.h"

class QPlainTextEdit;
class QPushButton;

class TPageAmazonS3Bucket final : public TPage {
  Q_OBJECT
public:
  explicit TPageAmazonS3Bucket(TfrmMain* aMain);

  QPlainTextEdit* memAmazonS3Bucket = nullptr;
  QPushButton* btnAtualizacaoAmazonS3BucketVersaoIni = nullptr;

  void btnAtualizacaoAmazonS3BucketVersaoIniClick();
};
