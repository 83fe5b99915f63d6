/*
 * Sends mail through real SMTP sessions to a local server and inspects what it received. One
 * server is shared by the fixture's tests, and its stored messages are cleared before each. Tests
 * take a working Server and Message from the fixture, change the part under study, and compare
 * either the server's parsed JSON record or the error text from send. The last test needs no
 * server and checks address parsing and header encoding directly.
 */
#include "platform/Smtp.h"

#include "platform/Error.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace platform::smtp;

namespace {

// An empty result means the message was sent. Only platform::Error is turned into text; another
// exception type would still fail the test.
QString sendError(const Server& aServer, const Message& aMessage) {
  try {
    send(aServer, aMessage);
  } catch (const platform::Error& e) {
    return e.message();
  }
  return {};
}

// When no part has the name, the empty object makes later lookups give empty strings, so the
// comparisons fail instead of crashing.
QJsonObject partNamed(const QJsonObject& aMessage, const QString& aFileName) {
  for (const auto v : aMessage.value(QStringLiteral("parts")).toArray())
    if (v.toObject().value(QStringLiteral("filename")).toString() == aFileName) return v.toObject();
  return {};
}

class Smtp : public ::testing::Test {
protected:
  // Started once for the whole suite. A failed start is noticed in SetUp, which asserts that the
  // server is running.
  static void SetUpTestSuite() {
    sink = new testsupport::SmtpServer;
    sink->start();
  }
  static void TearDownTestSuite() {
    delete sink;
    sink = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(sink && sink->running());
    // Lets each test count messages from zero and read its own as the first.
    sink->clearMessages();
    dir = testsupport::tempDir(QStringLiteral("smtp"));
  }

  // Gives settings that work for both TLS forms. Security::None gets the STARTTLS port, which lets
  // a test speak to the server without encryption. The caFile makes the server's self-signed
  // certificate acceptable.
  Server server(Security aSecurity) const {
    Server s;
    s.host = sink->host();
    s.port = aSecurity == Security::ImplicitTls ? sink->tlsPort() : sink->startTlsPort();
    s.security = aSecurity;
    s.login = true;
    s.user = sink->user();
    s.password = sink->password();
    s.caFile = sink->caFile();
    s.connectTimeoutMs = 10000;
    return s;
  }

  static Message message() {
    Message m;
    m.fromName = QStringLiteral("QUARNEL");
    m.fromAddress = QStringLiteral("remetente@exemplo.com.br");
    // Two recipients separated by a semicolon, one bare and one with a display name, so the
    // default message already exercises the list parser.
    m.to = QStringLiteral("dest1@exemplo.com.br;Fulano de Tal <dest2@exemplo.com.br>");
    m.subject = QStringLiteral("Teste");
    m.body = QStringLiteral("corpo");
    return m;
  }

  QString writeFile(const QString& aName, const QByteArray& aData) const {
    const QString path = QDir(dir).filePath(aName);
    QFile f(path);
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. The file is
    // closed when f goes out of scope, before the path is used.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(aData);
    return path;
  }

