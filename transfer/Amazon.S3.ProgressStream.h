#pragma once
// Stream wrapper of the downloads: forwards everything to the wrapped device (not owned) and
// reports the byte count of each block written.
#include <QIODevice>
#include <functional>

using TOnProgressEvent = std::function<void(qint64 ACount)>;

class TAmazonS3ProgressStream final : public QIODevice {
public:
  // Opens itself in the wrapped device's mode.
  explicit TAmazonS3ProgressStream(QIODevice* aStream);

  TOnProgressEvent OnProgress;

  bool isSequential() const override;
  qint64 size() const override;
  bool seek(qint64 aPos) override;
  // Resizes a wrapped file; false for other devices.
  bool resize(qint64 aSize);

protected:
  qint64 readData(char* aData, qint64 aMaxSize) override;
  qint64 writeData(const char* aData, qint64 aSize) override;

private:
  QIODevice* FStream;
};
