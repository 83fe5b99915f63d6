/*
 * Picks update packages out of a local folder by extension, name prefix and number. Executar first
 * collects the files whose names fit; a negative local version returns them all, otherwise only
 * the unbroken run of numbers after that version is kept. The result is sorted in both cases.
 */
#include "transfer/Ostrilo.ListarArquivosVersoesZip.h"

#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "transfer/Ostrilo.Atualizacao.Comum.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

std::shared_ptr<iOstriloListarArquivosVersoesZip> TOstriloListarArquivosVersoesZip::New(const QString& aUser) {
  return std::make_shared<TOstriloListarArquivosVersoesZip>(aUser);
}

TOstriloListarArquivosVersoesZip::TOstriloListarArquivosVersoesZip(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloListarArquivosVersoesZip"), aUser) {}

iOstriloListarArquivosVersoesZip& TOstriloListarArquivosVersoesZip::SetPasta(const QString& aValue) {
  FPasta = SysUtils::Trim(aValue);
  return *this;
}

iOstriloListarArquivosVersoesZip& TOstriloListarArquivosVersoesZip::SetNumeroVersaoLocal(int aValue) {
  FNumeroVersaoLocal = aValue;
  return *this;
}

QString TOstriloListarArquivosVersoesZip::Executar(std::shared_ptr<QStringList>& aLista) {
  return Run(QStringLiteral("Executar"), [&] {
    const QString pasta = Paths::Resolve(FPasta.isEmpty() ? Paths::ProgramDir() : FPasta);
    if (!aLista) aLista = std::make_shared<QStringList>();
    aLista->clear();
    FListaTemp.clear();
    FListaArquivosZipExecutar.clear();
    const QFileInfoList entradas = QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& e : entradas) {
      if (e.isDir()) continue;
      if (SysUtils::UpperCase(u'.' + e.suffix()) != u".ZIP") continue;
      if (!e.fileName().startsWith(OstriloAtualizacao::kPrefixoArquivoZip, Qt::CaseSensitive)) continue;
      FListaTemp.append(e.absoluteFilePath());
    }
    if (FNumeroVersaoLocal < 0) {
      aLista->append(FListaTemp);
    } else {
      // The pass below goes through the names once and never turns back, so they must come in
      // ascending order.
      std::sort(FListaTemp.begin(), FListaTemp.end());
      int soma1 = FNumeroVersaoLocal + 1;
      for (const QString& candidato : FListaTemp) {
        const QString nome = QFileInfo(candidato).fileName();
        if (nome.size() != 28) continue;
        // The number takes positions 19 to 23, which leaves four characters of the 28 for ".zip".
        // Text that is not a number gives 0 and is refused below.
        const int numero = SysUtils::StrToIntDef(nome.mid(19, 5), 0);
        // With local version 41 and packages 42, 43 and 45, the expected number moves from 42 to
        // 43 to 44; 45 does not equal 44 and is left out.
        if (numero == 0 || numero != soma1 || !QFileInfo(candidato).isFile()) continue;
        FListaArquivosZipExecutar.append(candidato);
        ++soma1;
      }
      aLista->append(FListaArquivosZipExecutar);
    }
    std::sort(aLista->begin(), aLista->end());
    return QString();
  });
}
