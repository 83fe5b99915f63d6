/*
 * Sends mail through the sender that takes its account from the PARAMETROS row in the database,
 * and checks what a local SMTP server received. The tests put that row in the state they need,
 * build a message with subject, text and recipient, and send it. The server is started once for
 * the suite and shared, so its messages are cleared before each test. Default host, account and
 * sender come from settings that SetUp points at the same server, which is why an empty account
 * can still deliver.
 */
#include "transfer/Email.Enviar.Quarnel.h"

#include "tests/support/SmtpServer.h"
#include "tests/transfer/TransferTestEnv.h"
#include "transfer/Email.Controller.h"
#include "transfer/Email.Funcoes.h"

#include <QJsonArray>

namespace {

const int kChave = 7;
const QString kRemetentePadrao = QStringLiteral("avisos@exemplo.com.br");

class EmailEnviarQuarnel : public ::testing::Test {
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
    // A fatal failure here keeps the test body from running against a server that did not start.
    ASSERT_TRUE(sink && sink->running());
    sink->clearMessages();
    env.setUp(true, {{QString::fromLatin1(EmailSettings::kSmtpCaFile), sink->caFile()},
                     {QString::fromLatin1(EmailSettings::kShiftKey), QString::number(kChave)},
                     {QString::fromLatin1(EmailSettings::kDefaultHost), sink->host()},
                     {QString::fromLatin1(EmailSettings::kDefaultUser), sink->user()},
                     {QString::fromLatin1(EmailSettings::kDefaultPassword), sink->password()},
                     {QString::fromLatin1(EmailSettings::kDefaultSender), kRemetentePadrao}});
  }
  void TearDown() override { env.tearDown(); }

  // MATCHING (CODIGO) makes a second call replace row 1 instead of adding another. The password
  // goes into the column as given, so callers must scramble it first. Log-in and TLS are always
  // on; aExplicito picks STARTTLS with 1 and TLS from the first byte with 0, and must fit aPorta.
  void gravar(const QString& aEmail, const QString& aSenhaGuardada, const QString& aHost, int aPorta, int aExplicito) const {
    env.exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETROS (CODIGO, EMAIL, EMAIL_REMETENTE_SENHA, HOST_EMAIL, "
                            "PORTA_EMAIL, EXIGIR_AUTENTICACAO_EMAIL, AUTENTICACAOSSL_TLS, EMAIL_USETSL, "
                            "EMAIL_EXPLICITO_TSL, EMAIL_MODOSSL, EMAIL_METODOSSL) "
                            "VALUES (1, :E, :S, :H, :P, 1, 1, 1, :T, 1, 5) MATCHING (CODIGO)"),
             {aEmail, aSenhaGuardada, aHost, aPorta, aExplicito});
  }

  static std::shared_ptr<iEmailEnviarQuarnel> mensagem() {
    auto e = TEmailController::New(QString())->EnviarQuarnel();
    e->SetAssunto(QStringLiteral("Teste Quarnel")).SetMensagem(QStringLiteral("Olá")).SetDestinatarios(QStringLiteral("x@exemplo.com.br"));
    return e;
  }

  // Empty when nothing was thrown, even if Enviar returned false; other exception types pass
  // through and fail the test.
  static QString erro(const std::shared_ptr<iEmailEnviarQuarnel>& aEnviar) {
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

testsupport::SmtpServer* EmailEnviarQuarnel::sink = nullptr;

TEST_F(EmailEnviarQuarnel, StoredAccountWithTheShiftScrambledPassword) {
  const QString guardada = TEmailController::New(QString())->Funcoes()->Codificar(sink->password(), kChave);
  gravar(sink->user(), guardada, sink->host(), sink->tlsPort(), 0);
  EXPECT_TRUE(mensagem()->Enviar());
  ASSERT_TRUE(sink->waitForMessages(1));
  const QJsonObject got = sink->messages().value(0);
  EXPECT_EQ(got.value(QStringLiteral("port")).toInt(), sink->tlsPort());
  EXPECT_TRUE(got.value(QStringLiteral("authenticated")).toBool());
  EXPECT_EQ(got.value(QStringLiteral("mail_from")).toString(), sink->user());
  EXPECT_EQ(got.value(QStringLiteral("from")).toString(), QStringLiteral("QUARNEL <") + sink->user() + u'>');
  const QJsonObject part = got.value(QStringLiteral("parts")).toArray().at(0).toObject();
  EXPECT_EQ(part.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
  EXPECT_EQ(part.value(QStringLiteral("text")).toString(), QStringLiteral("Olá"));

  // Restored with another key, the password is wrong; the error does not show it.
  Settings::Override outraChave(QString::fromLatin1(EmailSettings::kShiftKey), QString::number(kChave + 1));
  // Codes come back one too low: "abc" stored with key 7 is "jih", and key 8 turns that into
  // "`ab". The 535 reply shows that the log-in was tried and refused.
  const QString e = erro(mensagem());
  EXPECT_TRUE(e.contains(QStringLiteral("535"))) << e.toStdString();
  EXPECT_FALSE(e.contains(sink->password()));
}

TEST_F(EmailEnviarQuarnel, EmptyAccountUsesTheDefaultAccountAndSender) {
  gravar(QString(), QString(), sink->host(), sink->startTlsPort(), 1);
  EXPECT_TRUE(mensagem()->Enviar());
  ASSERT_TRUE(sink->waitForMessages(1));
  const QJsonObject got = sink->messages().value(0);
  EXPECT_EQ(got.value(QStringLiteral("port")).toInt(), sink->startTlsPort());
  EXPECT_TRUE(got.value(QStringLiteral("authenticated")).toBool());
  // The envelope sender is the default sender, not the account used to log in.
  EXPECT_EQ(got.value(QStringLiteral("mail_from")).toString(), kRemetentePadrao);
}

TEST_F(EmailEnviarQuarnel, EmptyHostAndPortFallBackToTheDefaultHostAndPort465) {
  // All defaults: the default host on port 465, plain SMTP. Nothing listens there in the
  // tests, so the attempt shows in the sender's error.
  env.exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETROS (CODIGO) VALUES (1) MATCHING (CODIGO)"));
  // The first pass has a row with only its key, the second no row at all, and both must end at the
  // same defaults. The DELETE therefore has to come after the first send.
  for (bool apagar : {false, true}) {
    SCOPED_TRACE(apagar);
    if (apagar) env.exec(QStringLiteral("DELETE FROM PARAMETROS"));
    const QString e = erro(mensagem());
    EXPECT_TRUE(e.startsWith(QStringLiteral("Erro ao executar o comando TEmailEnviar.Enviar:\r\n"))) << e.toStdString();
    EXPECT_TRUE(e.contains(sink->host() + QStringLiteral(" port 465"))) << e.toStdString();
  }
}

TEST_F(EmailEnviarQuarnel, BlankNameFailsUnlikeTheFieldByFieldSender) {
  auto e = mensagem();
  // The error names TEmailEnviarQuarnel, so the blank name is caught before TEmailEnviar, which
  // would keep its default name.
  e->SetNome(QStringLiteral("   "));
  EXPECT_EQ(erro(e), QStringLiteral("Erro ao executar o comando TEmailEnviarQuarnel.Enviar:\r\nInforme o parâmetro \"FNome\"."));
}

}  // namespace
