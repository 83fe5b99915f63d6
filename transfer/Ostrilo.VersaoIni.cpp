/*
 * Stores and reads back two version numbers, each in its own INI file below the program folder.
 * The four public methods only pick an operation name, file and section; Gravar and Ler do the
 * work inside Run. Writing turns the number into dotted text, and reading returns that text along
 * with the number rebuilt from it. The sign is lost on the way: -5 is stored as "5" and read back
 * as 5.
 */
#include "transfer/Ostrilo.VersaoIni.h"

#include "foundation/Functions.FuncProc.h"
#include "foundation/IniFile.h"
#include "foundation/Paths.h"

#include <QFileInfo>
#include <optional>

namespace {
// Shared by Gravar and Ler, so both use the same key; changing it would leave numbers already
// stored unread.
const QString kNumero = QStringLiteral("Numero");
}  // namespace

std::shared_ptr<iOstriloVersaoIni> TOstriloVersaoIni::New(const QString& aUser) {
  return std::make_shared<TOstriloVersaoIni>(aUser);
}

TOstriloVersaoIni::TOstriloVersaoIni(const QString& aUser)
    : TRoutine(QStringLiteral("TOstriloVersaoIni"), aUser),
      FLocalVersaoLocal(Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("SKELLAN\\VersaoLocal.ini"))),
      FLocalVersaoFTP(Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("SKELLAN\\VersaoFTP.ini"))) {}

QString TOstriloVersaoIni::FormaPontuada(int aNumero) {
  // The digits of the decimal form joined by "." (a minus sign is dropped).
  return TFunctionsFuncProc::New(QString())->FormatarNumeroVersao(QString::number(aNumero));
}

qint32 TOstriloVersaoIni::NumeroDaFormaPontuada(const QString& aTexto) {
  QString digits = aTexto;
  digits.remove(u'.');
  if (digits.isEmpty()) return 0;
  // Checked by hand because toInt would also accept a sign or surrounding spaces; here "-5" gives
  // 0.
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return 0;
  bool ok = false;
  const qint32 n = digits.toInt(&ok);
  // Digits beyond the qint32 range, such as "9.9.9.9.9.9.9.9.9.9", make toInt fail and also give
  // 0.
  return ok ? n : 0;
}

QString TOstriloVersaoIni::Gravar(const QString& aOperacao, const QString& aArquivo, const QString& aSecao,
                                  int aNumero) {
  return Run(aOperacao, [&] {
    // Set before the folder check, so the field holds the new text even when the write then fails.
    FNumeroVersaoAtualizacaoStr = FormaPontuada(aNumero);
    // The file is created when missing, its folder is not: a missing SKELLAN is a failure.
    const QString pasta = QFileInfo(Paths::Resolve(aArquivo)).absolutePath();
    if (!QFileInfo(pasta).isDir())
      RaiseError(QStringLiteral("Não foi possível gravar o arquivo %1: a pasta não existe.").arg(aArquivo));
    std::optional<IniFile> ini(std::in_place, aArquivo);
    ini->WriteString(aSecao, kNumero, FNumeroVersaoAtualizacaoStr);
    ini->UpdateFile();
    ini.reset();
    return FNumeroVersaoAtualizacaoStr;
  });
}

TResultOstriloVersaoIni TOstriloVersaoIni::Ler(const QString& aOperacao, const QString& aArquivo,
                                               const QString& aSecao) {
  return Run(aOperacao, [&] {
    TResultOstriloVersaoIni result;
    const QString arquivo = Paths::Resolve(aArquivo);
    // A missing file is not a failure: the result keeps its defaults, with empty text, 0 and Erro
    // false.
    if (!QFileInfo(arquivo).isFile()) return result;
    std::optional<IniFile> ini(std::in_place, arquivo);
    FNumeroVersao = ini->ReadString(aSecao, kNumero, QString());
    result.VersaoStr = FNumeroVersao;
    // Text that is not a number gives VersaoInt 0, while VersaoStr still shows what was stored.
    result.VersaoInt = NumeroDaFormaPontuada(FNumeroVersao);
    FMsg.clear();
    result.Msg = FMsg;
    ini.reset();
    return result;
  });
}

QString TOstriloVersaoIni::VersaoFTPGravar(int aNumero) {
  return Gravar(QStringLiteral("VersaoFTPGravar"), FLocalVersaoFTP, QStringLiteral("VersaoFTP"), aNumero);
}

TResultOstriloVersaoIni TOstriloVersaoIni::VersaoFTPLer() {
  return Ler(QStringLiteral("VersaoFTPLer"), FLocalVersaoFTP, QStringLiteral("VersaoFTP"));
}

QString TOstriloVersaoIni::VersaoLocalGravar(int aNumero) {
  return Gravar(QStringLiteral("VersaoLocalGravar"), FLocalVersaoLocal, QStringLiteral("VersaoLocal"), aNumero);
}

TResultOstriloVersaoIni TOstriloVersaoIni::VersaoLocalLer() {
  return Ler(QStringLiteral("VersaoLocalLer"), FLocalVersaoLocal, QStringLiteral("VersaoLocal"));
}
