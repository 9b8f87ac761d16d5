#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "glyphs/utf8.h"

namespace host {

// The character set the keyboard's bytes above ASCII come in, read one byte
// at a time into characters: UTF-8 through the reader both hosts share, any
// other set through iconv. A set iconv does not know is taken as UTF-8, as
// is a locale that names none (C, POSIX): today's terminals send UTF-8.
class KeyboardCharset {
 public:
  using Step = glyphs::Utf8Reader::Step;

  // UTF-8.
  KeyboardCharset();
  // The set `codeset` names ("ISO-8859-1", "KOI8-R", "UTF-8"); UTF-8 when
  // it is empty or unknown.
  explicit KeyboardCharset(std::string_view codeset);
  ~KeyboardCharset();
  KeyboardCharset(KeyboardCharset&&) noexcept;
  KeyboardCharset& operator=(KeyboardCharset&&) noexcept;

  // The set the locale environment names, as the screen's output reads it.
  static KeyboardCharset OfEnvironment();

  bool is_utf8() const { return converter_ == nullptr; }

  // Reads one byte, as glyphs::Utf8Reader::Add does.
  Step Add(uint8_t byte);
  // The character the last kCharacter step ended, and how many bytes it took.
  char32_t character() const { return character_; }
  int length() const { return length_; }
  bool inside() const;
  void Reset();

 private:
  class Converter;  // iconv's state for a set other than UTF-8

  glyphs::Utf8Reader utf8_;
  std::unique_ptr<Converter> converter_;
  char32_t character_ = 0;
  int length_ = 0;
  int utf8_bytes_ = 0;  // bytes of the UTF-8 character so far
};

}  // namespace host
