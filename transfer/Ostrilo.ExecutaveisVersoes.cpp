/*
 * Builds a text report of the file versions of a fixed table of executables. Executar turns the
 * table into paths under the program folder, reads each version, and hands the line made by Linha
 * both to the movement event and to the list whose joined text it returns.
 */
#include "transfer/Ostrilo.ExecutaveisVersoes.h"

#include "foundation/Functions.FuncProc.h"
#include "foundation/Paths.h"
#include "foundation/SysUtils.h"

#include <QFileInfo>

namespace {
const char* const kExecutaveis[] = {"serviceSkellan.exe", "Halvex.exe", "Pelundras.exe",
                                    "Drovak.exe",         "Brenvik.exe", "Jastrel.exe",
                                    "Gorvane.exe",        "Ostrilo.exe", "ServicoRudmark.exe"};
}  // namespace

std::shared_ptr<iOstriloExecutaveisVersoes> TOstriloExecutaveisVersoes::New(const QString& aUser) {
  return std::make_shared<TOstriloExecutaveisVersoes>(aUser);
}

TOstriloExecutaveisVersoes::TOstriloExecutaveisVersoes(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloExecutaveisVersoes"), aUser) {}

// The padding never cuts: "Halvex" gets 20 blanks, while a name over 26 characters pushes the
// label to the right.
QString TOstriloExecutaveisVersoes::Linha(const QString& aExeNome, const QString& aExeVersao) {
  return aExeNome.leftJustified(26, QLatin1Char(' ')) + QStringLiteral("Versão: ") +
         aExeVersao.rightJustified(14, QLatin1Char(' '));
}

QString TOstriloExecutaveisVersoes::Executar() {
  return Run(QStringLiteral("Executar"), [&] {
    const QStringList novos = [] {
      QStringList l;
      for (const char* exe : kExecutaveis) l.append(Paths::Combine(Paths::ProgramDir(), QString::fromLatin1(exe)));
      return l;
    }();
    FListaExecutaveis.append(novos);
    auto funcoes = TFunctionsFuncProc::New(FUser);
    for (const QString& local : novos) {
      FExeLocal = Paths::Resolve(local);
      FExeNome = QFileInfo(local).completeBaseName();
      // A missing file still gets its line, and the substitute text is exactly 14 characters long,
      // so the column stays aligned.
      FExeVersao = QFileInfo(FExeLocal).isFile() ? funcoes->GetVersaoArquivo(FExeLocal) : QStringLiteral("Não Localizado");
      FTexto = Linha(FExeNome, FExeVersao);
      FTextoExes.append(FTexto);
      DoMovimentacao(FTexto);
    }
    return SysUtils::Trim(FTextoExes.join(SysUtils::CRLF));
  });
}
