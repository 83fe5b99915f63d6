#pragma once
// SMTP client: one message per call over libcurl, with the MIME body built by libcurl.
//
//   platform::smtp::Server s;  s.host = ...; s.port = 587; s.security = Security::StartTls;
//   platform::smtp::Message m; m.fromAddress = ...; m.to = "a@x; b@y"; ...
//   platform::smtp::send(s, m);  // platform::Error on failure
//
// TLS is always client-side, TLS 1.2 at least, with certificate and host-name checks. Logging
// in over an unencrypted connection is refused unless Server::allowPlainLogin is set.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::smtp {

enum class Security {
  None,         // plain SMTP
  ImplicitTls,  // TLS from the first byte (smtps)
  StartTls,     // STARTTLS, required: a server that does not offer it is an error
};

struct Server {
  QString host;
  int port = 0;  // 0: the scheme's default port
  Security security = Security::None;
  bool login = false;  // AUTH with user and password
  QString user;
  QString password;              // never logged nor put into an error text
  bool allowPlainLogin = false;  // AUTH without TLS
  QString caFile;                // extra trust anchors (PEM); empty: the system's store
  int connectTimeoutMs = 30000;
  int responseTimeoutSec = 0;  // wait for each server reply; 0: libcurl's default
};

struct Message {
  QString fromName;
  QString fromAddress;
  QString to;  // address lists: entries separated by "," or ";", "Name <addr>" or "addr"
  QString cc;
  QString bcc;  // envelope only, never a header
  QString subject;
  QString body;  // sent in ISO-8859-1, quoted-printable
  bool html = false;
  QStringList attachments;  // file paths, sent base64 under their file names
  QDateTime date;           // Date header; invalid: now
};

struct Address {
  QString name;
  QString address;
};

// Splits an address list; blank entries are dropped.
QList<Address> parseAddressList(const QString& aText);

// A header text: as it is when plain ASCII, otherwise RFC 2047 encoded words (base64, in
// ISO-8859-1, or UTF-8 when the text holds what ISO-8859-1 cannot carry), folded so that
// each word stays within 75 characters.
QByteArray encodeHeaderText(const QString& aText);

// Sends the message; platform::Error with libcurl's text and the server's last reply.
void send(const Server& aServer, const Message& aMessage);

}  // namespace platform::smtp
