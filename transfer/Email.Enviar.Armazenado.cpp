/*
 * Sends an e-mail with the SMTP settings stored in a database table. EnviarArmazenado checks the
 * caller's fields, connects, has LerConfiguracao read the row and maps its columns to members. The
 * derived class then completes them in AplicarConfiguracao, and the sender obtained from FiEmail
 * receives the whole set. The members are the shared state between these steps, so their order
 * matters.
 */
#include "transfer/Email.Enviar.Armazenado.h"

#include "foundation/Conexao.Quarnel.FireDac.h"
#include "foundation/SysUtils.h"
#include "transfer/Email.Controller.h"
#include "transfer/Email.Enviar.h"

// Gives the header's Store template its trimming without SysUtils.h having to be included there.
QString EmailTrim(const QString& aValue) { return SysUtils::Trim(aValue); }

TEmailEnviarArmazenadoBase::TEmailEnviarArmazenadoBase(const QString& aClassName, const QString& aUser,
                                                       const QString& aTabela)
    : FFrame(aClassName, aUser), FTabela(aTabela) {}

QString TEmailEnviarArmazenadoBase::Informe(const QString& aField) {
  return QStringLiteral("Informe o parâmetro \"%1\".").arg(aField);
}

// Leaves the query and the transaction open for EnviarArmazenado's clean-up to close. aEncontrada
// tells an empty table from a row with blank columns; without a row the returned struct keeps its
// defaults, such as port 0 and SSL mode -1.
TEmailLinhaConfiguracao TEmailEnviarArmazenadoBase::LerConfiguracao(bool& aEncontrada) {
  // Ends a transaction that is still active, so that start() begins a new one.
  if (FTraPadrao->active()) FTraPadrao->rollback();
  FTraPadrao->start();
  FQryPadrao->close();
  // The table name is joined in as text because SQL parameters can stand for values but not for
  // table names. It therefore has to be a fixed name supplied by the derived class.
  FQryPadrao->setSql(QStringLiteral("SELECT FIRST 1 CODIGO, EMAIL, EMAIL_REMETENTE_SENHA, HOST_EMAIL, PORTA_EMAIL, "
                                    "EXIGIR_AUTENTICACAO_EMAIL, AUTENTICACAOSSL_TLS, EMAIL_USETSL, "
                                    "EMAIL_EXPLICITO_TSL, EMAIL_MODOSSL, EMAIL_METODOSSL FROM ") +
                     FTabela);
  FQryPadrao->open();
  TEmailLinhaConfiguracao linha;
  aEncontrada = !FQryPadrao->isEmpty();
  if (!aEncontrada) return linha;
  auto& q = *FQryPadrao;
  linha.EMAIL = q.fieldByName(QStringLiteral("EMAIL")).asString();
  linha.EMAIL_REMETENTE_SENHA = q.fieldByName(QStringLiteral("EMAIL_REMETENTE_SENHA")).asString();
  linha.HOST_EMAIL = q.fieldByName(QStringLiteral("HOST_EMAIL")).asString();
  linha.PORTA_EMAIL = q.fieldByName(QStringLiteral("PORTA_EMAIL")).asInteger();
  linha.EXIGIR_AUTENTICACAO_EMAIL = q.fieldByName(QStringLiteral("EXIGIR_AUTENTICACAO_EMAIL")).asInteger();
  linha.AUTENTICACAOSSL_TLS = q.fieldByName(QStringLiteral("AUTENTICACAOSSL_TLS")).asInteger();
  // The TLS columns count only when SSL/TLS is switched on.
  if (linha.AUTENTICACAOSSL_TLS == 1) {
    linha.EMAIL_USETSL = q.fieldByName(QStringLiteral("EMAIL_USETSL")).asInteger();
    linha.EMAIL_EXPLICITO_TSL = q.fieldByName(QStringLiteral("EMAIL_EXPLICITO_TSL")).asInteger();
    const auto& modo = q.fieldByName(QStringLiteral("EMAIL_MODOSSL"));
    // 0 is a real mode (sslmiBoth), so NULL needs a value of its own. -1 matches no case in
    // EnviarArmazenado and leaves the mode unchanged.
    linha.EMAIL_MODOSSL = modo.isNull() ? -1 : modo.asInteger();
    const auto& metodo = q.fieldByName(QStringLiteral("EMAIL_METODOSSL"));
    linha.EMAIL_METODOSSL = metodo.isNull() ? -1 : metodo.asInteger();
  }
  return linha;
}

