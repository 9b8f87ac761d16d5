#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Decodes text of a named encoding to UTF-8 a piece at a time, through the
// C library's converter; bytes that are no text of it become U+FFFD, and a
// byte-order mark stays as the text's first character.
class TextDecoder {
 public:
  // Throws std::runtime_error for an encoding the converter does not know.
  explicit TextDecoder(const std::string& encoding);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Whether the converter knows an encoding of the name `encoding`.
  static bool Knows(const std::string& encoding);

  // The UTF-8 of the next `bytes`; `last` for the text's final piece, which
  // ends a character left cut.
  std::string Decode(std::string_view bytes, bool last);
  // How many times bytes that are no text of the encoding were replaced.
  uint64_t replaced() const { return replaced_; }

 private:
  void Replace(std::string& text);

  void* converter_;    // the C library's iconv_t
  size_t unit_;        // the bytes of the encoding's code unit, skipped at a bad one
  std::string carry_;  // the start of a character cut at the last piece's end
  uint64_t replaced_ = 0;
};

// What the bytes of a text file show of its encoding, gathered a piece at a
// time over the whole file: a byte-order mark, NUL bytes and where they
// stand, whether it is plain ASCII or valid UTF-8.
class EncodingClues {
 public:
  EncodingClues();

  void Add(std::string_view bytes);
  // Marks the file's end.
  void Finish();

  // The encoding the bytes tell: a byte-order mark's; for a text with NULs,
  // UTF-32 or UTF-16 by where its NULs stand (the zero bytes of characters
  // below U+0100 in code units of four or two bytes, little- or
  // big-endian); US-ASCII for plain ASCII; UTF-8 for UTF-8 whose good
  // characters above ASCII outnumber its bad bytes, so that a stray byte
  // leaves a UTF-8 file UTF-8 (other text is hardly ever UTF-8 by chance);
  // nothing when the bytes cannot tell.
  std::optional<std::string> Evident() const;
  // Whether the bytes may be the PC set's own: no mark, no NUL, not UTF-8.
  bool MayBePcText() const;
  bool ascii() const { return ascii_; }

 private:
  void CountUtf8(std::string_view text);
  bool HasNul() const;
  bool MostlyUtf8() const;

  std::string head_;                // the first bytes, for a byte-order mark
  std::array<uint64_t, 4> nuls_{};  // NUL bytes at each place of four
  uint64_t size_ = 0;
  TextDecoder utf8_;              // counts what is not UTF-8
  uint64_t utf8_characters_ = 0;  // characters above ASCII it decoded, bad ones too
  bool ascii_ = true;
};

}  // namespace host
