#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// What a key gives the game: the character of `code`, or, for a key without
// a character (`scan`), code 0 and the PC scan code `code`. A character of
// code 0 stands for no key text at all.
struct KeyProduct {
  bool scan;
  uint8_t code;
  bool operator==(const KeyProduct&) const = default;
};

constexpr KeyProduct Character(uint8_t code) { return {false, code}; }
constexpr KeyProduct Scan(uint8_t code) { return {true, code}; }
constexpr KeyProduct kNoKey = Character(0);

// The key text of `product`: one character, or code 0 and the scan code;
// empty for no key.
std::string KeyTextOf(KeyProduct product);

// The key `key_text` stands for, as KeyTextOf writes it; nothing for a text
// that is neither one character nor code 0 and a scan code.
std::optional<KeyProduct> KeyProductOf(std::string_view key_text);

// The keys of the PC keyboard that the hosts recognise by name (a
// terminal's escape sequence, a browser's key name) rather than by the
// character they type.
enum class PcKey : uint8_t {
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kPause,
};

// The modifier that counts when a key is pressed with some held: Ctrl
// before Alt, Alt before Shift, as the PC's keyboard gives them.
enum class Modifier : uint8_t { kNone, kShift, kCtrl, kAlt };

constexpr Modifier StrongestModifier(bool shift, bool ctrl, bool alt) {
  if (ctrl) return Modifier::kCtrl;
  if (alt) return Modifier::kAlt;
  if (shift) return Modifier::kShift;
  return Modifier::kNone;
}

// What one key gives alone and with Shift, Ctrl and Alt.
struct PcKeyCodes {
  PcKey key;
  KeyProduct plain;
  KeyProduct shift;
  KeyProduct ctrl;
  KeyProduct alt;
};

// The PC's codes of each named key, in the order of PcKey. Enter, Escape and
// Backspace type their character under every modifier, but for Ctrl with
// Backspace, which types code 127, Del; Ctrl and Alt with Tab give nothing
// (they belong to the system); Pause gives no key (Ctrl with it is the
// break, which is no key text).
// clang-format off
inline constexpr PcKeyCodes kPcKeyCodes[] = {
    {PcKey::kEnter, Character(13), Character(13), Character(13), Character(13)},
    {PcKey::kEscape, Character(27), Character(27), Character(27), Character(27)},
    {PcKey::kBackspace, Character(8), Character(8), Character(127), Character(8)},
    {PcKey::kTab, Character(9), Scan(15), kNoKey, kNoKey},
    {PcKey::kUp, Scan(72), Scan(72), Scan(141), Scan(152)},
    {PcKey::kDown, Scan(80), Scan(80), Scan(145), Scan(160)},
    {PcKey::kRight, Scan(77), Scan(77), Scan(116), Scan(157)},
    {PcKey::kLeft, Scan(75), Scan(75), Scan(115), Scan(155)},
    {PcKey::kHome, Scan(71), Scan(71), Scan(119), Scan(151)},
    {PcKey::kEnd, Scan(79), Scan(79), Scan(117), Scan(159)},
    {PcKey::kInsert, Scan(82), Scan(82), Scan(146), Scan(162)},
    {PcKey::kDelete, Scan(83), Scan(83), Scan(147), Scan(163)},
    {PcKey::kPageUp, Scan(73), Scan(73), Scan(132), Scan(153)},
    {PcKey::kPageDown, Scan(81), Scan(81), Scan(118), Scan(161)},
    {PcKey::kF1, Scan(59), Scan(84), Scan(94), Scan(104)},
    {PcKey::kF2, Scan(60), Scan(85), Scan(95), Scan(105)},
    {PcKey::kF3, Scan(61), Scan(86), Scan(96), Scan(106)},
    {PcKey::kF4, Scan(62), Scan(87), Scan(97), Scan(107)},
    {PcKey::kF5, Scan(63), Scan(88), Scan(98), Scan(108)},
    {PcKey::kF6, Scan(64), Scan(89), Scan(99), Scan(109)},
    {PcKey::kF7, Scan(65), Scan(90), Scan(100), Scan(110)},
    {PcKey::kF8, Scan(66), Scan(91), Scan(101), Scan(111)},
    {PcKey::kF9, Scan(67), Scan(92), Scan(102), Scan(112)},
    {PcKey::kF10, Scan(68), Scan(93), Scan(103), Scan(113)},
    {PcKey::kF11, Scan(133), Scan(135), Scan(137), Scan(139)},
    {PcKey::kF12, Scan(134), Scan(136), Scan(138), Scan(140)},
    {PcKey::kPause, kNoKey, kNoKey, kNoKey, kNoKey},
};
// clang-format on

constexpr bool RowsFollowTheKeys() {
  for (size_t i = 0; i < std::size(kPcKeyCodes); ++i) {
    if (static_cast<size_t>(kPcKeyCodes[i].key) != i) return false;
  }
  return true;
}
static_assert(RowsFollowTheKeys(), "kPcKeyCodes lists the keys in the order of PcKey");

constexpr const PcKeyCodes& CodesOf(PcKey key) { return kPcKeyCodes[static_cast<size_t>(key)]; }

// What `key` gives with `modifier` held.
constexpr KeyProduct ProductOf(PcKey key, Modifier modifier) {
  const PcKeyCodes& codes = CodesOf(key);
  switch (modifier) {
    case Modifier::kShift: return codes.shift;
    case Modifier::kCtrl: return codes.ctrl;
    case Modifier::kAlt: return codes.alt;
    case Modifier::kNone: break;
  }
  return codes.plain;
}

// The scan code `key` gives with `modifier` held, for keys without a
// character.
constexpr uint8_t ScanCodeOf(PcKey key, Modifier modifier = Modifier::kNone) {
  return ProductOf(key, modifier).code;
}

// The scan code of Alt with the letter or digit `key` (in either case), or 0
// for a key that has none.
uint8_t AltScanCode(char key);

}  // namespace console
