/*
 * Checks local host queries and the guards of the public address page request, without needing a
 * network: an empty host address is accepted, and bad or unreachable URLs must end in
 * platform::Error.
 */
#include "platform/Network.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QHostAddress>

TEST(Network, HostNameAndAddress) {
  EXPECT_FALSE(platform::HostName().isEmpty());
  const QString ip = platform::HostIpAddress();
  if (!ip.isEmpty()) {
    const QHostAddress a(ip);
    EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_FALSE(a.isLoopback());
  }
}

TEST(Network, PublicIpPageNeedsAnHttpsAddress) {
  EXPECT_THROW(platform::FetchPublicIpPage(QString()), platform::Error);
  EXPECT_THROW(platform::FetchPublicIpPage(QStringLiteral("http://127.0.0.1:9/")), platform::Error);
  EXPECT_THROW(platform::FetchPublicIpPage(QStringLiteral("https://127.0.0.1:9/"), 2000), platform::Error);
}
