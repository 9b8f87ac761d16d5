#include "web/browser_keys.h"

#include <cstdint>

#include "console/ascii.h"
#include "console/keyboard.h"
#include "glyphs/cp437.h"

namespace web {
namespace {

// A key's product: a character code, or a PC scan code marked by kScanBit;
// 0 gives no key.
constexpr uint16_t kScanBit = 0x100;
constexpr uint16_t Scan(uint8_t scan_code) { return kScanBit | scan_code; }

// One named key (a DOM `key` value) with what it gives alone and with Shift,
// Ctrl and Alt, the same as the terminal decoder gives for the terminal's
// sequences of the key. `also_browser` keys still do what the browser does
// with them (reload, full screen, developer tools) after the game has them.
struct NamedKey {
  std::string_view key;
  uint16_t plain;
  uint16_t shift;
  uint16_t ctrl;
  uint16_t alt;
  bool also_browser;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", 13, 13, 13, 13, false},
    {"Escape", 27, 27, 27, 27, false},
    {"Backspace", 8, 8, 8, 8, false},
    {"Tab", 9, Scan(15), 0, 0, false},  // Ctrl+Tab and Alt+Tab belong to the browser and system
    {"ArrowUp", Scan(72), Scan(72), Scan(141), Scan(152), false},
    {"ArrowDown", Scan(80), Scan(80), Scan(145), Scan(160), false},
    {"ArrowRight", Scan(77), Scan(77), Scan(116), Scan(157), false},
    {"ArrowLeft", Scan(75), Scan(75), Scan(115), Scan(155), false},
    {"Home", Scan(71), Scan(71), Scan(119), Scan(151), false},
    {"End", Scan(79), Scan(79), Scan(117), Scan(159), false},
    {"Insert", Scan(82), Scan(82), Scan(146), Scan(162), false},
    {"Delete", Scan(83), Scan(83), Scan(147), Scan(163), false},
    {"PageUp", Scan(73), Scan(73), Scan(132), Scan(153), false},
    {"PageDown", Scan(81), Scan(81), Scan(118), Scan(161), false},
    {"F1", Scan(59), Scan(84), Scan(94), Scan(104), false},
    {"F2", Scan(60), Scan(85), Scan(95), Scan(105), false},
    {"F3", Scan(61), Scan(86), Scan(96), Scan(106), false},
    {"F4", Scan(62), Scan(87), Scan(97), Scan(107), false},
    {"F5", Scan(63), Scan(88), Scan(98), Scan(108), true},
    {"F6", Scan(64), Scan(89), Scan(99), Scan(109), false},
    {"F7", Scan(65), Scan(90), Scan(100), Scan(110), false},
    {"F8", Scan(66), Scan(91), Scan(101), Scan(111), false},
    {"F9", Scan(67), Scan(92), Scan(102), Scan(112), false},
    {"F10", Scan(68), Scan(93), Scan(103), Scan(113), false},
    {"F11", Scan(133), Scan(135), Scan(137), Scan(139), true},
    {"F12", Scan(134), Scan(136), Scan(138), Scan(140), true},
    {"Pause", 0, 0, 0, 0, false},  // taken from the page; Ctrl+Pause is the break
};

// What some browsers name Ctrl+Pause: the break, too.
constexpr std::string_view kCancelKey = "Cancel";

// Ctrl with one of these letters stays the browser's: reload, close the
// tab, open a tab or window, quit, and paste (which arrives as typed keys).
constexpr std::string_view kBrowserCtrlLetters = "RWTNQV";
// Ctrl with these keys types the control codes 27, 28 and 29.
constexpr std::string_view kCtrlPunctuation = "[\\]";

std::string TextOf(uint16_t product) {
  if (product & kScanBit) return console::ExtendedKey(static_cast<uint8_t>(product));
  return std::string(1, static_cast<char>(product));
}

// The one character that `text` holds in UTF-8, or -1 when it holds
// anything else (a key name such as "Shift", or several characters).
int32_t SingleCharacter(std::string_view text) {
  if (text.empty()) return -1;
  const auto lead = static_cast<uint8_t>(text[0]);
  int length = 1;
  int32_t value = lead;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0x80) {
    return -1;
  }
  if (static_cast<int>(text.size()) != length) return -1;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
  }
  return value;
}

// The key's letter or digit in capitals: from `key`, or from the physical
// `code` ("KeyA", "Digit1") when the layout's character is no ASCII one.
char LetterOrDigit(std::string_view key, std::string_view code) {
  if (key.size() == 1) {
    const char c = console::ascii::ToUpper(key[0]);
    if (console::ascii::IsUpper(c) || (c >= '0' && c <= '9')) return c;
  }
  if (code.size() == 4 && code.substr(0, 3) == "Key") return code[3];
  if (code.size() == 6 && code.substr(0, 5) == "Digit") return code[5];
  return 0;
}

