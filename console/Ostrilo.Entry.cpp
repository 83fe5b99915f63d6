/*
 * Turns the command line into an exit code. Executar collects the arguments and lets Modo choose
 * the road; the window road is left to the callback, while the update road reads the client's
 * CNPJ, picks the download source from it and runs the update routine. Failures travel as
 * exceptions, gain context in TextoErro and end in RegistrarErro with exit code 1.
 */
#include "console/Ostrilo.Entry.h"

#include "console/Ostrilo.Controller.h"
#include "transfer/Ostrilo.AtualizarHalvexes.h"
#include "foundation/Conexao.Quarnel.FireDac.h"
#include "foundation/Functions.Msg.Mov.Txt.h"
#include "foundation/Routine.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

namespace OstriloEntry {

namespace {

// Strips dots, hyphens and slashes, so "11.222.333/0001-81" becomes "11222333000181". There is no
// WHERE, so the first row returned decides.
const QString kSqlCnpj = QStringLiteral(
    "SELECT REPLACE(REPLACE(REPLACE(CNPJ, \".\", \"\"), \"-\", \"\"), \"/\", \"\") AS CNPJ_LIMPO FROM USUARIO");

// Stand-in for ExecutarSqlScalar of FuncoesBancoDadosQuarnel (a routine factory for an empty
// user) until that routine is built: the same single SELECT with the privileged account; the
// first column of the first row as text, empty for null or no row.
QString ExecutarSqlScalar(const QString& aSql) {
  // Blank SQL returns before a connection is opened.
  if (SysUtils::Trim(aSql).isEmpty()) return {};
  std::shared_ptr<db::Connection> connection;
  TConexaoQuarnelFireDac::New(QString())->SetSecaoKelvar().Executar(connection);
  db::Transaction transaction(connection.get());
  transaction.start();
  db::Query query(connection.get(), &transaction);
  query.setSql(aSql);
  query.open();
  // isEmpty is tested first so that no field is read without a row; the value is taken before the
  // query closes.
  const QString value = query.isEmpty() || query.field(0).isNull() ? QString() : query.field(0).asString();
  query.close();
  transaction.rollback();
  connection->disconnect();
  return value;
}

}  // namespace

TModo Modo(const QStringList& aArgumentos) {
  // value(0) gives an empty string for an empty list, so a missing first argument and an empty one
  // both open the window.
  const QString primeiro = aArgumentos.value(0);
  if (primeiro.isEmpty()) return TModo::Janela;
  if (SysUtils::UpperCase(primeiro) == QLatin1String("ATUALIZAR")) return TModo::Atualizar;
  return TModo::Nenhum;
}

QString CnpjCliente() { return ExecutarSqlScalar(kSqlCnpj); }

bool ClienteDoBucket(const QString& aCnpj, const QStringList& aClientesBucket) {
  // An empty list gives false, which leaves the update on FTP.
  for (const QString& cliente : aClientesBucket)
    if (cliente == aCnpj) return true;
  return false;
}

void AtualizarHalvexes(bool aDownloadFTP, bool aDownloadBucket) {
  const auto routine = TOstriloController::New(QString())->AtualizarHalvexes();
  routine->SetAtualizacaoAutomatizada(true).SetDownloadFTP(aDownloadFTP).SetDownloadBucketAmazonS3(aDownloadBucket);
  routine->Executar();
}

QString TextoErro(const QString& aLugar, const QString& aCaught) {
  // Keeps the context from being added twice: text already wrapped as "Ostrilo_dpr 1" should pass
  // the outer handler unchanged.
  if (ContainsErroAo(aCaught)) return aCaught;
  return QStringLiteral("Erro ao executar o comando ") + aLugar + QLatin1Char(':') + SysUtils::CRLF + aCaught;
}

void RegistrarErro(const QString& aUltimoErro) {
  TFunctionsMsgMovTxt::New()
      ->SetTipoMsgErro()
      .SetClassName(QStringLiteral("Ostrilo_dpr"))
      .SetMetodo(QStringLiteral("Ostrilo"))
      .SetAddMensagem(QStringLiteral("Erro"))
      .SetAddMensagem(aUltimoErro)
      .Executar();
}

int AtualizacaoAutomatica() {
  try {
    try {
      // The two flags stay opposite, so exactly one source is requested.
      bool ftp = true;
      bool bucket = false;
      const QString cnpj = CnpjCliente();
      if (ClienteDoBucket(cnpj, Settings::BucketClients())) {
        ftp = false;
        bucket = true;
      }
      AtualizarHalvexes(ftp, bucket);
      return 0;
    } catch (const std::exception& e) {
      throw platform::Error(TextoErro(QStringLiteral("Ostrilo_dpr 1"), platform::errorText(e)));
    }
  } catch (const std::exception& e) {
    RegistrarErro(TextoErro(QStringLiteral("Ostrilo_dpr 2"), platform::errorText(e)));
    return 1;
  }
}

// argc is a reference because QCoreApplication keeps one to it for its whole lifetime.
int Executar(int& argc, char** argv, const std::function<int(int&, char**)>& aJanela) {
  try {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    switch (Modo(argumentos)) {
      case TModo::Janela:
        return aJanela(argc, argv);
      case TModo::Atualizar: {
        // No window and no display: a core application only.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Ostrilo"));
        return AtualizacaoAutomatica();
      }
      case TModo::Nenhum:
        // An unknown first argument does nothing and still reports success.
        return 0;
    }
    return 0;
  } catch (const std::exception& e) {
    RegistrarErro(TextoErro(QStringLiteral("Ostrilo_dpr 2"), platform::errorText(e)));
    return 1;
  }
}

}  // namespace OstriloEntry
