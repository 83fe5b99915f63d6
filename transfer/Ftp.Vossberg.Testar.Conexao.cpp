/*
 * Tries a server login by opening a connection and reporting Conectado; the settings are checked
 * first, and no folder is entered or listed, so folder rights stay untested.
 */
#include "transfer/Ftp.Vossberg.Testar.Conexao.h"

std::shared_ptr<iFtpVossbergTestarConexao> TFtpVossbergTestarConexao::New(const QString& aUser) {
  return std::make_shared<TFtpVossbergTestarConexao>(aUser);
}

TFtpVossbergTestarConexao::TFtpVossbergTestarConexao(const QString& aUser)
    : TFtpVossbergBase(QStringLiteral("TFtpVossbergTestarConexao"), aUser) {}

bool TFtpVossbergTestarConexao::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    auto end = EndOfRun({[&] { Desconectar(); }});
    ValidarServidor();
    Conectar(0);
    return Conectado();
  });
}
