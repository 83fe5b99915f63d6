#pragma once
// The one engine of the stored-password scrambler ("C" scrambles, "D" restores). Every class
// that carries a Crypt calls it with the options of its variant.
//
// The engine acts on UTF-16 code units, not on Windows-1252 bytes: the stored values come from
// programs whose strings are UTF-16 and whose scrambler adds each character's 16-bit code to
// the chain. For the Latin-1 range the two readings agree ("ç" is 0xE7 either way), but they
// part for the letters Windows-1252 keeps in 0x80..0x9F: "€" is byte 0x80 in that code page
// and code unit 0x20AC in UTF-16, and such a character is known never to come back from a
// scramble and restore; with bytes it would. So codes are QChar::unicode() values here.
//
// Scrambled text: the start pair (0..255), then one upper-case hex pair per character:
//   t := ((code + v) mod 255) XOR key[k];  v := t
// Restore: d := pair XOR key[k]; code := d - v when v < d, else d + 255 - v; v := pair.
// Only codes 1..254 survive that round trip for every start value, so scrambling refuses a
// text with any other character (an error naming the position, never the character) rather
// than store a password that would come back different.
#include <QString>
#include <functional>

namespace Scrambler {

struct TOptions {
  bool upperCaseAction = false;  // "c" and "d" act as "C" and "D" (ASCII letters only)
  int pauseMsPerChar = 0;        // wait (Clock::Sleep) before each character while scrambling
  bool emptyGivesEmpty = true;   // false: "C" of "" gives the start pair alone, "D" of "" fails
};

// The variants: exact action; upper-cased action with the 50 ms pause; the Quarlink readers'.
inline constexpr TOptions kExact{false, 0, true};
inline constexpr TOptions kUpperCasing{true, 50, true};
inline constexpr TOptions kQuarlink{false, 0, false};

// With the installation's key (setting "crypt_key"). An action other than "C" or "D" gives
// the empty text. Raises platform::Error when the key is not configured or not valid, when a
// "D" text holds a pair that is not hexadecimal or is too short (the integer-conversion
// error), and when a "C" text holds a character outside codes 1..254.
QString Crypt(const QString& aAction, const QString& aSrc, const TOptions& aOptions = kExact);
// The same with an explicit key (any text of code units 1..255).
QString CryptWithKey(const QString& aAction, const QString& aSrc, const QString& aKey, const TOptions& aOptions);

// Test helper: while alive, the start value of a scramble comes from aSource (0..255).
class StartValueScope {
public:
  explicit StartValueScope(std::function<int()> aSource);
  ~StartValueScope();
  StartValueScope(const StartValueScope&) = delete;
  StartValueScope& operator=(const StartValueScope&) = delete;

private:
  std::function<int()> fPrevious;
};

}  // namespace Scrambler
