/*
 * Drives the sender whose fields are all given by the caller, and compares what a shared local
 * SMTP server received, or the error text that came back. completo() gives a message that would
 * send; the tests then change a few fields or one setting, so a failure points at that change.
 * Later setter calls replace earlier values. Failures arrive as platform::Error with class and
 * method in front, and erro() turns them into text.
 */
#include "transfer/Email.Enviar.h"

#include "foundation/Clock.h"
#include "tests/support/SmtpServer.h"
#include "tests/transfer/TransferTestEnv.h"
#include "transfer/Email.Controller.h"

#include <QJsonArray>

namespace {

class EmailEnviar : public ::testing::Test {
protected:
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
    sink->clearMessages();
    env.setUp(false, {{QString::fromLatin1(EmailSettings::kSmtpCaFile), sink->caFile()}});
  }
  void TearDown() override { env.tearDown(); }

  // Every field a send needs, for the STARTTLS port.
  static std::shared_ptr<iEmailEnviar> completo() {
    auto e = TEmailController::New(QStringLiteral("ADMIN"))->Enviar();
    e->SetAssunto(QStringLiteral("Teste de envio"))
        .SetMensagem(QStringLiteral("Mensagem de teste"))
        .SetRemetente(sink->user())
        .SetUsuario(sink->user())
        .SetSenha(sink->password())
        .SetDestinatarios(QStringLiteral("suporte@exemplo.com.br"))
        .SetHost(sink->host())
        .SetPorta(sink->startTlsPort())
        .SetAutenticacaoSSLeTLS(true)
        .SetUseTLS(utiUseExplicitTLS)
        .SetExigirAutenticacaoEmail(true);
    return e;
  }

  // Gives the error text, or an empty string when no error was raised. The result of Enviar itself
  // is dropped, so the test for success calls Enviar directly.
  static QString erro(const std::shared_ptr<iEmailEnviar>& aEnviar) {
    try {
      aEnviar->Enviar();
    } catch (const platform::Error& e) {
      return e.message();
    }
    return {};
  }

  static testsupport::SmtpServer* sink;
  transfertest::Env env;
};

testsupport::SmtpServer* EmailEnviar::sink = nullptr;

TEST_F(EmailEnviar, SendsHtmlWithTheExistingAttachmentsOverBothTlsForms) {
  // 3016 bytes that a text-mode transfer would spoil: a bare line feed, zeros, bytes that are not
  // UTF-8, and a line with a single dot, which ends the message data in SMTP.
  const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\0') + QByteArray("\xff\xfe\r\n.\r\n", 7);
  const QString existente = env.writeFile(QStringLiteral("relatorio.pdf"), pdf);
  const QString segundo = env.writeFile(QStringLiteral("status.txt"), QByteArray("Situação\r\n"));
  // Never written to disk: the sender must skip it without an error, which leaves three parts, the
  // body and two files.
  const QString faltando = env.dir + QStringLiteral("/nao_existe.zip");
  Clock::FakeScope clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31)));

  // use and port must fit: the first two forms start in plain SMTP and upgrade, the third begins
  // with the TLS handshake. mode and method vary without changing the outcome.
  struct Case {
    TIdUseTLSquar use;
    int port;
    TIdSSLModequar mode;
    TIdSSLVersionquar method;
  } cases[] = {
      {utiUseExplicitTLS, sink->startTlsPort(), sslmiClient, sslviTLSv1_2},
      {utiUseRequireTLS, sink->startTlsPort(), sslmiBoth, sslviTLSv1},
      // Older methods and the server role still give a TLS 1.2+ client.
      {utiUseImplicitTLS, sink->tlsPort(), sslmiServer, sslviSSLv23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    sink->clearMessages();
    auto e = completo();
    e->SetNome(QStringLiteral("   "))  // blank keeps the default name
        .SetAssunto(QStringLiteral("  Relatório de situação  "))
        .SetMensagem(QStringLiteral("\r\n<HTML><body>Situação <b>OK</b></body></HTML>\r\n"))
        .SetDestinatarios(QStringLiteral("a@exemplo.com.br; b@exemplo.com.br"))
        .SetDestinatariosCopia(QStringLiteral("c@exemplo.com.br"))
        .SetDestinatariosCopiaOculta(QStringLiteral("d@exemplo.com.br"))
        .SetAnexos(faltando + QStringLiteral(" ; ") + existente + u';' + segundo)
        .SetPorta(c.port)
        .SetUseTLS(c.use)
        .SetSSLOptionsMode(c.mode)
        .SetSSLOptionsMethod(c.method);
    EXPECT_TRUE(e->Enviar());
    ASSERT_TRUE(sink->waitForMessages(1));
    const QJsonObject got = sink->messages().value(0);
    EXPECT_TRUE(got.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(got.value(QStringLiteral("authenticated")).toBool());
    EXPECT_EQ(got.value(QStringLiteral("port")).toInt(), c.port);
    EXPECT_EQ(got.value(QStringLiteral("from")).toString(), QStringLiteral("QUARNEL <") + sink->user() + u'>');
    EXPECT_EQ(got.value(QStringLiteral("subject")).toString(), QStringLiteral("Relatório de situação"));
    // Two To addresses, one Cc and one Bcc make 4 envelope recipients. The Bcc address belongs
    // there but must not show in the headers.
    EXPECT_EQ(got.value(QStringLiteral("rcpt_tos")).toArray().size(), 4);
    EXPECT_FALSE(got.value(QStringLiteral("has_bcc")).toBool());
    // Qt's RFC 2822 format leaves out the weekday, so it is added by hand and must fit the faked
    // date: 5 March 2024 is a Tuesday. The header then reads "Tue, 05 Mar 2024 14:07:31" plus the
    // zone offset.
    EXPECT_EQ(got.value(QStringLiteral("date")).toString(), QStringLiteral("Tue, ") + clock.Now().toString(Qt::RFC2822Date));
    const QJsonArray parts = got.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("content_type")).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("<HTML><body>Situação <b>OK</b></body></HTML>"));
    EXPECT_EQ(parts[1].toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("relatorio.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(parts[1].toObject().value(QStringLiteral("data")).toString().toLatin1()), pdf);
    EXPECT_EQ(parts[2].toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("status.txt"));
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toObject().value(QStringLiteral("data")).toString().toLatin1()),
              QByteArray("Situação\r\n"));
  }
}