KeyAction NamedKeyAction(const NamedKey& named, unsigned modifiers) {
  uint16_t product = named.plain;
  if (modifiers & modifier::kCtrl) product = named.ctrl;
  else if (modifiers & modifier::kAlt) product = named.alt;
  else if (modifiers & modifier::kShift) product = named.shift;
  KeyAction action;
  if (product != 0) action.text = TextOf(product);
  // A named key without a product is the browser's unless it is one of the
  // page's own (Pause), which must not reach the browser either.
  action.keep_default = named.also_browser || (product == 0 && named.key != "Pause");
  return action;
}

// Ctrl with a letter gives its control code, as a terminal sends it.
KeyAction CtrlAction(std::string_view key, std::string_view code) {
  KeyAction action;
  if (key == " ") {
    action.text = console::ExtendedKey(console::scan::kCtrlAt);
  } else if (key.size() == 1 && kCtrlPunctuation.find(key[0]) != std::string_view::npos) {
    action.text = TextOf(static_cast<uint16_t>(key[0] & 0x1F));
  } else if (const char letter = LetterOrDigit(key, code);
             console::ascii::IsUpper(letter) &&
             kBrowserCtrlLetters.find(letter) == std::string_view::npos) {
    action.text = TextOf(static_cast<uint16_t>(letter & 0x1F));
  } else {
    // Digits, zoom keys and the browser's letters.
    action.keep_default = true;
  }
  return action;
}

// A key that types one character: its code page code, when it has one.
KeyAction CharacterAction(int32_t character) {
  KeyAction action;
  const int code =
      character < 0x80 ? character : glyphs::CodeOfUnicode(static_cast<char32_t>(character));
  // As with pasted symbols in a terminal, a symbol that shares its code with
  // a control key never acts as that key.
  if (code >= 0x20 && code != console::keycode::kDelete) {
    action.text = TextOf(static_cast<uint16_t>(code));
  } else {
    action.keep_default = true;
  }
  return action;
}

// The character as the key gives it without Caps Lock: a letter small, or a
// capital with Shift. The game turns the case itself, as its own Caps Lock,
// so the keyboard's must not turn it first.
int32_t WithoutCapsLock(int32_t character, unsigned modifiers) {
  if (!(modifiers & modifier::kCapsLock) || character < 0 || character >= 0x80) return character;
  const auto c = static_cast<char>(character);
  return (modifiers & modifier::kShift) ? console::ascii::ToUpper(c) : console::ascii::ToLower(c);
}

}  // namespace

KeyAction ActionOfKey(std::string_view key, std::string_view code, unsigned modifiers) {
  const bool ctrl = (modifiers & modifier::kCtrl) != 0;
  const bool alt = (modifiers & modifier::kAlt) != 0;
  if (modifiers & modifier::kMeta) return {"", false, true};
  if ((ctrl && (code == "Pause" || key == "Pause")) || key == kCancelKey) return {"", true, false};
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return NamedKeyAction(named, modifiers);
  }
  const int32_t character = WithoutCapsLock(SingleCharacter(key), modifiers);
  if (character < 0) return {"", false, true};  // modifiers alone, dead keys, input methods
  // Ctrl+Alt together is how some systems type the characters of AltGr.
  if (ctrl && alt) return CharacterAction(character);
  if (ctrl) {
    if (modifiers & modifier::kShift) return {"", false, true};  // the browser's own shortcuts
    return CtrlAction(key, code);
  }
  if (alt) {
    const uint8_t scan = console::AltScanCode(LetterOrDigit(key, code));
    if (scan == 0) return {"", false, true};
    return {console::ExtendedKey(scan), false, false};
  }
  return CharacterAction(character);
}

std::vector<std::string_view> NamedKeys() {
  std::vector<std::string_view> names;
  for (const NamedKey& named : kNamedKeys) names.push_back(named.key);
  names.push_back(kCancelKey);
  return names;
}

uint32_t PackedKeyAction(const KeyAction& action) {
  uint32_t answer = static_cast<uint32_t>(action.text.size()) << key_answer::kLengthShift;
  for (size_t i = 0; i < action.text.size() && i < key_answer::kTextBytes; ++i) {
    answer |= static_cast<uint32_t>(static_cast<uint8_t>(action.text[i]))
              << (i * key_answer::kBitsPerByte);
  }
  if (action.is_break) answer |= key_answer::kBreakBit;
  if (action.keep_default) answer |= key_answer::kKeepDefaultBit;
  return answer;
}

}  // namespace web
