/*
 * Sends one mail through libcurl and returns only when the transfer has succeeded, or throws.
 * send() checks the settings and recipients, fills a curl handle with the connection options, the
 * envelope, the headers and the MIME body, then runs it. The helpers before it turn names,
 * addresses and text into bytes that fit a header or a body. While the transfer runs,
 * debugCallback collects the server's replies in a Transcript, from which send() picks the one to
 * quote in the error. The recipient lists, headers, transcript and error buffer are handed to curl
 * by pointer, so they must live until the transfer is over.
 */
#include "platform/Smtp.h"

#include "platform/Curl.h"
#include "platform/Error.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <curl/curl.h>

#include <memory>

namespace platform::smtp {

namespace {

// Header values never carry line breaks of their own (no header injection).
QString oneLine(const QString& aText) {
  // Each break or tab becomes one space, so "a\r\nb" turns into "a  b" on a single line. Trimming
  // comes last, so that a break at either end leaves no space behind.
  QString out = aText;
  for (QChar& c : out)
    if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
  return out.trimmed();
}

// Accepts 32 to 126 only: a control character fails too, so such text gets encoded instead of
// being sent raw. An empty text passes.
bool isAscii(const QString& aText) {
  for (QChar c : aText)
    if (c.unicode() > 126 || c.unicode() < 32) return false;
  return true;
}

// Expects a name that isAscii accepted, which makes toLatin1 lossless here. Quotes and backslashes
// get a backslash in front, or they would end the quoted string early.
QByteArray quotedName(const QString& aName) {
  QByteArray out = "\"";
  for (char c : aName.toLatin1()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

QByteArray formatAddress(const Address& aAddress) {
  const QString name = oneLine(aAddress.name);
  const QByteArray addr = "<" + oneLine(aAddress.address).toUtf8() + ">";
  if (name.isEmpty()) return addr;
  // Encoded words stay outside quotes, because RFC 2047 does not allow them inside a quoted
  // string.
  return (isAscii(name) ? quotedName(name) : encodeHeaderText(name)) + " " + addr;
}

QByteArray formatList(const QList<Address>& aList) {
  QByteArray out;
  for (const Address& a : aList) {
    // A line break followed by a space continues the header, so each address gets its own line and
    // a long list does not become one overlong line.
    if (!out.isEmpty()) out += ",\r\n ";
    out += formatAddress(a);
  }
  return out;
}

QByteArray crlfLines(const QString& aText) {
  QString t = aText;
  // Every kind of break is first reduced to LF and only then expanded. If lone CRs were replaced
  // first, each CRLF would count as two breaks. "a\r\nb\rc" ends as "a\r\nb\r\nc".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return t.toLatin1();  // '?' for what ISO-8859-1 cannot carry
}

QByteArray messageId(const QString& aFrom) {
  const qsizetype at = aFrom.lastIndexOf(u'@');
  QString domain = at >= 0 ? oneLine(aFrom.mid(at + 1)) : QString();
  // A ">" left in the domain would close the identifier early. An address without "@", or with
  // nothing after it, falls back to localhost.
  domain.remove(u'>');
  if (domain.isEmpty()) domain = QStringLiteral("localhost");
  QByteArray id;
  for (int i = 0; i < 4; ++i) id += QByteArray::number(QRandomGenerator::system()->generate(), 16);
  return "<" + id + "." + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "@" + domain.toUtf8() + ">";
}

struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

class Slist {
public:
  // Take get() after the last append: an empty curl list is a null pointer, so an earlier call may
  // hand out null.
  void append(const QByteArray& aLine) {
    curlcommon::Append(fList, aLine, QStringLiteral("Sem memória para montar a mensagem."));
  }
  curl_slist* get() const { return fList.get(); }

private:
  curlcommon::Slist fList;
};

// The server's replies as they come in; only incoming lines are kept (the outgoing ones hold
// the credentials of AUTH).
struct Transcript {
  QString current;
  QString last;
  QString lastError;  // last 4xx/5xx reply: the QUIT that follows a failure answers 221
};

int debugCallback(CURL*, curl_infotype aType, char* aData, size_t aSize, void* aUser) {
  if (aType != CURLINFO_HEADER_IN) return 0;
  auto* t = static_cast<Transcript*>(aUser);
  const QString line = QString::fromLatin1(aData, qsizetype(aSize)).trimmed();
  if (line.isEmpty()) return 0;
  // Joins the lines of one reply: "250-SIZE" and then "250 OK" give "250-SIZE 250 OK".
  t->current = t->current.isEmpty() ? line : t->current + u' ' + line;
  // "250-..." continues a reply, "250 ..." ends it.
  if (line.size() < 4 || line.at(3) != u'-') {
    // A line shorter than four characters, such as a bare "250", also ends the reply.
    t->last = t->current;
    if (t->last.startsWith(u'4') || t->last.startsWith(u'5')) t->lastError = t->last;
    t->current.clear();
  }
  return 0;
}

// Serves the steps before the transfer. The result of the transfer itself is handled in send(),
// which adds the server's reply.
void check(CURLcode aCode, const char* aWhat) {
  if (aCode != CURLE_OK)
    throw Error(QStringLiteral("%1: %2").arg(QString::fromLatin1(aWhat), QString::fromUtf8(curl_easy_strerror(aCode))));
}

QByteArray url(const Server& aServer) {
  QByteArray host = oneLine(aServer.host).toUtf8();
  if (host.contains(':') && !host.startsWith('[')) host = "[" + host + "]";
  QByteArray u = aServer.security == Security::ImplicitTls ? "smtps://" : "smtp://";
  u += host;
  if (aServer.port > 0 && aServer.port <= 65535) u += ":" + QByteArray::number(aServer.port);
  return u;
}

}  // namespace

QList<Address> parseAddressList(const QString& aText) {
  QList<Address> out;
  QStringList items;
  QString cur;
  bool quoted = false;
  int angle = 0;
  // Separators count only outside quotes and angle brackets, so the comma in "Silva, Ana" <ana@x>;
  // bob@y does not split the name and two items come out.
  for (QChar c : aText) {
    if (c == u'"') quoted = !quoted;
    if (!quoted) {
      if (c == u'<') ++angle;
      // The depth never drops below zero; a stray ">" would otherwise stop all later splitting.
      if (c == u'>' && angle > 0) --angle;
      if ((c == u',' || c == u';') && angle == 0) {
        items << cur;
        cur.clear();
        continue;
      }
    }
    cur += c;
  }
  items << cur;
  for (const QString& raw : items) {
    const QString item = raw.trimmed();
    if (item.isEmpty()) continue;
    Address a;
    // Searching from the end leaves a "<" inside the name alone. For Ana <ana@x>, lt is 4 and gt
    // is 10, so the address is the 5 characters from position 5.
    const qsizetype lt = item.lastIndexOf(u'<');
    const qsizetype gt = item.lastIndexOf(u'>');
    if (lt >= 0 && gt > lt) {
      a.address = item.mid(lt + 1, gt - lt - 1).trimmed();
      a.name = item.left(lt).trimmed();
      // The size test keeps a single quote from matching as both ends. The quotes go because
      // formatAddress adds its own.
      if (a.name.size() >= 2 && a.name.startsWith(u'"') && a.name.endsWith(u'"')) a.name = a.name.mid(1, a.name.size() - 2);
    } else {
      a.address = item;
    }
    if (!a.address.isEmpty()) out << a;
  }
  return out;
}

namespace {
QByteArray encodeWords(const QString& aText, bool aFold) {
  const QString text = oneLine(aText);
  if (isAscii(text)) return text.toLatin1();
  // ISO-8859-1 as the message's text; UTF-8 only for what it cannot carry.
  bool latin1 = true;
  // Surrogates lie above 0xFF, so a character outside the basic plane selects UTF-8 as well.
  for (QChar c : text)
    if (c.unicode() > 0xFF) latin1 = false;
  const QByteArray prefix = latin1 ? "=?ISO-8859-1?B?" : "=?UTF-8?B?";
  auto encode = [&](const QString& aPiece) { return latin1 ? aPiece.toLatin1() : aPiece.toUtf8(); };
  if (!aFold) return prefix + encode(text).toBase64() + "?=";
  // Words of at most 42 bytes (56 base64 characters), never splitting a character.
  QByteArray out;
  QByteArray chunk;
  const auto flush = [&] {
    if (chunk.isEmpty()) return;
    // Readers drop white space between adjacent encoded words, so the fold adds no space to the
    // decoded text.
    if (!out.isEmpty()) out += "\r\n ";
    out += prefix + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Both halves of a surrogate pair are encoded together, since one half alone has no valid
    // UTF-8 form.
    qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray bytes = encode(text.mid(i, n));
    i += n - 1;
    // Flushing before the append keeps the limit: with 41 bytes held and a 2-byte character next,
    // the 41 go out and the 2 start a new word. A full ISO-8859-1 word has 15 + 56 + 2 = 73
    // characters.
    if (chunk.size() + bytes.size() > 42) flush();
    chunk += bytes;
  }
  flush();
  return out;
}
}  // namespace

QByteArray encodeHeaderText(const QString& aText) { return encodeWords(aText, true); }

void send(const Server& aServer, const Message& aMessage) {
  if (oneLine(aServer.host).isEmpty()) throw Error(QStringLiteral("Servidor SMTP não informado."));
  // Refused before any connection is opened, so the password never leaves the program on this
  // path.
  if (aServer.login && aServer.security == Security::None && !aServer.allowPlainLogin)
    throw Error(QStringLiteral("Autenticação SMTP recusada sem conexão criptografada: "
                               "ative SSL/TLS nas configurações de e-mail."));
  const QList<Address> to = parseAddressList(aMessage.to);
  const QList<Address> cc = parseAddressList(aMessage.cc);
  const QList<Address> bcc = parseAddressList(aMessage.bcc);
  // The parsed lists are tested, not the raw texts, so a field holding only "; ," counts as empty.
  if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty()) throw Error(QStringLiteral("Nenhum destinatário informado."));

  curlcommon::GlobalInit();
  curlcommon::Easy curl(curl_easy_init());
  if (!curl) throw Error(QStringLiteral("Falha ao iniciar o cliente SMTP."));
  CURL* c = curl.get();

  char errorBuffer[CURL_ERROR_SIZE] = {0};
  Transcript transcript;
  const QByteArray theUrl = url(aServer);
  check(curl_easy_setopt(c, CURLOPT_URL, theUrl.constData()), "CURLOPT_URL");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(aServer.connectTimeoutMs));
  if (aServer.responseTimeoutSec > 0) curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(aServer.responseTimeoutSec));
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugCallback);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transcript);
  // curl calls the debug callback only in verbose mode; without it the transcript would stay
  // empty.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

  // TLS: client side, TLS 1.2 or newer, peer and host name verified.
  curl_easy_setopt(c, CURLOPT_USE_SSL, long(aServer.security == Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
  check(curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2)), "CURLOPT_SSLVERSION");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = aServer.caFile.toUtf8();
  if (!caFile.isEmpty()) check(curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData()), "CURLOPT_CAINFO");

  const QByteArray user = aServer.user.toUtf8();
  QByteArray password = aServer.password.toUtf8();
  if (aServer.login) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }

  // Envelope.
  const QByteArray from = "<" + oneLine(aMessage.fromAddress).toUtf8() + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  Slist rcpt;
  for (const QList<Address>* list : {&to, &cc, &bcc})
    for (const Address& a : *list) rcpt.append("<" + oneLine(a.address).toUtf8() + ">");
  // curl keeps the pointer and does not copy the list, so rcpt has to outlive curl_easy_perform.
  // The same holds for headers below.
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

  // Headers of the message (libcurl adds MIME-Version and the multipart Content-Type).
  Slist headers;
  const QDateTime date = aMessage.date.isValid() ? aMessage.date : QDateTime::currentDateTime();
  headers.append("Date: " + date.toString(Qt::RFC2822Date).toLatin1());
  Address sender{aMessage.fromName, aMessage.fromAddress};
  headers.append("From: " + formatAddress(sender));
  if (!to.isEmpty()) headers.append("To: " + formatList(to));
  if (!cc.isEmpty()) headers.append("Cc: " + formatList(cc));
  headers.append("Subject: " + encodeHeaderText(aMessage.subject));
  headers.append("Message-ID: " + messageId(aMessage.fromAddress));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  // Body: multipart/mixed, a text part, then the attachments.
  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
  if (!mime) throw Error(QStringLiteral("Sem memória para montar a mensagem."));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  const QByteArray body = crlfLines(aMessage.body);
  check(curl_mime_data(text, body.constData(), size_t(body.size())), "curl_mime_data");
  check(curl_mime_type(text, aMessage.html ? "text/html; charset=ISO-8859-1" : "text/plain; charset=ISO-8859-1"),
        "curl_mime_type");
  check(curl_mime_encoder(text, "quoted-printable"), "curl_mime_encoder");
  for (const QString& path : aMessage.attachments) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    const QByteArray local = path.toLocal8Bit();
    const CURLcode rc = curl_mime_filedata(part, local.constData());
    if (rc != CURLE_OK) throw Error(QStringLiteral("Anexo não encontrado: %1").arg(path));
    // curl_mime_filedata has already set a file name taken from the path; this replaces it with
    // the encoded one. It is not folded, since the value must stay on one line.
    check(curl_mime_filename(part, encodeWords(QFileInfo(path).fileName(), false).constData()), "curl_mime_filename");
    check(curl_mime_encoder(part, "base64"), "curl_mime_encoder");
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

  const CURLcode rc = curl_easy_perform(c);
  password.fill('\0');
  if (rc != CURLE_OK) {
    QString textOut = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    // Without an error reply, a half-received one is preferred to the last complete reply, as it
    // shows where the exchange broke off.
    const QString reply = !transcript.lastError.isEmpty() ? transcript.lastError
                          : !transcript.current.isEmpty() ? transcript.current
                                                          : transcript.last;
    if (!reply.isEmpty()) textOut += QStringLiteral("\r\nResposta do servidor: ") + reply;
    throw Error(textOut);
  }
}

}  // namespace platform::smtp
