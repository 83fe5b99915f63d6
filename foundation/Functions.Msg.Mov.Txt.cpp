/*
 * Collects the parts of a log entry through chained setters and writes them as one block when
 * Executar runs. Executar turns the fields into lines, derives the file name from base name and
 * class, encodes the text as Windows-1252 and appends it in a single write. Entries of kind "Erro"
 * are appended a second time to a separate error file. Failures come back as false and no
 * exception leaves Executar, so logging cannot break the calling routine.
 */
#include "foundation/Functions.Msg.Mov.Txt.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "platform/db/Charset.h"

#include <QFile>

namespace {

// Must equal the defaults of FClassName, FMetodo and FUserName in the header: a field still
// holding this text gets no line, while a field set to an empty string gets a line without a
// value.
const QString kEmpty = QStringLiteral("Empty");

// One open-append-write-close; false on any failure (nothing retried).
bool appendBlock(const QString& aFile, const QByteArray& aBytes) {
  QFile f(aFile);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  // A short write counts as a failure, too.
  const bool written = f.write(aBytes) == aBytes.size();
  f.close();
  // The write may only have filled the buffer and close flushes it, so the error state is read
  // after closing to catch a disk that fills up at that moment.
  return written && f.error() == QFileDevice::NoError;
}

}  // namespace

std::shared_ptr<iMsgMovTxt> TFunctionsMsgMovTxt::New() { return std::make_shared<TFunctionsMsgMovTxt>(); }

iMsgMovTxt& TFunctionsMsgMovTxt::SetTipoMsgAlerta() {
  FTipoMsg = QStringLiteral("Alerta");
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetTipoMsgErro() {
  // Executar compares with this exact text to decide on the error file; change both together.
  FTipoMsg = QStringLiteral("Erro");
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetTipoMsgInformacao() {
  FTipoMsg = QStringLiteral("Informação");
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetTipoMsgMovimentacao() {
  FTipoMsg = QStringLiteral("Movimentação");
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetFileName(const QString& aValue) {
  // A name of blanks becomes empty here and so falls back to the executable's name in Executar.
  FFileName = SysUtils::Trim(aValue);
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetClassName(const QString& aValue) {
  FClassName = aValue;
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetMetodo(const QString& aValue) {
  FMetodo = aValue;
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetUserName(const QString& aValue) {
  FUserName = aValue;
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetSeperador(bool aValue) {
  FSeperador = aValue;
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetAddMensagem(const QString& aValue) {
  FListaMensagens.append(aValue);
  return *this;
}

iMsgMovTxt& TFunctionsMsgMovTxt::SetAddMensagens(const QStringList& aValue) {
  FListaMensagens.append(aValue);
  return *this;
}

QString TFunctionsMsgMovTxt::Pasta() { return Paths::FromWindows(Paths::TempFolder(), QStringLiteral("Movimentacao")); }

bool TFunctionsMsgMovTxt::Executar() {
  try {
    FClassNameTemp.clear();
    if (!FClassName.isEmpty()) FClassNameTemp = QStringLiteral("_") + FClassName;

    // Built once, so that the lines of a block share the same time stamp.
    const QString prefix = QStringLiteral("Data ") +
                           SysUtils::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), Clock::Now()) +
                           QLatin1Char(' ');
    const QString base = FFileName.isEmpty() ? Paths::ExecutableName() : FFileName;

    if (FSeperador) FMovTemp.append(QString(80, QLatin1Char('-')));
    if (!FTipoMsg.isEmpty()) FMovTemp.append(prefix + QStringLiteral("Tipo Msg----> ") + FTipoMsg);
    if (FClassName != kEmpty) FMovTemp.append(prefix + QStringLiteral("ClassName---> ") + FClassName);
    if (FMetodo != kEmpty) FMovTemp.append(prefix + QStringLiteral("Metodo------> ") + FMetodo);
    if (FUserName != kEmpty) FMovTemp.append(prefix + QStringLiteral("UserName----> ") + FUserName);
    // Messages are numbered from 1. The number is inserted before the message text is joined on,
    // so a "%1" inside a message stays as it is.
    for (qsizetype n = 0; n < FListaMensagens.size(); ++n)
      FMovTemp.append(prefix + QStringLiteral("Mensagem %1--> ").arg(n + 1) + FListaMensagens.at(n));

    const QString folder = Paths::ForceDirectories(Pasta());
    if (folder.isEmpty()) return false;
    // A separator in a name must not lead the file out of the log folder.
    QString stem = base + QStringLiteral("_MsgMov") + FClassNameTemp;
    // With file name "a/b" and class "TFoo" the stem becomes "a_b_MsgMov_TFoo".
    stem.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    // Trimming first and then adding one line break ends the block with exactly one, so the next
    // block starts on its own line.
    const QByteArray bytes = db::charset::toWin1252(SysUtils::Trim(FMovTemp.join(SysUtils::CRLF)) + SysUtils::CRLF);

    // The main log comes first; if it fails, the error file is not attempted.
    if (!appendBlock(Paths::Combine(folder, stem + QStringLiteral(".txt")), bytes)) return false;
    if (FTipoMsg == QLatin1String("Erro"))
      return appendBlock(Paths::Combine(folder, stem + QStringLiteral("_Erro.txt")), bytes);
    return true;
  } catch (...) {
    return false;  // the log never disturbs its caller
  }
}
