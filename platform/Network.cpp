/*
 * Reads the computer's name and first usable IPv4 address through Qt, and fetches the public-IP
 * page with one HttpSend call whose non-2xx answers become an Error.
 */
#include "platform/Network.h"

#include "platform/Error.h"
#include "platform/Http.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace platform {

QString HostName() { return QHostInfo::localHostName(); }

QString HostIpAddress() {
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& itf : interfaces) {
    const auto flags = itf.flags();
    // An interface can be up without running, for instance with its cable unplugged, so both flags
    // are required.
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    const QList<QNetworkAddressEntry> entries = itf.addressEntries();
    for (const QNetworkAddressEntry& e : entries) {
      const QHostAddress ip = e.ip();
      if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback()) return ip.toString();
    }
  }
  return {};
}

QString FetchPublicIpPage(const QString& aUrl, int aTimeoutMs) {
  if (aUrl.trimmed().isEmpty()) throw Error(QStringLiteral("Endereço da página de IP público não configurado."));
  HttpRequest request;  // https only, TLS 1.2+, peer and host checks on (see Http.h)
  request.url = aUrl.trimmed();
  // One value caps both the connection and the whole transfer; timeoutMs left at its default of 0
  // would mean no limit.
  request.connectTimeoutMs = aTimeoutMs;
  request.timeoutMs = aTimeoutMs;
  request.followRedirects = true;
  const HttpResponse response = HttpSend(request);
  if (!response.ok())
    throw Error(QStringLiteral("HTTP/1.1 %1 %2").arg(response.status).arg(response.statusText));
  return QString::fromUtf8(response.body);
}

}  // namespace platform