  static testsupport::SmtpServer* sink;
  QString dir;
};

testsupport::SmtpServer* Smtp::sink = nullptr;

// Sends the same demanding message over STARTTLS and implicit TLS and expects identical content on
// arrival.
TEST_F(Smtp, HtmlMessageWithTwoAttachmentsArrivesIntactOverBothTlsForms) {
  QByteArray binary;
  // Every byte value appears once, including zero, CR and LF, followed by 5000 random bytes: 5256
  // in total, enough to need many encoded lines.
  for (int i = 0; i < 256; ++i) binary += char(i);
  for (int i = 0; i < 5000; ++i) binary += char(QRandomGenerator::global()->bounded(256));
  // A line with a single dot ends the data in SMTP, and a leading dot is doubled in transit, so
  // both forms must survive unchanged.
  const QByteArray text = QStringLiteral("linha 1\r\nação é\r\n.\r\n.ponto no início\r\n").toUtf8();
  const QString bin = writeFile(QStringLiteral("dados.bin"), binary);
  const QString txt = writeFile(QStringLiteral("relatório.txt"), text);
  // The long dash does not exist in ISO-8859-1, so this subject needs UTF-8, and its length forces
  // it over several encoded words.
  const QString subject = QStringLiteral("Relatório de situação dos serviços – Avisos e Mineração: "
                                         "verificação diária às 08:00 com acentuação ÁÉÍÓÚ çã");
  // The 300 accented letters stand on one line. In quoted-printable each takes three characters,
  // 900 in all, so the line has to be broken softly and joined again by the reader.
  const QString body = QStringLiteral("<html><body><p>Situação: <b>ação</b> concluída às 10h</p>\r\n"
                                      ".\r\n<p>%1</p></body></html>")
                           .arg(QString(300, u'é'));

  for (Security security : {Security::StartTls, Security::ImplicitTls}) {
    SCOPED_TRACE(int(security));
    // Both passes share one test, so the first message must be cleared for index 0 to be the
    // current one.
    sink->clearMessages();
    Message m = message();
    m.cc = QStringLiteral("copia@exemplo.com.br");
    m.bcc = QStringLiteral("oculta@exemplo.com.br");
    m.subject = subject;
    m.body = body;
    m.html = true;
    m.attachments = {bin, txt};
    // A fixed time with an explicit offset keeps the result independent of the machine's zone: -3
    // * 3600 seconds appears as -0300 in the header.
    m.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31), Qt::OffsetFromUTC, -3 * 3600);
    ASSERT_NO_THROW(send(server(security), m));
    ASSERT_TRUE(sink->waitForMessages(1));
    const QJsonObject got = sink->messages().value(0);

