/*
 * Wraps a device so that each block written to it is reported through OnProgress, while reads,
 * seeks and sizes are answered by the wrapped device. That device has to be open before the
 * wrapper is built, or the wrapper stays closed, and it has to outlive the wrapper.
 */
#include "transfer/Amazon.S3.ProgressStream.h"

#include <QFileDevice>

TAmazonS3ProgressStream::TAmazonS3ProgressStream(QIODevice* aStream) : FStream(aStream) {
  // Text is dropped so that line ends are not translated a second time here. Unbuffered stops
  // QIODevice from reading ahead, which would move the wrapped device past the wrapper's position.
  if (FStream && FStream->isOpen()) QIODevice::open((FStream->openMode() & ~QIODevice::Text) | QIODevice::Unbuffered);
}

bool TAmazonS3ProgressStream::isSequential() const { return !FStream || FStream->isSequential(); }

qint64 TAmazonS3ProgressStream::size() const { return FStream ? FStream->size() : 0; }

bool TAmazonS3ProgressStream::seek(qint64 aPos) {
  if (!FStream || !FStream->seek(aPos)) return false;
  // The base call updates QIODevice's own position and comes second, so a failed inner seek
  // changes nothing here.
  return QIODevice::seek(aPos);
}

bool TAmazonS3ProgressStream::resize(qint64 aSize) {
  auto* file = qobject_cast<QFileDevice*>(FStream);
  return file && file->resize(aSize);
}

qint64 TAmazonS3ProgressStream::readData(char* aData, qint64 aMaxSize) {
  return FStream ? FStream->read(aData, aMaxSize) : -1;
}

qint64 TAmazonS3ProgressStream::writeData(const char* aData, qint64 aSize) {
  if (!FStream) return -1;
  const qint64 written = FStream->write(aData, aSize);
  // Only accepted bytes count: if 4096 are offered and 1000 taken, 1000 is reported. Errors and
  // zero-byte writes report nothing.
  if (written > 0 && OnProgress) OnProgress(written);
  return written;
}
