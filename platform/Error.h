#pragma once
// The one exception type of the system: every layer throws it (or a subclass), and the
// routine frame reads its text. what() gives the text in UTF-8.
#include <QByteArray>
#include <QString>
#include <exception>

namespace platform {

class Error : public std::exception {
public:
  explicit Error(QString message) : fMessage(std::move(message)), fUtf8(fMessage.toUtf8()) {}
  const QString& message() const noexcept { return fMessage; }
  const char* what() const noexcept override { return fUtf8.constData(); }

private:
  QString fMessage;
  QByteArray fUtf8;
};

// Text of any caught exception, for the error rule and for logs.
inline QString errorText(const std::exception& e) {
  if (auto* err = dynamic_cast<const Error*>(&e)) return err->message();
  return QString::fromUtf8(e.what());
}

}  // namespace platform
