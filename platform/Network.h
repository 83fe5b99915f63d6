#pragma once
// The computer's names and addresses.
#include <QString>

namespace platform {

QString HostName();
// First IPv4 address, not a loopback one, of an interface that is up and running, in dotted
// form; empty when there is none.
QString HostIpAddress();
// Text of the public what-is-my-IP page at aUrl (a setting of the caller), fetched over https
// with TLS 1.2 or higher and certificate checks on. Raises platform::Error on an empty address,
// a transport failure, a time-out or an answer other than 2xx.
QString FetchPublicIpPage(const QString& aUrl, int aTimeoutMs = 15000);

}  // namespace platform
