/*
 * Scrambles and restores text by stepping each character through the printable range and reversing
 * the result; both directions share Shift, and Crypt hands over to Scrambler.
 */
#include "transfer/Email.Funcoes.h"

#include "foundation/Scrambler.h"

#include <algorithm>

std::shared_ptr<iEmailFuncoes> TEmailFuncoes::New(const QString& aUser) { return std::make_shared<TEmailFuncoes>(aUser); }

namespace {
QString Shift(const QString& aText, int aKey, bool aUp) {
  QString out;
  out.reserve(aText.size());
  for (QChar c : aText) {
    // Without a positive key the text becomes spaces of equal length and cannot be restored.
    if (aKey <= 0) {
      out += QChar(u' ');
      continue;
    }
    int code = c.unicode();
    // Up passes through 127 and down through 32, so they undo each other: with key 2, "~" goes to
    // 127, then 33, and comes back by 32, then 126.
    for (int i = 0; i < aKey; ++i) {
      if (aUp)
        code = code <= 126 ? code + 1 : 33;
      else
        code = code >= 33 ? code - 1 : 126;
    }
    out += QChar(char16_t(code));
  }
  std::reverse(out.begin(), out.end());
  return out;
}
}  // namespace

QString TEmailFuncoes::Codificar(const QString& aText, int aKey) { return Shift(aText, aKey, true); }

QString TEmailFuncoes::Decodificar(const QString& aText, int aKey) { return Shift(aText, aKey, false); }

// The family's copy: action upper-cased, 50 ms before each scrambled character.
QString TEmailFuncoes::Crypt(const QString& aAction, const QString& aSrc) {
  return Scrambler::Crypt(aAction, aSrc, Scrambler::kUpperCasing);
}
