#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// How a character of a player's text is written in the PC character set.
enum class LetterForm : uint8_t {
  kAsItIs,          // the set has it as it is (its capital too, if any)
  kCapital,         // written as its capital, which the set has
  kSmall,           // a capital the set lacks, written as its small letter
  kWithoutAccents,  // a letter the set lacks, written without its accents
  kLacking,         // the set has no letter for it
};

struct PcLetter {
  int code = -1;  // the PC code, or -1 when the form is kLacking
  LetterForm form = LetterForm::kLacking;
};

// The character `unicode` as the game deals it: its capital where the PC
// set has that, else itself, else its small letter, else the same choice
// for it without its accents. The game's words are capitals, and a key
// typed without Shift brings the capital where the set has both.
PcLetter PcLetterOf(char32_t unicode);

// Whether a key types the PC code `code`: printable ASCII and the other
// glyphs whose character comes back to the same code, but no control code.
bool KeyTypes(uint8_t code);

// Whether the PC code `code` above ASCII is a letter (Ç, é, ß, Σ, ...), not a
// line, a block or another symbol: a word in the PC set holds no others
// above ASCII, where text of another set read as the PC set does.
bool IsPcLetter(uint8_t code);

// Whether `code` is a small letter whose capital the PC set has: a word
// holding one is not in the game's capitals.
bool IsSmallWithPcCapital(uint8_t code);

// The next character of the UTF-8 text `text` from `at`, which moves past
// it; a byte that begins no character (or a cut one) is U+FFFD and moves
// one byte.
char32_t NextCharacter(std::string_view text, size_t& at);

// The character that stands where a decoder met bytes that are no text.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
// The byte-order mark, which some editors write first.
inline constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace game
