/*
 * Splits key lists and takes decoded file names out of URLs. GetURLFilename cuts the text and
 * passes it through UrlDecode, which uses HexToInt for the escapes. SetClassNameCall only prepares
 * a suffix for the error text of SplitStringNumeros.
 */
#include "transfer/Amazon.S3.Funcoes.h"

#include "foundation/Routine.h"
#include "foundation/SysUtils.h"

std::shared_ptr<iAmazonS3Funcoes> TAmazonS3Funcoes::New(const QString& aUser) {
  return std::make_shared<TAmazonS3Funcoes>(aUser);
}

TAmazonS3Funcoes::TAmazonS3Funcoes(const QString& aUser) : FUser(aUser) {}

iAmazonS3Funcoes& TAmazonS3Funcoes::SetClassNameCall(const QString& aValue) {
  // Starts with a line break because it is appended to a finished error text; an empty name
  // removes the suffix.
  FClassNameCall = aValue.isEmpty() ? QString() : SysUtils::CRLF + QStringLiteral("Chamada pela Classe: ") + aValue;
  return *this;
}

int TAmazonS3Funcoes::HexToInt(const QString& HexStr) {
  QString text = SysUtils::UpperCase(HexStr);
  if (text.endsWith(QLatin1Char('H'))) text.chop(1);
  int value = 0;
  for (const QChar c : text) {
    int digit;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) digit = c.unicode() - 'A' + 10;
    else return 0;
    // For "1Fh" the loop sees "1F": 1, then 1 * 16 + 15 = 31.
    value = value * 16 + digit;
  }
  return value;
}

QString TAmazonS3Funcoes::UrlDecode(const QString& EncodedStr) {
  QString out;
  out.reserve(EncodedStr.size());
  const qsizetype n = EncodedStr.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = EncodedStr[i];
    if (c == QLatin1Char('%') && i + 2 < n) {
      const QString hex = EncodedStr.mid(i + 1, 2);
      auto isHex = [](QChar h) {
        return (h >= QLatin1Char('0') && h <= QLatin1Char('9')) || (h >= QLatin1Char('A') && h <= QLatin1Char('F')) ||
               (h >= QLatin1Char('a') && h <= QLatin1Char('f'));
      };
      // The check is needed because HexToInt drops a trailing "H": "%4H" would otherwise give code
      // 4 instead of 0.
      out += (isHex(hex[0]) && isHex(hex[1])) ? QChar(HexToInt(hex)) : QChar(0);
      i += 2;
    } else if (c == QLatin1Char('+')) {
      out += QLatin1Char(' ');
    } else {
      out += c;
    }
  }
  return out;
}

QString TAmazonS3Funcoes::GetURLFilename(const QString& FilePath, const QString& Delimiter) {
  // An empty delimiter counts as not found, so the whole text is decoded.
  const qsizetype at = Delimiter.isEmpty() ? -1 : FilePath.lastIndexOf(Delimiter);
  return UrlDecode(at >= 0 ? FilePath.mid(at + Delimiter.size()) : FilePath);
}

QStringList TAmazonS3Funcoes::SplitStringNumeros(const QString& aTexto) {
  try {
    if (aTexto.isEmpty()) return {};
    // A comma wins over other separators: "a;b,c" gives "a;b" and "c".
    if (aTexto.contains(QLatin1Char(','))) return aTexto.split(QLatin1Char(','));
    if (aTexto.contains(QLatin1Char(';'))) return aTexto.split(QLatin1Char(';'));
    QString text = aTexto;
    // CRLF is replaced first so that it counts as one break; singly, its two characters would add
    // an empty entry.
    text.replace(SysUtils::CRLF, QStringLiteral(";")).replace(QLatin1Char('\n'), QLatin1Char(';')).replace(QLatin1Char('\r'), QLatin1Char(';'));
    return text.split(QLatin1Char(';'));
  } catch (const platform::Error& e) {
    FMsg = ErrorText(QStringLiteral("TAmazonS3Funcoes"), QStringLiteral("SplitStringNumeros"), e.message()) + FClassNameCall;
    RaiseError(FMsg);
  }
}