bool TEmailEnviarArmazenadoBase::EnviarArmazenado() {
  return FFrame.Run(QStringLiteral("Enviar"), [&] {
    // FNome starts as "QUARNEL", so this check fails only when the caller has set a blank name.
    TRoutineFrame::Require(!FNome.isEmpty(), Informe(QStringLiteral("FNome")));
    TRoutineFrame::Require(!FAssunto.isEmpty(), Informe(QStringLiteral("FAssunto")));
    TRoutineFrame::Require(!FMensagem.isEmpty(), Informe(QStringLiteral("FMensagem")));
    TRoutineFrame::Require(!FDestinatarios.isEmpty(), Informe(QStringLiteral("FDestinatarios")));

    FiEmail = TEmailController::New(FFrame.FUser);
    // Registered before the objects are created, hence the null checks: a failure in CriarDataSets
    // may leave some of them unset. The order follows the dependencies, with the query closed
    // before its transaction ends and the connection dropped last.
    auto end = FFrame.EndOfRun({[&] { if (FQryPadrao) FQryPadrao->close(); },
                                [&] { if (FTraPadrao && FTraPadrao->active()) FTraPadrao->rollback(); },
                                [&] { if (FConnQuarnel) FConnQuarnel->disconnect(); }});
    FFrame.Step(QStringLiteral("CriarDataSets"), [&] {
      // The transaction and the query receive raw pointers, so the connection has to exist first
      // and stay alive in its member while they are in use.
      FConnQuarnel = std::make_shared<db::Connection>();
      FTraPadrao = std::make_unique<db::Transaction>(FConnQuarnel.get());
      FQryPadrao = std::make_unique<db::Query>(FConnQuarnel.get(), FTraPadrao.get());
    });
    TConexaoQuarnelFireDac::New(FFrame.FUser)->SetSecaoKelvar().Executar(FConnQuarnel);

    bool encontrada = false;
    const TEmailLinhaConfiguracao linha = LerConfiguracao(encontrada);
    FHost = SysUtils::Trim(linha.HOST_EMAIL);
    FPorta = linha.PORTA_EMAIL;
    FAutenticacaoSSLeTLS = linha.AUTENTICACAOSSL_TLS == 1;
    // With SSL/TLS off, the three TLS members are not touched; on a new object they are
    // utiNoTLSSupport, sslmiUnassigned and sslviSSLv2.
    if (FAutenticacaoSSLeTLS) {
      // Two columns become one choice. EMAIL_USETSL 0 means no TLS whatever the other column says;
      // 1 gives explicit TLS when EMAIL_EXPLICITO_TSL is 1 and implicit TLS otherwise.
      if (linha.EMAIL_USETSL != 1)
        FIdUseTLS = utiNoTLSSupport;
      else
        FIdUseTLS = linha.EMAIL_EXPLICITO_TSL == 1 ? utiUseExplicitTLS : utiUseImplicitTLS;
      switch (linha.EMAIL_MODOSSL) {
        case 0: FIdSSLMode = sslmiBoth; break;
        case 1: FIdSSLMode = sslmiClient; break;
        case 2: FIdSSLMode = sslmiServer; break;
        case 3: FIdSSLMode = sslmiUnassigned; break;
        default: break;
      }
      // The range is checked before the cast, so a number that names no version never becomes an
      // enum value and the earlier version stays.
      if (linha.EMAIL_METODOSSL >= sslviSSLv2 && linha.EMAIL_METODOSSL <= sslviTLSv1_2)
        FIdSSLVersion = TIdSSLVersionquar(linha.EMAIL_METODOSSL);
    }
    FExigirAutenticacaoEmail = linha.EXIGIR_AUTENTICACAO_EMAIL == 1;
    // The one EMAIL column supplies both the sender's address and the login name.
    FRemetente = SysUtils::Trim(linha.EMAIL);
    FUsuario = linha.EMAIL;
    // Has to run between the mapping and the hand-over: it can check or replace the members set
    // above, and it must supply FSenha, which this class does not fill. An empty table also gets
    // this far, so the derived class decides whether default settings are acceptable.
    AplicarConfiguracao(linha, encontrada);

    auto enviar = FiEmail->Enviar();
    enviar->SetNome(FNome)
        .SetAssunto(FAssunto)
        .SetMensagem(FMensagem)
        .SetRemetente(FRemetente)
        .SetUsuario(FUsuario)
        .SetSenha(FSenha)
        .SetDestinatarios(FDestinatarios)
        .SetDestinatariosCopia(FDestinatariosCopia)
        .SetDestinatariosCopiaOculta(FDestinatariosCopiaOculta)
        .SetAnexos(FAnexos)
        .SetHost(FHost)
        .SetPorta(FPorta)
        .SetAutenticacaoSSLeTLS(FAutenticacaoSSLeTLS)
        .SetUseTLS(FIdUseTLS)
        .SetSSLOptionsMode(FIdSSLMode)
        .SetSSLOptionsMethod(FIdSSLVersion)
        .SetExigirAutenticacaoEmail(FExigirAutenticacaoEmail);
    return enviar->Enviar();
  });
}
