#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The modifier keys held during a browser key event, as bits.
namespace modifier {
constexpr unsigned kShift = 1;
constexpr unsigned kCtrl = 2;
constexpr unsigned kAlt = 4;
constexpr unsigned kMeta = 8;
// Not held but locked: the keyboard's Caps Lock is on. Text that an input
// method or an on-screen keyboard types comes with this bit alone: it says
// nothing of Shift, and a phone's keyboard capitalises words by itself, so
// its letters are taken as a keyboard's under Caps Lock without Shift.
constexpr unsigned kCapsLock = 16;
}  // namespace modifier

// What the page does with one browser key event.
struct KeyAction {
  std::string text;           // the console's key text, empty for none
  bool is_break = false;      // Ctrl+Break: the break, not a key
  bool keep_default = false;  // the browser still acts on the key itself
  bool operator==(const KeyAction&) const = default;
};

// Maps a browser key event (its DOM `key` and `code` in UTF-8, and the
// modifier bits) to the key text a terminal would deliver for the same key,
// so both hosts hand the console the same keys. Keys the game gets, and
// keys that would only scroll or navigate the page, keep no default; the
// browser's own shortcuts (reload, close, zoom, paste) keep theirs. A
// letter takes its case from Shift alone, whatever the keyboard's Caps Lock,
// every letter that has a case (ä as well as a): the game sets its own lock
// state and turns the case itself. Pure.
KeyAction ActionOfKey(std::string_view key, std::string_view code, unsigned modifiers);

// The DOM key names that the table answers by name (the function keys,
// the arrows, Pause, ...); every other key is a character, or no key of
// the game's.
std::vector<std::string_view> NamedKeys();

// A KeyAction packed in one number, as the page takes it from the module:
// the key text's bytes (the first in the low byte), its length, and the
// flags.
namespace key_answer {
constexpr int kBitsPerByte = 8;
constexpr size_t kTextBytes = 2;
constexpr int kLengthShift = 16;
constexpr uint32_t kLengthMask = 3;  // after the shift
constexpr uint32_t kBreakBit = 1u << 18;
constexpr uint32_t kKeepDefaultBit = 1u << 19;
}  // namespace key_answer

// `action` packed as key_answer lays it out; a key text holds at most
// key_answer::kTextBytes bytes.
uint32_t PackedKeyAction(const KeyAction& action);

}  // namespace web
