#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyphs {

// Reads UTF-8 strictly, one byte at a time: a character is its shortest
// form only, never a surrogate and never beyond U+10FFFF. A form that is no
// character is dropped whole, as many continuation bytes as its lead byte
// announces, so that none of them is left to pass for a control of its
// own; a byte that is no continuation ends it at once and is read anew, so
// that a broken character never swallows the key that follows it. Both
// hosts' keyboards read their text through it.
class Utf8Reader {
 public:
  enum class Step {
    kIncomplete,  // the byte begins or continues a character
    kCharacter,   // the byte ends a character: character() holds it
    kRefused,     // the byte begins no character, or ends a form that is
                  // none; it is dropped with the form
    kCut,         // the character so far is broken: it is dropped, and the
                  // byte, which is not part of it, must be read anew
  };

  Step Add(uint8_t byte);
  // The character that the last kCharacter step ended.
  char32_t character() const { return character_; }
  // Tells whether a character has begun and not yet ended.
  bool inside() const { return missing_ > 0; }
  // Drops a character that has begun.
  void Reset() { missing_ = 0; }

 private:
  char32_t character_ = 0;
  int missing_ = 0;      // continuation bytes still to come
  bool broken_ = false;  // the form so far is no character
  // The range of the next continuation byte, narrower than 0x80..0xBF
  // after the lead bytes that would otherwise allow a form that is too
  // long, a surrogate or a character beyond U+10FFFF.
  uint8_t lowest_ = 0x80;
  uint8_t highest_ = 0xBF;
};

// The one character that `text` holds in UTF-8, or nothing when it holds no
// character, several, or bytes that are no UTF-8.
std::optional<char32_t> SingleCharacterOf(std::string_view text);

// `unicode` appended to `text` as UTF-8: the one writer of UTF-8 the
// glyphs, the word lists and the tests' screens share.
void AppendUtf8(std::string& text, char32_t unicode);

}  // namespace glyphs
