#pragma once

#include <cstdint>

#include "console/ascii.h"

// The case of the PC character set's letters: A to Z and a to z, and the
// accented and Greek letters the set holds both as a capital and as a small
// letter. A letter the set has in one case only (à, ß, α, Γ) has no other.
namespace console {

struct PcLetterPair {
  uint8_t capital;
  uint8_t small;
};

constexpr PcLetterPair kPcLetterPairs[] = {
    {0x80, 0x87},  // Ç ç
    {0x8E, 0x84},  // Ä ä
    {0x8F, 0x86},  // Å å
    {0x90, 0x82},  // É é
    {0x92, 0x91},  // Æ æ
    {0x99, 0x94},  // Ö ö
    {0x9A, 0x81},  // Ü ü
    {0xA5, 0xA4},  // Ñ ñ
    {0xE4, 0xE5},  // Σ σ
    {0xE8, 0xED},  // Φ φ
};

// A capital becomes its small letter and a small letter its capital; every
// other code stays as it is.
constexpr uint8_t SwapPcLetterCase(uint8_t code) {
  if (code < 0x80) return static_cast<uint8_t>(ascii::SwapCase(static_cast<char>(code)));
  for (const PcLetterPair& pair : kPcLetterPairs) {
    if (code == pair.capital) return pair.small;
    if (code == pair.small) return pair.capital;
  }
  return code;
}

// The small letter of a capital the set has in both cases; every other
// code stays as it is.
constexpr uint8_t SmallPcLetterOf(uint8_t code) {
  if (code < 0x80) return static_cast<uint8_t>(ascii::ToLower(static_cast<char>(code)));
  for (const PcLetterPair& pair : kPcLetterPairs) {
    if (code == pair.capital) return pair.small;
  }
  return code;
}

}  // namespace console
