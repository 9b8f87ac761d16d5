#include "glyphs/utf8.h"

namespace glyphs {
namespace {

constexpr uint8_t kContinuationLow = 0x80;
constexpr uint8_t kContinuationHigh = 0xBF;
constexpr uint8_t kContinuationMask = 0x3F;
constexpr int kBitsPerContinuation = 6;

// Each lead byte above ASCII: how many continuation bytes follow, the
// lead's own bits, and the range its first continuation byte may take.
// C0 and C1 could only begin forms that are too long, F5 to F7 only forms
// beyond U+10FFFF: their forms are read to their end and dropped. Bytes
// missing here (0x80..0xBF, 0xF8..0xFF) begin nothing.
struct Lead {
  uint8_t first;
  uint8_t last;
  int continuations;
  uint8_t bits_mask;
  uint8_t second_low;
  uint8_t second_high;
  bool broken = false;
};

// clang-format off
constexpr Lead kLeads[] = {
    {0xC0, 0xC1, 1, 0x1F, 0x80, 0xBF, true},
    {0xC2, 0xDF, 1, 0x1F, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0x0F, 0xA0, 0xBF},  // below A0 the form is too long
    {0xE1, 0xEC, 2, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x0F, 0x80, 0x9F},  // above 9F a surrogate
    {0xEE, 0xEF, 2, 0x0F, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x07, 0x90, 0xBF},  // below 90 the form is too long
    {0xF1, 0xF3, 3, 0x07, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x07, 0x80, 0x8F},  // above 8F beyond U+10FFFF
    {0xF5, 0xF7, 3, 0x07, 0x80, 0xBF, true},
};
// clang-format on

}  // namespace

Utf8Reader::Step Utf8Reader::Add(uint8_t byte) {
  if (missing_ == 0) {
    if (byte < kContinuationLow) {
      character_ = byte;
      return Step::kCharacter;
    }
    for (const Lead& lead : kLeads) {
      if (byte < lead.first || byte > lead.last) continue;
      character_ = byte & lead.bits_mask;
      missing_ = lead.continuations;
      lowest_ = lead.second_low;
      highest_ = lead.second_high;
      broken_ = lead.broken;
      return Step::kIncomplete;
    }
    return Step::kRefused;
  }
  if (byte < kContinuationLow || byte > kContinuationHigh) {
    missing_ = 0;
    return Step::kCut;
  }
  if (byte < lowest_ || byte > highest_) broken_ = true;
  character_ = (character_ << kBitsPerContinuation) | (byte & kContinuationMask);
  lowest_ = kContinuationLow;
  highest_ = kContinuationHigh;
  if (--missing_ > 0) return Step::kIncomplete;
  return broken_ ? Step::kRefused : Step::kCharacter;
}

std::optional<char32_t> SingleCharacterOf(std::string_view text) {
  Utf8Reader reader;
  for (size_t i = 0; i < text.size(); ++i) {
    const Utf8Reader::Step step = reader.Add(static_cast<uint8_t>(text[i]));
    if (step == Utf8Reader::Step::kCharacter) {
      if (i + 1 == text.size()) return reader.character();
      return std::nullopt;
    }
    if (step != Utf8Reader::Step::kIncomplete) return std::nullopt;
  }
  return std::nullopt;
}

void AppendUtf8(std::string& text, char32_t unicode) {
  const auto put = [&text](uint32_t byte) { text += static_cast<char>(byte); };
  if (unicode < 0x80) {
    put(unicode);
  } else if (unicode < 0x800) {
    put(0xC0 | unicode >> 6), put(0x80 | (unicode & 0x3F));
  } else if (unicode < 0x10000) {
    put(0xE0 | unicode >> 12), put(0x80 | (unicode >> 6 & 0x3F)), put(0x80 | (unicode & 0x3F));
  } else {
    put(0xF0 | unicode >> 18), put(0x80 | (unicode >> 12 & 0x3F));
    put(0x80 | (unicode >> 6 & 0x3F)), put(0x80 | (unicode & 0x3F));
  }
}

}  // namespace glyphs
