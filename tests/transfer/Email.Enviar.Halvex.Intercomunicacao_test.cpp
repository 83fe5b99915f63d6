/*
 * Sends messages through the mail operation to a local SMTP sink, with the account and TLS options
 * taken from a row of HALVEX_PARAMETROS. A test starts from a valid row, changes it, stores it
 * with gravar, and then sends the message built by mensagem; the row must be stored before Enviar
 * runs. Successful sends are checked by what the sink received, failed ones by the exact or
 * leading error text. The sink is shared by the suite, so its messages are cleared before each
 * test, while the database environment is set up and torn down per test.
 */
#include "transfer/Email.Enviar.Halvex.Intercomunicacao.h"

#include "foundation/Scrambler.h"
#include "tests/support/SmtpServer.h"
#include "tests/transfer/TransferTestEnv.h"
#include "transfer/Email.Controller.h"

#include <QJsonArray>

namespace {

// The values of one settings row. The defaults describe an authenticated STARTTLS connection, so a
// test need only name what it changes; the empty texts and port 0 are filled in by valida.
struct Linha {
  QString email;
  QString senha;  // clear; stored scrambled
  QString host;
  int porta = 0;
  int exigir = 1;
  int sslTls = 1;
  int useTls = 1;
  int explicito = 1;
  int modo = 1;
  int metodo = 5;
};

class EmailEnviarHalvexIntercomunicacao : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The result of starting is not examined here; SetUp checks that the sink is running before
    // each test.
    sink = new testsupport::SmtpServer;
    sink->start();
  }
  static void TearDownTestSuite() {
    delete sink;
    sink = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so tests do not run against a sink that failed
    // to start. TearDown still runs.
    ASSERT_TRUE(sink && sink->running());
    sink->clearMessages();
    // Passes the sink's CA file to the mail settings, so that the TLS client can verify the
    // certificate the sink presents.
    env.setUp(true, {{QString::fromLatin1(EmailSettings::kSmtpCaFile), sink->caFile()}});
  }
  void TearDown() override { env.tearDown(); }

  // A row with which sending succeeds. The host is deliberately surrounded by blanks, so the tests
  // that connect also show that it is trimmed.
  Linha valida() const {
    Linha l;
    l.email = sink->user();
    l.senha = sink->password();
    l.host = QStringLiteral("  ") + sink->host() + QStringLiteral(" ");
    l.porta = sink->startTlsPort();
    return l;
  }

  // Writes the row under the fixed CODIGO 1, and MATCHING makes a later call replace it instead of
  // adding a second. The values are bound by position, so their order must follow the column list.
  void gravar(const Linha& l) const {
    // An empty password is stored as empty and not scrambled, so that the case of a missing
    // password really reaches the sender as one.
    const QString scrambled = l.senha.isEmpty() ? QString() : Scrambler::Crypt(QStringLiteral("C"), l.senha);
    env.exec(QStringLiteral("UPDATE OR INSERT INTO HALVEX_PARAMETROS (CODIGO, EMAIL, EMAIL_REMETENTE_SENHA, HOST_EMAIL, "
                            "PORTA_EMAIL, EXIGIR_AUTENTICACAO_EMAIL, AUTENTICACAOSSL_TLS, EMAIL_USETSL, "
                            "EMAIL_EXPLICITO_TSL, EMAIL_MODOSSL, EMAIL_METODOSSL) "
                            "VALUES (1, :E, :S, :H, :P, :X, :A, :U, :T, :M, :Q) MATCHING (CODIGO)"),
             {l.email, scrambled, l.host, l.porta, l.exigir, l.sslTls, l.useTls, l.explicito, l.modo, l.metodo});
  }

  // A complete message without connection data, since that comes from the database. Tests change
  // single fields on the returned object before sending.
  static std::shared_ptr<iEmailEnviarHalvexIntercomunicacao> mensagem() {
    auto e = TEmailController::New(QString())->EnviarHalvexIntercomunicacao();
    e->SetNome(QStringLiteral("QUARNELSRV"))
        .SetAssunto(QStringLiteral("Falha nos serviços"))
        .SetMensagem(QStringLiteral("<html><body>Serviço parado</body></html>"))
        .SetDestinatarios(QStringLiteral("suporte@exemplo.com.br"));
    return e;
  }

  // Returns the error text, or an empty text if sending raised nothing, so a send that
  // unexpectedly succeeds fails the comparison in the caller. Exceptions of other types pass
  // through and fail the test.
  static QString erro(const std::shared_ptr<iEmailEnviarHalvexIntercomunicacao>& aEnviar) {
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

testsupport::SmtpServer* EmailEnviarHalvexIntercomunicacao::sink = nullptr;

TEST_F(EmailEnviarHalvexIntercomunicacao, SendsWithTheStoredSettings) {
  const QString anexo = env.writeFile(QStringLiteral("Halvex_status.txt"), QByteArray("status: parado\r\n"));
  struct Case {
    int explicito;
    int porta;
    int modo;
    int metodo;
  } cases[] = {
      {1, sink->startTlsPort(), 1, 5},  // STARTTLS
      {0, sink->tlsPort(), 0, 0},       // implicit TLS; server+client mode and SSLv2 still give a TLS 1.2+ client
      {1, sink->startTlsPort(), 3, 9},  // unassigned mode, unknown method left at its default
  };
  // The row is rewritten per case, and a new message object is used, so that no settings from the
  // previous case remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.porta);
    // Cleared per case so that waiting for one message and reading index 0 both refer to the
    // message just sent.
    sink->clearMessages();
    Linha l = valida();
    l.explicito = c.explicito;
    l.porta = c.porta;
    l.modo = c.modo;
    l.metodo = c.metodo;
    gravar(l);
    auto e = mensagem();
    e->SetDestinatariosCopia(QStringLiteral(" copia@exemplo.com.br "))
        .SetDestinatariosCopiaOculta(QStringLiteral("oculta@exemplo.com.br"))
        .SetAnexos(anexo);
    EXPECT_TRUE(e->Enviar());
    // The sink takes messages in independently of the sender, so the test waits for the record
    // before reading it.
    ASSERT_TRUE(sink->waitForMessages(1));
    const QJsonObject got = sink->messages().value(0);
    EXPECT_EQ(got.value(QStringLiteral("port")).toInt(), c.porta);
    EXPECT_TRUE(got.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(got.value(QStringLiteral("authenticated")).toBool());
    EXPECT_EQ(got.value(QStringLiteral("mail_from")).toString(), sink->user());
    EXPECT_EQ(got.value(QStringLiteral("from")).toString(), QStringLiteral("QUARNELSRV <") + sink->user() + u'>');
    EXPECT_EQ(got.value(QStringLiteral("subject")).toString(), QStringLiteral("Falha nos serviços"));
    EXPECT_EQ(got.value(QStringLiteral("cc")).toString(), QStringLiteral("copia@exemplo.com.br"));
    // The envelope lists recipients in the order To, Cc, Bcc. The hidden copy is expected here,
    // while the cc header checked above holds the visible copy alone, without the blanks it was
    // given with.
    EXPECT_EQ(got.value(QStringLiteral("rcpt_tos")).toArray().toVariantList(),
              (QVariantList{QStringLiteral("suporte@exemplo.com.br"), QStringLiteral("copia@exemplo.com.br"),
                            QStringLiteral("oculta@exemplo.com.br")}));
    const QJsonArray parts = got.value(QStringLiteral("parts")).toArray();
    // The HTML body comes first and the attachment second. The count is asserted because both are
    // read by index, and the attachment carries its bare file name, not the path.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("content_type")).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(parts[1].toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("Halvex_status.txt"));
  }
}

TEST_F(EmailEnviarHalvexIntercomunicacao, TlsColumnsAreNotReadWhenSslTlsIsOff) {
  // EMAIL_USETSL 1 on the implicit-TLS port: read, it would work; unread, the connection is
  // plain and the sender does not log in over it.
  Linha l = valida();
  l.sslTls = 0;
  l.explicito = 0;
  l.porta = sink->tlsPort();
  gravar(l);
  // The text names TEmailEnviar, the inner sender, because the stored settings pass the checks of
  // the outer class and the refusal arises only when logging in.
  EXPECT_EQ(erro(mensagem()), QStringLiteral("Erro ao executar o comando TEmailEnviar.Enviar:\r\n"
                                             "Autenticação SMTP recusada sem conexão criptografada: "
                                             "ative SSL/TLS nas configurações de e-mail."));
  EXPECT_EQ(sink->messages().size(), 0);
}

TEST_F(EmailEnviarHalvexIntercomunicacao, MissingInputsAndSettingsAreNamed) {
  // A case spoils exactly one value: the first function changes the row before it is stored, the
  // second changes the message before it is sent. The last field is the name expected in the
  // error. Texts of blanks count as missing, and so does port 0.
  struct Case {
    std::function<void(Linha&)> linha;
    std::function<void(iEmailEnviarHalvexIntercomunicacao&)> mensagem;
    QString campo;
  } cases[] = {
      {[](Linha&) {}, [](auto& e) { e.SetNome(QStringLiteral("  ")); }, QStringLiteral("FNome")},
      {[](Linha&) {}, [](auto& e) { e.SetAssunto(QString()); }, QStringLiteral("FAssunto")},
      {[](Linha&) {}, [](auto& e) { e.SetMensagem(QString()); }, QStringLiteral("FMensagem")},
      {[](Linha&) {}, [](auto& e) { e.SetDestinatarios(QString()); }, QStringLiteral("FDestinatarios")},
      {[](Linha& l) { l.email = QStringLiteral("   "); }, [](auto&) {}, QStringLiteral("FRemetente")},
      {[](Linha& l) { l.senha.clear(); }, [](auto&) {}, QStringLiteral("FSenha")},
      {[](Linha& l) { l.host = QStringLiteral(" "); }, [](auto&) {}, QStringLiteral("FHost")},
      {[](Linha& l) { l.porta = 0; }, [](auto&) {}, QStringLiteral("FPorta")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.campo.toStdString());
    Linha l = valida();
    c.linha(l);
    gravar(l);
    auto e = mensagem();
    c.mensagem(*e);
    EXPECT_EQ(erro(e), QStringLiteral("Erro ao executar o comando TEmailEnviarHalvexIntercomunicacao.Enviar:\r\n"
                                      "Informe o parâmetro \"") +
                           c.campo + QStringLiteral("\"."));
  }
  // No settings row at all.
  env.exec(QStringLiteral("DELETE FROM HALVEX_PARAMETROS"));
  // With the row gone, sender, password, host and port are all missing, and the error names the
  // sender, which shows that it is checked first among them.
  EXPECT_EQ(erro(mensagem()), QStringLiteral("Erro ao executar o comando TEmailEnviarHalvexIntercomunicacao.Enviar:\r\n"
                                             "Informe o parâmetro \"FRemetente\"."));
  EXPECT_EQ(sink->messages().size(), 0);
}

TEST_F(EmailEnviarHalvexIntercomunicacao, SenderAndConnectionErrorsPassUnchanged) {
  Linha l = valida();
  // A well-formed but wrong password passes the check for missing values, so the error comes from
  // the server's answer; 535 is the SMTP code for failed authentication.
  l.senha = QStringLiteral("outra-senha-guardada");
  gravar(l);
  const QString login = erro(mensagem());
  EXPECT_TRUE(login.startsWith(QStringLiteral("Erro ao executar o comando TEmailEnviar.Enviar:\r\n"))) << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("535"))) << login.toStdString();
  // The stored password must not appear in the error text, which may be shown or logged.
  EXPECT_FALSE(login.contains(l.senha));

  // Without this file the database connection cannot be set up, so the operation fails before it
  // reads any mail settings.
  QFile::remove(env.dir + QStringLiteral("/formatador.ini"));
  const QString conexao = erro(mensagem());
  // The connection factory's own text, not wrapped again.
  EXPECT_TRUE(conexao.startsWith(QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.")))
      << conexao.toStdString();
  EXPECT_TRUE(conexao.contains(QStringLiteral("Formatador.ini"))) << conexao.toStdString();
}

}  // namespace
