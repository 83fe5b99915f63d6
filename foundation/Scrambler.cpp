/*
 * Turns a text into a chain of hex pairs and back, each pair depending on the pair before it and
 * on a repeating key. Crypt settles the action and fetches the configured key, CryptWithKey checks
 * the key, and scramble or restore does the work. The start value is random unless a
 * StartValueScope has put in a source, which all threads share under one mutex.
 */
#include "foundation/Scrambler.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"
#include "platform/Error.h"

#include <QRandomGenerator>
#include <cctype>
#include <mutex>

namespace Scrambler {

namespace {

std::mutex gSourceMutex;
std::function<int()> gStartSource;

// The mask keeps a source's value within one hex pair. The source runs with the mutex held, so it
// must not scramble or open a StartValueScope itself: the mutex is not recursive.
int startValue() {
  {
    std::lock_guard lock(gSourceMutex);
    if (gStartSource) return gStartSource() & 0xFF;
  }
  return int(QRandomGenerator::global()->bounded(256));
}

// The value of a one- or two-digit hex text; the integer-conversion error otherwise.
int hexValue(const QString& aPair) {
  bool ok = !aPair.isEmpty();
  // The range test comes first because std::isxdigit is undefined for values beyond unsigned char.
  for (QChar c : aPair) ok = ok && c.unicode() < 128 && std::isxdigit(c.unicode());
  if (!ok) throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(aPair));
  return aPair.toInt(nullptr, 16);
}

QString hexPair(int aValue) { return QStringLiteral("%1").arg(aValue, 2, 16, QLatin1Char('0')).toUpper(); }

QString asciiUpper(const QString& aText) {
  QString out = aText;
  for (QChar& c : out)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return out;
}

// Key position: 1..length, wrapping; starts at 0 on every call.
class KeyWalker {
public:
  explicit KeyWalker(const QString& aKey) : fKey(aKey) {}
  int next() {
    // An empty key would make the index below run past the text; CryptWithKey refuses one
    // beforehand.
    fPos = fPos < fKey.size() ? fPos + 1 : 1;
    return int(fKey.at(fPos - 1).unicode());
  }

private:
  const QString& fKey;
  qsizetype fPos = 0;
};

QString scramble(const QString& aSrc, const QString& aKey, const TOptions& aOptions) {
  // The whole text is checked before any output or pause. Codes 0 and 255 leave the same remainder
  // mod 255, so restoring could not tell them apart.
  for (qsizetype i = 0; i < aSrc.size(); ++i) {
    const int code = aSrc.at(i).unicode();
    if (code < 1 || code > 254)
      throw platform::Error(
          QStringLiteral("O texto contém um caractere que não pode ser criptografado (posição %1).").arg(i + 1));
  }
  KeyWalker key(aKey);
  int v = startValue();
  QString out = hexPair(v);
  for (QChar c : aSrc) {
    if (aOptions.pauseMsPerChar > 0) Clock::Sleep(aOptions.pauseMsPerChar);
    // With v = 10, "A" (65) and key letter "B" (66): 75 XOR 66 = 9, so the pair is "09" and the
    // next v is 9. Restoring gives 9 XOR 66 = 75, and 75 - 10 = 65.
    int t = (int(c.unicode()) + v) % 255;
    t ^= key.next();
    out += hexPair(t);
    v = t;
  }
  return out;
}

QString restore(const QString& aSrc, const QString& aKey) {
  KeyWalker key(aKey);
  int v = hexValue(aSrc.mid(0, 2));
  QString out;
  qsizetype p = 2;  // 0-based position of the next pair
  // The body runs before the length test, so a text holding only the start pair fails in hexValue
  // instead of giving an empty result.
  do {
    const int c = hexValue(aSrc.mid(p, 2));
    const int d = c ^ key.next();
    // The second branch undoes a sum that passed 255: code 200 with v = 100 leaves 45, and 45 +
    // 255 - 100 = 200.
    out += QChar(char16_t(v < d ? d - v : d + 255 - v));
    v = c;
    p += 2;
  } while (p + 1 < aSrc.size());
  return out;
}

}  // namespace

QString CryptWithKey(const QString& aAction, const QString& aSrc, const QString& aKey, const TOptions& aOptions) {
  const QString action = aOptions.upperCaseAction ? asciiUpper(aAction) : aAction;
  const bool scrambling = action == QLatin1String("C");
  if (!scrambling && action != QLatin1String("D")) return {};
  if (aSrc.isEmpty() && aOptions.emptyGivesEmpty) return {};
  if (aKey.isEmpty()) throw platform::Error(QStringLiteral("Chave do embaralhador não configurada."));
  // Key codes up to 255 keep the XOR result within two hex digits.
  for (QChar k : aKey)
    if (k.unicode() < 1 || k.unicode() > 255) throw platform::Error(QStringLiteral("Chave do embaralhador inválida."));
  return scrambling ? scramble(aSrc, aKey, aOptions) : restore(aSrc, aKey);
}

QString Crypt(const QString& aAction, const QString& aSrc, const TOptions& aOptions) {
  const QString action = aOptions.upperCaseAction ? asciiUpper(aAction) : aAction;
  // Tested before the key is fetched, so an unknown action never raises a settings error.
  if (action != QLatin1String("C") && action != QLatin1String("D")) return {};
  if (aSrc.isEmpty() && aOptions.emptyGivesEmpty) return {};
  return CryptWithKey(action, aSrc, Settings::CryptKey(), aOptions);
}

// Each scope puts back the source it found, so nested scopes must end in reverse order.
StartValueScope::StartValueScope(std::function<int()> aSource) {
  std::lock_guard lock(gSourceMutex);
  fPrevious = std::move(gStartSource);
  gStartSource = std::move(aSource);
}

StartValueScope::~StartValueScope() {
  std::lock_guard lock(gSourceMutex);
  gStartSource = std::move(fPrevious);
}

}  // namespace Scrambler