// The sender stops at the first empty field. Six cases leave out one field; the last leaves out
// recipients and subject, and FAssunto must be named because it is checked first. Text made only
// of blanks and line breaks counts as empty.
TEST_F(EmailEnviar, MissingFieldsAreNamedInOrder) {
  struct Case {
    std::function<void(iEmailEnviar&)> clear;
    QString field;
  } cases[] = {
      {[](iEmailEnviar& e) { e.SetAssunto(QStringLiteral(" ")); }, QStringLiteral("FAssunto")},
      {[](iEmailEnviar& e) { e.SetMensagem(QStringLiteral("\r\n ")); }, QStringLiteral("FMensagem")},
      {[](iEmailEnviar& e) { e.SetRemetente(QString()); }, QStringLiteral("FRemetente")},
      {[](iEmailEnviar& e) { e.SetUsuario(QString()); }, QStringLiteral("FUsuario")},
      // Account and password are required even without logging in.
      {[](iEmailEnviar& e) { e.SetExigirAutenticacaoEmail(false).SetSenha(QString()); }, QStringLiteral("FSenha")},
      {[](iEmailEnviar& e) { e.SetDestinatarios(QString()); }, QStringLiteral("FDestinatarios")},
      {[](iEmailEnviar& e) { e.SetDestinatarios(QString()).SetAssunto(QString()); }, QStringLiteral("FAssunto")},
  };
  for (const Case& c : cases) {
    auto e = completo();
    c.clear(*e);
    EXPECT_EQ(erro(e), QStringLiteral("Erro ao executar o comando TEmailEnviar.Enviar:\r\nInforme o parâmetro \"") +
                           c.field + QStringLiteral("\"."));
  }
  EXPECT_EQ(sink->messages().size(), 0);
}

TEST_F(EmailEnviar, WithoutTheTlsSwitchTheTlsOptionsAreIgnored) {
  // Implicit TLS is set but the switch is off: plain SMTP reaches the STARTTLS port, and the
  // sink asks for a login that was not given.
  auto e = completo();
  e->SetAutenticacaoSSLeTLS(false).SetUseTLS(utiUseImplicitTLS).SetExigirAutenticacaoEmail(false);
  // A 530 reply can be read here only over plain SMTP; had the implicit TLS setting been used, the
  // handshake would have failed first.
  const QString error = erro(e);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Erro ao executar o comando TEmailEnviar.Enviar:\r\n"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("Resposta do servidor: 530"))) << error.toStdString();
  // With the log-in switch on, the sender refuses to send the password in the clear.
  e->SetExigirAutenticacaoEmail(true);
  // The same object is used again with only the log-in switch changed. The whole text is compared,
  // so a server reply added to it would fail the test.
  EXPECT_EQ(erro(e), QStringLiteral("Erro ao executar o comando TEmailEnviar.Enviar:\r\n"
                                    "Autenticação SMTP recusada sem conexão criptografada: "
                                    "ative SSL/TLS nas configurações de e-mail."));
  EXPECT_EQ(sink->messages().size(), 0);
}

TEST_F(EmailEnviar, PlainLoginWhenTheSettingAllowsIt) {
  // Same switches as at the end of the test above, TLS off and log-in on, but with this setting
  // the client's own refusal must give way to a server reply.
  Settings::Override allow(QString::fromLatin1(EmailSettings::kSmtpAllowPlainLogin), QStringLiteral("1"));
  auto e = completo();
  e->SetAutenticacaoSSLeTLS(false);
  // The client tries; this sink offers AUTH only after STARTTLS and refuses the mail.
  const QString error = erro(e);
  EXPECT_TRUE(error.contains(QStringLiteral("Resposta do servidor: 530"))) << error.toStdString();
  EXPECT_FALSE(error.contains(sink->password()));
}

TEST_F(EmailEnviar, WrongPasswordReachesTheCallerWithoutThePassword) {
  auto e = completo();
  // Still filled in, so it passes the check for empty fields and is refused by the server, with
  // reply 535.
  const QString wrong = sink->password() + QStringLiteral("x");
  e->SetSenha(wrong);
  const QString error = erro(e);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Erro ao executar o comando TEmailEnviar.Enviar:\r\n"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("535"))) << error.toStdString();
  EXPECT_FALSE(error.contains(wrong));
}

TEST_F(EmailEnviar, CertificateOutsideTheTrustedSetIsRefused) {
  // Takes away the CA file that SetUp gave, so the server's certificate no longer chains to
  // anything the client accepts. The message itself is left complete, so that nothing else can
  // cause the failure.
  Settings::Override noCa(QString::fromLatin1(EmailSettings::kSmtpCaFile), QString());
  const QString error = erro(completo());
  EXPECT_TRUE(error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << error.toStdString();
  EXPECT_EQ(sink->messages().size(), 0);
}

}  // namespace
