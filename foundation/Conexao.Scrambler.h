#pragma once
// Restore / scramble of stored passwords for the connection layer (action "C" / "D").
#include <QString>

namespace ConexaoScrambler {
// Action upper-cased first; empty Src gives the empty text.
QString Crypt(const QString& aAction, const QString& aSrc);
}  // namespace ConexaoScrambler
