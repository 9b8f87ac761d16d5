#include "host/text_decoding.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <stdexcept>

namespace host {
namespace {

constexpr char kUtf8[] = "UTF-8";
constexpr std::string_view kAscii = "US-ASCII";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr size_t kOutputPiece = 4096;
// The bytes read for a byte-order mark.
constexpr size_t kHeadBytes = 4;
// The share of a code unit's places that hold NUL in text of characters
// mostly below U+0100, as word lists in Latin letters are.
constexpr double kMostlyNul = 0.75;

// The byte-order marks, longest first (a UTF-32 LE mark starts as UTF-16
// LE's), and the encoding each names; its encoding's decoder keeps the mark
// as the text's first character.
struct ByteOrderMark {
  std::string_view bytes;
  std::string_view encoding;
};
constexpr ByteOrderMark kByteOrderMarks[] = {
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

// The byte-order mark `head` (a text's first bytes) begins with, or null.
const ByteOrderMark* MarkOf(std::string_view head) {
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (head.starts_with(mark.bytes)) return &mark;
  }
  return nullptr;
}

// The bytes of one code unit of `encoding`, skipped where one is bad.
size_t UnitOf(std::string_view encoding) {
  if (encoding.starts_with("UTF-32") || encoding.starts_with("UCS-4")) return 4;
  if (encoding.starts_with("UTF-16") || encoding.starts_with("UCS-2")) return 2;
  return 1;
}

}  // namespace

TextDecoder::TextDecoder(const std::string& encoding)
    : converter_(iconv_open(kUtf8, encoding.c_str())), unit_(UnitOf(encoding)) {
  if (static_cast<iconv_t>(converter_) == kNoConverter)
    throw std::runtime_error("no decoder for the encoding " + encoding);
}

TextDecoder::~TextDecoder() { iconv_close(static_cast<iconv_t>(converter_)); }

bool TextDecoder::Knows(const std::string& encoding) {
  const iconv_t converter = iconv_open(kUtf8, encoding.c_str());
  if (converter == kNoConverter) return false;
  iconv_close(converter);
  return true;
}

void TextDecoder::Replace(std::string& text) {
  text += kReplacement;
  ++replaced_;
}

std::string TextDecoder::Decode(std::string_view bytes, bool last) {
  std::string input = carry_ + std::string(bytes);
  carry_.clear();
  std::string text;
  char* in = input.data();
  size_t in_left = input.size();
  char buffer[kOutputPiece];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    const size_t result = iconv(static_cast<iconv_t>(converter_), &in, &in_left, &out, &out_left);
    const int error = errno;
    text.append(buffer, out);
    if (result != static_cast<size_t>(-1)) break;
    if (error == E2BIG) continue;
    if (error == EINVAL && !last) {
      carry_.assign(in, in_left);  // a character cut: the next piece ends it
      break;
    }
    // A byte that is no text of the encoding, or a character cut at the end.
    Replace(text);
    const size_t skip = std::min(in_left, error == EINVAL ? in_left : unit_);
    in += skip;
    in_left -= skip;
  }
  if (last) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    iconv(static_cast<iconv_t>(converter_), nullptr, nullptr, &out, &out_left);
    text.append(buffer, out);
  }
  return text;
}

EncodingClues::EncodingClues() : utf8_(kUtf8) {}

void EncodingClues::Add(std::string_view bytes) {
  if (head_.size() < kHeadBytes) head_.append(bytes.substr(0, kHeadBytes - head_.size()));
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++nuls_[(size_ + i) % nuls_.size()];
  }
  size_ += bytes.size();
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  ascii_ = ascii_ && ascii;
  if (!ascii) CountUtf8(utf8_.Decode(bytes, false));
}

void EncodingClues::Finish() { CountUtf8(utf8_.Decode({}, true)); }

// Counts the characters above ASCII in `text`, as the check for UTF-8
// decoded them: each begins with a byte from 0xC0 on.
void EncodingClues::CountUtf8(std::string_view text) {
  utf8_characters_ += std::count_if(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0xC0; });
}

bool EncodingClues::HasNul() const {
  return std::any_of(nuls_.begin(), nuls_.end(), [](uint64_t count) { return count > 0; });
}

bool EncodingClues::MostlyUtf8() const {
  const uint64_t bad = utf8_.replaced();
  return bad == 0 || utf8_characters_ - bad > bad;
}

std::optional<std::string> EncodingClues::Evident() const {
  if (const ByteOrderMark* mark = MarkOf(head_)) return std::string(mark->encoding);
  const double quarter = static_cast<double>(size_ / nuls_.size());
  const auto mostly_nul = [&](size_t place) { return nuls_[place] >= kMostlyNul * quarter; };
  if (size_ >= nuls_.size() && HasNul()) {
    if (mostly_nul(1) && mostly_nul(2) && mostly_nul(3)) return "UTF-32LE";
    if (mostly_nul(0) && mostly_nul(1) && mostly_nul(2)) return "UTF-32BE";
    if (mostly_nul(1) && mostly_nul(3)) return "UTF-16LE";
    if (mostly_nul(0) && mostly_nul(2)) return "UTF-16BE";
    return std::nullopt;
  }
  if (ascii_) return std::string(kAscii);
  if (MostlyUtf8()) return std::string(kUtf8);
  return std::nullopt;
}

bool EncodingClues::MayBePcText() const {
  return !HasNul() && (ascii_ || !MostlyUtf8()) && MarkOf(head_) == nullptr;
}

}  // namespace host
