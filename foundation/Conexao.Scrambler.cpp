/*
 * Scrambles passwords into hex text and restores them. Each character is shifted by the previous
 * hex value, starting from a random one written in front, and then XORed with the next key
 * character, so restoring must walk the pairs in the same order.
 */
#include "foundation/Conexao.Scrambler.h"

#include "foundation/Settings.h"
#include "platform/Error.h"

#include <QRandomGenerator>

namespace ConexaoScrambler {

namespace {
int hexValue(const QString& aPair) {
  bool ok = false;
  const int v = aPair.toInt(&ok, 16);
  if (!ok || aPair.isEmpty()) throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(aPair));
  return v;
}
}  // namespace

QString Crypt(const QString& aAction, const QString& aSrc) {
  const QString action = aAction.toUpper();
  const QString key = Settings::CryptKey();
  if (aSrc.isEmpty() || (action != QLatin1String("C") && action != QLatin1String("D"))) return {};
  if (key.isEmpty()) throw platform::Error(QStringLiteral("Chave do embaralhador não configurada."));
  int keyPos = 0;
  auto nextKey = [&] {
    keyPos = keyPos < key.size() ? keyPos + 1 : 1;
    return int(key.at(keyPos - 1).unicode());
  };
  QString out;
  if (action == QLatin1String("C")) {
    int v = int(QRandomGenerator::global()->bounded(256));
    out = QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    // With v = 16, "A" (65) and a key character of 75, the sum 81 ^ 75 gives 26, written "1A"; 26
    // is the next v.
    for (QChar c : aSrc) {
      int t = (int(c.unicode()) + v) % 255;
      t ^= nextKey();
      out += QStringLiteral("%1").arg(t, 2, 16, QLatin1Char('0')).toUpper();
      v = t;
    }
    return out;
  }
  int v = hexValue(aSrc.mid(0, 2));
  qsizetype p = 2;
  // Reads at least one pair after the leading one, so a text of two digits throws in hexValue. A
  // single leftover digit at the end is ignored.
  do {
    const int c = hexValue(aSrc.mid(p, 2));
    const int d = c ^ nextKey();
    // Undoes the sum modulo 255: v = 16 and d = 81 give 65, while v = 200 and d = 10 have wrapped
    // and give 10 + 255 - 200 = 65.
    out += QChar(char16_t(v < d ? d - v : d + 255 - v));
    v = c;
    p += 2;
  } while (p < aSrc.size() - 1);
  return out;
}

}  // namespace ConexaoScrambler