    EXPECT_TRUE(got.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(got.value(QStringLiteral("authenticated")).toBool());
    EXPECT_EQ(got.value(QStringLiteral("port")).toInt(),
              security == Security::ImplicitTls ? sink->tlsPort() : sink->startTlsPort());
    EXPECT_EQ(got.value(QStringLiteral("mail_from")).toString(), QStringLiteral("remetente@exemplo.com.br"));
    // The envelope lists To, Cc and Bcc in that order, as bare addresses. The hidden copy must be
    // here or it would not be delivered.
    EXPECT_EQ(got.value(QStringLiteral("rcpt_tos")).toArray().toVariantList(),
              (QVariantList{QStringLiteral("dest1@exemplo.com.br"), QStringLiteral("dest2@exemplo.com.br"),
                            QStringLiteral("copia@exemplo.com.br"), QStringLiteral("oculta@exemplo.com.br")}));
    EXPECT_FALSE(got.value(QStringLiteral("has_bcc")).toBool());
    // The raw text is searched as well, so the hidden address cannot have slipped into some other
    // header.
    EXPECT_FALSE(sink->rawMessages().value(0).contains("oculta@"));
    EXPECT_EQ(got.value(QStringLiteral("subject")).toString(), subject);
    EXPECT_EQ(got.value(QStringLiteral("from")).toString(), QStringLiteral("QUARNEL <remetente@exemplo.com.br>"));
    EXPECT_EQ(got.value(QStringLiteral("to")).toString(),
              QStringLiteral("dest1@exemplo.com.br, Fulano de Tal <dest2@exemplo.com.br>"));
    EXPECT_EQ(got.value(QStringLiteral("cc")).toString(), QStringLiteral("copia@exemplo.com.br"));
    EXPECT_EQ(got.value(QStringLiteral("date")).toString(), QStringLiteral("Tue, 05 Mar 2024 14:07:31 -0300"));
    // The identifier takes its domain from the sender's address.
    EXPECT_TRUE(got.value(QStringLiteral("message_id")).toString().endsWith(QStringLiteral("@exemplo.com.br>")));
    EXPECT_EQ(got.value(QStringLiteral("mime_version")).toString(), QStringLiteral("1.0"));
    EXPECT_EQ(got.value(QStringLiteral("content_type")).toString(), QStringLiteral("multipart/mixed"));

    const QJsonArray parts = got.value(QStringLiteral("parts")).toArray();
    // The body comes first, followed by the two attachments.
    ASSERT_EQ(parts.size(), 3);
    const QJsonObject textPart = parts.at(0).toObject();
    EXPECT_EQ(textPart.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/html"));
    // Every character of this body fits ISO-8859-1, so the charset differs from the one the
    // subject needs.
    EXPECT_EQ(textPart.value(QStringLiteral("charset")).toString(), QStringLiteral("iso-8859-1"));
    EXPECT_EQ(textPart.value(QStringLiteral("encoding")).toString(), QStringLiteral("quoted-printable"));
    EXPECT_EQ(textPart.value(QStringLiteral("text")).toString(), body);

    const QJsonObject binPart = partNamed(got, QStringLiteral("dados.bin"));
    EXPECT_EQ(binPart.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
    EXPECT_EQ(binPart.value(QStringLiteral("encoding")).toString(), QStringLiteral("base64"));
    EXPECT_EQ(QByteArray::fromBase64(binPart.value(QStringLiteral("data")).toString().toLatin1()), binary);
    const QJsonObject txtPart = partNamed(got, QStringLiteral("relatório.txt"));
    // Even a text attachment goes as base64, which keeps its line ends and dots out of reach of
    // the transfer rules.
    EXPECT_EQ(txtPart.value(QStringLiteral("encoding")).toString(), QStringLiteral("base64"));
    EXPECT_EQ(QByteArray::fromBase64(txtPart.value(QStringLiteral("data")).toString().toLatin1()), text);
  }
}

// A bare LF must arrive as CRLF, while existing CRLF pairs must not be doubled. The body mixes
// both.
TEST_F(Smtp, PlainTextBodyKeepsItsLinesAndAccents) {
  Message m = message();
  m.body = QStringLiteral("Olá,\nsegunda linha\r\n\r\nfim: ação");
  m.subject = QStringLiteral("Situação");
  // Called directly, so an error escapes as an exception and fails the test.
  send(server(Security::StartTls), m);
  ASSERT_TRUE(sink->waitForMessages(1));
  const QJsonObject got = sink->messages().value(0);
  EXPECT_EQ(got.value(QStringLiteral("subject")).toString(), QStringLiteral("Situação"));
  const QJsonObject part = got.value(QStringLiteral("parts")).toArray().at(0).toObject();
  EXPECT_EQ(part.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
  EXPECT_EQ(part.value(QStringLiteral("text")).toString(), QStringLiteral("Olá,\r\nsegunda linha\r\n\r\nfim: ação"));
}

// The error must carry the server's 535 reply so the user can see the cause, but must not repeat
// the password that was tried.
TEST_F(Smtp, WrongPasswordFailsWithTheServersReplyAndNoPassword) {
  for (Security security : {Security::StartTls, Security::ImplicitTls}) {
    Server s = server(security);
    s.password = QStringLiteral("errada") + sink->password();
    const QString error = sendError(s, message());
    EXPECT_TRUE(error.contains(QStringLiteral("Login denied"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Resposta do servidor: 535"))) << error.toStdString();
    EXPECT_FALSE(error.contains(s.password));
  }
  // Neither failed login may leave a message behind.
  EXPECT_EQ(sink->messages().size(), 0);
}

// Two separate refusals: first the client's own, with a fixed text and no server reply, then the
// server's 530 once the client has been told to proceed.
TEST_F(Smtp, LoginWithoutTlsIsRefusedUnlessAllowed) {
  Server s = server(Security::None);
  const QString refused = sendError(s, message());
  EXPECT_EQ(refused, QStringLiteral("Autenticação SMTP recusada sem conexão criptografada: "
                                    "ative SSL/TLS nas configurações de e-mail."));
  // Allowed by the caller, the sink still refuses: it offers AUTH only after STARTTLS.
  s.allowPlainLogin = true;
  const QString error = sendError(s, message());
  EXPECT_TRUE(error.contains(QStringLiteral("Resposta do servidor: 530"))) << error.toStdString();
  EXPECT_FALSE(error.contains(s.password));
  EXPECT_EQ(sink->messages().size(), 0);
}

TEST_F(Smtp, UntrustedCertificateIsRefused) {
  for (Security security : {Security::StartTls, Security::ImplicitTls}) {
    Server s = server(security);
    s.caFile.clear();  // the sink's self-signed certificate is in no trust store
    const QString error = sendError(s, message());
    // The match ignores case because the wording comes from the TLS library.
    EXPECT_TRUE(error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << error.toStdString();
  }
  // The right certificate under a name it was not made for.
  Server s = server(Security::ImplicitTls);
  // The certificate file is still supplied here, so trust in the issuer is not what changes; only
  // the host name does. Any error text is accepted.
  s.host = QStringLiteral("127.0.0.2");
  const QString error = sendError(s, message());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(sink->messages().size(), 0);
}

TEST_F(Smtp, MessageWithoutLoginReachesTheSinkThatRequiresIt) {
  Server s = server(Security::StartTls);
  // User and password remain set, so the flag alone decides whether the client logs in. The 530
  // reply shows that no login was attempted.
  s.login = false;
  const QString error = sendError(s, message());
  EXPECT_TRUE(error.contains(QStringLiteral("Resposta do servidor: 530"))) << error.toStdString();
}

TEST(SmtpText, AddressListsAndHeaderWords) {
  // Semicolons and commas both separate entries, but the comma inside the quoted name does not.
  // The doubled semicolon gives an empty entry, which is dropped, leaving four addresses.
  const QList<Address> list =
      parseAddressList(QStringLiteral(" a@x.com ; \"Silva, José\" <b@y.com>,c@z.com;; Maria <m@w.com> "));
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[0].address, QStringLiteral("a@x.com"));
  EXPECT_EQ(list[1].name, QStringLiteral("Silva, José"));
  EXPECT_EQ(list[1].address, QStringLiteral("b@y.com"));
  EXPECT_EQ(list[2].address, QStringLiteral("c@z.com"));
  EXPECT_EQ(list[3].name, QStringLiteral("Maria"));
  // A list made only of separators and blanks is empty, not an error.
  EXPECT_TRUE(parseAddressList(QStringLiteral(" ; , ")).isEmpty());

  // Plain ASCII is left readable and gets no encoding.
  EXPECT_EQ(encodeHeaderText(QStringLiteral("Teste simples")), QByteArray("Teste simples"));
  // Text that fits ISO-8859-1 uses it, so this one becomes =?ISO-8859-1?B?Yefjbw==?= with one byte
  // per letter.
  EXPECT_EQ(encodeHeaderText(QStringLiteral("ação")), QByteArray("=?ISO-8859-1?B?") +
                                                         QStringLiteral("ação").toLatin1().toBase64() + "?=");
  // CR and LF each become a blank, hence the two spaces. Left in place, they would start a new
  // header line and add a recipient.
  EXPECT_EQ(encodeHeaderText(QStringLiteral("linha\r\nBcc: x@y")), QByteArray("linha  Bcc: x@y"));
  // The dash and the euro sign are outside ISO-8859-1, so the whole text switches to UTF-8.
  EXPECT_EQ(encodeHeaderText(QStringLiteral("– 10 €")),
            QByteArray("=?UTF-8?B?") + QStringLiteral("– 10 €").toUtf8().toBase64() + "?=");
  // An encoded word may have at most 75 characters. Base64 turns the 200 Latin-1 bytes into 268
  // characters and the 300 UTF-8 bytes into 400, so both texts must be split across lines.
  for (const QString& long_ : {QString(200, u'ç'), QString(100, u'€')})
    for (const QByteArray& line : encodeHeaderText(long_).split('\n')) EXPECT_LE(line.trimmed().size(), 75);
}

}  // namespace
