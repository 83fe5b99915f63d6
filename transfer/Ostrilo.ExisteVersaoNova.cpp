/*
 * Looks in the FTP update folder for the package numbered one above the local version. Executar
 * builds the wanted file name, fetches the folder listing through the FTP controller and compares
 * the names without regard to case. SetNumeroVersaoLocal must come first, because an empty version
 * is refused before any FTP work.
 */
#include "transfer/Ostrilo.ExisteVersaoNova.h"

#include "foundation/Functions.FuncProc.h"
#include "foundation/SysUtils.h"
#include "transfer/Ftp.Vossberg.Controller.h"
#include "transfer/Ostrilo.Atualizacao.Comum.h"

std::shared_ptr<iOstriloExisteVersaoNova> TOstriloExisteVersaoNova::New(const QString& aUser) {
  return std::make_shared<TOstriloExisteVersaoNova>(aUser);
}

TOstriloExisteVersaoNova::TOstriloExisteVersaoNova(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloExisteVersaoNova"), aUser) {}

iOstriloExisteVersaoNova& TOstriloExisteVersaoNova::SetNumeroVersaoLocal(const QString& aValue) {
  FNumeroVersaoLocal = aValue;
  return *this;
}

QString TOstriloExisteVersaoNova::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    QString result;
    FListMsg.clear();
    if (FNumeroVersaoLocal.isEmpty()) FListMsg.append(QStringLiteral("Número da versão Local"));
    RequireReported(FListMsg.isEmpty(), QStringLiteral("Informe: ") + SysUtils::CRLF + FListMsg.join(SysUtils::CRLF));
    FProximaVersao = TFunctionsFuncProc::New(QString())->SomenteNumerosInt(FNumeroVersaoLocal) + 1;
    FNomeArquivoProximaVersao.clear();
    // With a number of zero or less the name stays empty, and the test after the listing then
    // skips the search.
    if (FProximaVersao > 0) FNomeArquivoProximaVersao = OstriloAtualizacao::NomeArquivoZip(FProximaVersao);
    auto lista = TFtpVossbergController::New(FUser)->ListFiles();
    lista->SetTipoHost(tphHalvexesVossberg).SetFtpDir(FtpVossberg::DirAtualizacao());
    FListaArquivosStringDynArray.clear();
    FListaItens = lista->Executar3(FListaArquivosStringDynArray);
    if (!FListaItens.isEmpty() && !FNomeArquivoProximaVersao.isEmpty()) {
      const QString procurado = SysUtils::UpperCase(FNomeArquivoProximaVersao);
      for (const QString& nome : FListaArquivosStringDynArray) {
        if (SysUtils::UpperCase(nome) != procurado) continue;
        DoMovimentacao(nome);
        // The result keeps the spelling of the listing, not the built one; if several names differ
        // only in case, the last one is returned.
        result = nome;
      }
    }
    return result;
  });
}
