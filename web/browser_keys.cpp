#include "web/browser_keys.h"

#include <cstdint>
#include <optional>

#include "console/ascii.h"
#include "console/keyboard.h"
#include "console/pc_key_codes.h"
#include "glyphs/cp437.h"
#include "glyphs/utf8.h"

namespace web {
namespace {

using console::PcKey;

// One named key (a DOM `key` value) and the PC key it is, which gives what
// it types alone and with Shift, Ctrl and Alt, as the terminal decoder gives
// for the terminal's sequences of the key. `also_browser` keys still do what
// the browser does with them (reload, full screen, developer tools) after
// the game has them.
struct NamedKey {
  std::string_view key;
  PcKey pc_key;
  bool also_browser = false;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", PcKey::kEnter},
    {"Escape", PcKey::kEscape},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},  // Ctrl+Tab and Alt+Tab belong to the browser and system
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowRight", PcKey::kRight},
    {"ArrowLeft", PcKey::kLeft},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"Insert", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"PageUp", PcKey::kPageUp},
    {"PageDown", PcKey::kPageDown},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5, true},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"F11", PcKey::kF11, true},
    {"F12", PcKey::kF12, true},
    {"Pause", PcKey::kPause},  // taken from the page; Ctrl+Pause is the break
};

// What some browsers name Ctrl+Pause: the break, too.
constexpr std::string_view kCancelKey = "Cancel";

// Ctrl with one of these letters stays the browser's: reload, close the
// tab, open a tab or window, quit, and paste (which arrives as typed keys).
constexpr std::string_view kBrowserCtrlLetters = "RWTNQV";
// Ctrl with these keys types the control codes 27, 28 and 29.
constexpr std::string_view kCtrlPunctuation = "[\\]";

std::string TextOf(uint8_t character) { return console::KeyTextOf(console::Character(character)); }

// The one character that `text` holds in UTF-8, or -1 when it holds
// anything else (a key name such as "Shift", or several characters).
int32_t SingleCharacter(std::string_view text) {
  const std::optional<char32_t> character = glyphs::SingleCharacterOf(text);
  return character ? static_cast<int32_t>(*character) : -1;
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
  const console::KeyProduct product = console::ProductOf(
      named.pc_key, console::StrongestModifier((modifiers & modifier::kShift) != 0,
                                               (modifiers & modifier::kCtrl) != 0,
                                               (modifiers & modifier::kAlt) != 0));
  KeyAction action;
  action.text = console::KeyTextOf(product);
  // A named key without a product is the browser's unless it is one of the
  // page's own (Pause), which must not reach the browser either.
  action.keep_default =
      named.also_browser || (product == console::kNoKey && named.pc_key != PcKey::kPause);
  return action;
}

// Ctrl with a letter gives its control code, as a terminal sends it.
KeyAction CtrlAction(std::string_view key, std::string_view code) {
  KeyAction action;
  if (key == " ") {
    action.text = console::ExtendedKey(console::scan::kCtrlAt);
  } else if (key.size() == 1 && kCtrlPunctuation.find(key[0]) != std::string_view::npos) {
    action.text = TextOf(static_cast<uint8_t>(key[0] & 0x1F));
  } else if (const char letter = LetterOrDigit(key, code);
             console::ascii::IsUpper(letter) &&
             kBrowserCtrlLetters.find(letter) == std::string_view::npos) {
    action.text = TextOf(static_cast<uint8_t>(letter & 0x1F));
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
  // a control key never acts as that key; it is typed where line entry
  // types its code as a glyph.
  if (code > 0 && console::Keyboard::TypesAsGlyph(static_cast<uint8_t>(code))) {
    action.text = TextOf(static_cast<uint8_t>(code));
  } else {
    action.keep_default = true;
  }
  return action;
}

// The letters that have a case, as runs of capitals each with its small
// letter a fixed distance away: ASCII's, and those of the blocks the code
// page takes its letters from (Latin-1 but for the multiplication sign, and
// Greek), which holds every letter of the code page that has a case.
struct CaseRun {
  char32_t first_capital;
  char32_t last_capital;
  int32_t to_small;  // the small letter's code less the capital's
};

constexpr CaseRun kCaseRuns[] = {
    // clang-format off
    {U'A', U'Z', 0x20},
    {U'\u00C0', U'\u00D6', 0x20},
    {U'\u00D8', U'\u00DE', 0x20},
    {U'\u0178', U'\u0178', -0x79},  // Y with diaeresis, whose small letter is Latin-1's last
    {U'\u0391', U'\u03A1', 0x20},
    {U'\u03A3', U'\u03A9', 0x20},
    // clang-format on
};

bool IsCapitalOf(const CaseRun& run, int32_t character) {
  const auto capital = static_cast<char32_t>(character);
  return capital >= run.first_capital && capital <= run.last_capital;
}

int32_t SmallLetterOf(int32_t character) {
  for (const CaseRun& run : kCaseRuns) {
    if (IsCapitalOf(run, character)) return character + run.to_small;
  }
  return character;
}

int32_t CapitalOf(int32_t character) {
  for (const CaseRun& run : kCaseRuns) {
    if (IsCapitalOf(run, character - run.to_small)) return character - run.to_small;
  }
  return character;
}

// The character as the key gives it without Caps Lock: a letter small, or a
// capital with Shift, every letter that has a case. The game turns the case
// itself, as its own Caps Lock, so the keyboard's must not turn it first.
int32_t WithoutCapsLock(int32_t character, unsigned modifiers) {
  if (!(modifiers & modifier::kCapsLock) || character < 0) return character;
  return (modifiers & modifier::kShift) ? CapitalOf(character) : SmallLetterOf(character);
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
