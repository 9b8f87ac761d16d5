#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/keyboard.h"
#include "host/key_decoder.h"

namespace {

using console::ExtendedKey;
using web::ActionOfKey;
namespace modifier = web::modifier;

constexpr unsigned kShift = modifier::kShift;
constexpr unsigned kCtrl = modifier::kCtrl;
constexpr unsigned kAlt = modifier::kAlt;

// The key text the terminal decoder makes of `bytes`: empty for no key, one
// key expected.
std::string TerminalKey(const std::string& bytes) {
  host::KeyDecoder decoder;
  for (char byte : bytes) decoder.Add(static_cast<uint8_t>(byte));
  decoder.Timeout();
  std::deque<std::string> keys;
  decoder.TakeKeys(keys);
  if (keys.empty()) return "";
  return keys.size() == 1 ? keys.front() : "(" + std::to_string(keys.size()) + " keys)";
}

// The same key pressed in a browser and in a terminal gives the game the
// same key text.
TEST(BrowserKeysTest, GiveWhatTheTerminalDecoderGivesForTheSameKey) {
  struct Case {
    const char* name;
    const char* key;
    const char* code;
    unsigned modifiers;
    std::string terminal_bytes;
  } const kCases[] = {
      {"small letter", "a", "KeyA", 0, "a"},
      {"capital with shift", "A", "KeyA", kShift, "A"},
      {"capital with caps lock", "Q", "KeyQ", 0, "Q"},
      {"digit", "7", "Digit7", 0, "7"},
      {"punctuation with shift", "\"", "Quote", kShift, "\""},
      {"comma", ",", "Comma", 0, ","},
      {"space bar", " ", "Space", 0, " "},
      {"code page letter", "\xc3\xa9", "KeyE", 0, "\xc3\xa9"},
      {"pound sign", "\xc2\xa3", "Digit3", kShift, "\xc2\xa3"},
      {"Enter", "Enter", "Enter", 0, "\r"},
      {"keypad Enter", "Enter", "NumpadEnter", 0, "\r"},
      {"Escape", "Escape", "Escape", 0, "\x1b"},
      {"Backspace", "Backspace", "Backspace", 0, "\x7f"},
      {"Tab", "Tab", "Tab", 0, "\t"},
      {"Shift+Tab", "Tab", "Tab", kShift, "\x1b[Z"},
      {"Up", "ArrowUp", "ArrowUp", 0, "\x1b[A"},
      {"Down", "ArrowDown", "ArrowDown", 0, "\x1b[B"},
      {"Right", "ArrowRight", "ArrowRight", 0, "\x1b[C"},
      {"Left", "ArrowLeft", "ArrowLeft", 0, "\x1b[D"},
      {"Ctrl+Left", "ArrowLeft", "ArrowLeft", kCtrl, "\x1b[1;5D"},
      {"Alt+Up", "ArrowUp", "ArrowUp", kAlt, "\x1b[1;3A"},
      {"Home", "Home", "Home", 0, "\x1b[H"},
      {"End", "End", "End", 0, "\x1b[F"},
      {"Ctrl+End", "End", "End", kCtrl, "\x1b[1;5F"},
      {"Ctrl+Home", "Home", "Home", kCtrl, "\x1b[1;5H"},
      {"Ins", "Insert", "Insert", 0, "\x1b[2~"},
      {"Del", "Delete", "Delete", 0, "\x1b[3~"},
      {"PgUp", "PageUp", "PageUp", 0, "\x1b[5~"},
      {"PgDn", "PageDown", "PageDown", 0, "\x1b[6~"},
      {"Ctrl+PgDn", "PageDown", "PageDown", kCtrl, "\x1b[6;5~"},
      {"keypad Left without Num Lock", "ArrowLeft", "Numpad4", 0, "\x1b[D"},
      {"F1", "F1", "F1", 0, "\x1bOP"},
      {"F4", "F4", "F4", 0, "\x1bOS"},
      {"F5", "F5", "F5", 0, "\x1b[15~"},
      {"F10", "F10", "F10", 0, "\x1b[21~"},
      {"F11", "F11", "F11", 0, "\x1b[23~"},
      {"F12", "F12", "F12", 0, "\x1b[24~"},
      {"Shift+F1", "F1", "F1", kShift, "\x1b[1;2P"},
      {"Ctrl+F5", "F5", "F5", kCtrl, "\x1b[15;5~"},
      {"Alt+F12", "F12", "F12", kAlt, "\x1b[24;3~"},
      {"Ctrl+C", "c", "KeyC", kCtrl, "\x03"},
      {"Ctrl+E", "e", "KeyE", kCtrl, "\x05"},
      {"Ctrl+C on another layout", "\xd1\x81", "KeyC", kCtrl, "\x03"},
      {"Ctrl+[ as Escape", "[", "BracketLeft", kCtrl, "\x1b"},
      {"Ctrl+]", "]", "BracketRight", kCtrl, "\x1d"},
      {"Ctrl+Space", " ", "Space", kCtrl, std::string(1, '\0')},
      {"Alt+X", "x", "KeyX", kAlt, "\x1bx"},
      {"Alt+1", "1", "Digit1", kAlt,
       "\x1b"
       "1"},
      {"AltGr character as Ctrl+Alt", "@", "KeyQ", kCtrl | kAlt, "@"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const web::KeyAction action = ActionOfKey(c.key, c.code, c.modifiers);
    EXPECT_EQ(action.text, TerminalKey(c.terminal_bytes));
    EXPECT_FALSE(action.is_break);
  }
}

// Every key the browser table names, under every mix of Shift, Ctrl and
// Alt, gives what the terminal decoder makes of the same key with the same
// modifiers, so that the two scan-code tables cannot drift apart. A key
// with a control sequence is sent as xterm sends it, the modifiers in its
// parameter; the others are sent as their one byte, which carries no
// modifiers.
TEST(BrowserKeysTest, EveryNamedKeyUnderEveryModifierMatchesTheTerminalDecoder) {
  struct SequenceForm {
    std::string_view key;
    std::string_view number;  // the sequence's first parameter
    char final_byte;
  };
  static constexpr SequenceForm kSequenceForms[] = {
      {"ArrowUp", "1", 'A'},   {"ArrowDown", "1", 'B'}, {"ArrowRight", "1", 'C'},
      {"ArrowLeft", "1", 'D'}, {"Home", "1", 'H'},      {"End", "1", 'F'},
      {"Insert", "2", '~'},    {"Delete", "3", '~'},    {"PageUp", "5", '~'},
      {"PageDown", "6", '~'},  {"F1", "1", 'P'},        {"F2", "1", 'Q'},
      {"F3", "13", '~'},       {"F4", "1", 'S'},        {"F5", "15", '~'},
      {"F6", "17", '~'},       {"F7", "18", '~'},       {"F8", "19", '~'},
      {"F9", "20", '~'},       {"F10", "21", '~'},      {"F11", "23", '~'},
      {"F12", "24", '~'},
  };
  struct ByteForm {
    std::string_view key;
    unsigned modifiers;
    std::string_view bytes;
  };
  static constexpr ByteForm kByteForms[] = {
      {"Enter", 0, "\r"}, {"Escape", 0, "\x1b"},     {"Backspace", 0, "\x7f"},
      {"Tab", 0, "\t"},   {"Tab", kShift, "\x1b[Z"},
  };
  // Ctrl and Alt come as bytes of their own before these keys: Ctrl+Backspace
  // as the byte that is not the erase character, Alt as an Escape first.
  static constexpr ByteForm kModifiedByteForms[] = {
      {"Enter", kAlt, "\x1b\r"},
      {"Escape", kAlt, "\x1b\x1b"},
      {"Backspace", kCtrl, "\x08"},
      {"Backspace", kAlt, "\x1b\x7f"},
      {"Backspace", kCtrl | kAlt, "\x1b\x08"},
      {"Tab", kAlt, "\x1b\t"},
  };
  // Keys a terminal cannot send: the break is a signal there.
  static constexpr std::string_view kNoTerminalForm[] = {"Pause", "Cancel"};
  // xterm's modifier parameter: 1, plus 1 for Shift, 2 for Alt, 4 for Ctrl.
  auto parameter = [](unsigned modifiers) {
    return 1 + ((modifiers & kShift) ? 1 : 0) + ((modifiers & kAlt) ? 2 : 0) +
           ((modifiers & kCtrl) ? 4 : 0);
  };
  for (const std::string_view key : web::NamedKeys()) {
    SCOPED_TRACE(std::string(key));
    int forms = 0;
    for (const SequenceForm& form : kSequenceForms) {
      if (form.key != key) continue;
      ++forms;
      for (unsigned modifiers = 0; modifiers <= (kShift | kCtrl | kAlt); ++modifiers) {
        SCOPED_TRACE(modifiers);
        const std::string bytes = "\x1b[" + std::string(form.number) + ";" +
                                  std::to_string(parameter(modifiers)) + form.final_byte;
        EXPECT_EQ(ActionOfKey(key, key, modifiers).text, TerminalKey(bytes));
      }
    }
    for (const ByteForm& form : kByteForms) {
      if (form.key != key) continue;
      ++forms;
      EXPECT_EQ(ActionOfKey(key, key, form.modifiers).text, TerminalKey(std::string(form.bytes)));
    }
    for (const ByteForm& form : kModifiedByteForms) {
      if (form.key != key) continue;
      SCOPED_TRACE(form.modifiers);
      EXPECT_EQ(ActionOfKey(key, key, form.modifiers).text, TerminalKey(std::string(form.bytes)));
    }
    for (const std::string_view none : kNoTerminalForm) forms += none == key ? 1 : 0;
    EXPECT_GT(forms, 0) << "a named key with no terminal form in this test";
  }
}

// With Ctrl and Alt both held, Ctrl counts, in both hosts: Ctrl+Alt+End
// cuts the line as Ctrl+End does, and Ctrl+Alt+Backspace is Del.
TEST(BrowserKeysTest, CtrlCountsBeforeAltInBothHosts) {
  struct Case {
    const char* key;
    std::string terminal_bytes;
    std::string text;
  } const kCases[] = {
      {"End", "\x1b[1;7F", ExtendedKey(console::scan::kCtrlEnd)},
      {"PageDown", "\x1b[6;7~", ExtendedKey(console::scan::kCtrlPageDown)},
      {"Backspace", "\x1b\x08", "\x7f"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ActionOfKey(c.key, c.key, kCtrl | kAlt).text, c.text);
    EXPECT_EQ(TerminalKey(c.terminal_bytes), c.text);
  }
}

// Keys the game takes, and keys that would scroll or navigate, keep nothing
// of the browser's meaning; the browser's own shortcuts stay the browser's.
TEST(BrowserKeysTest, LeaveTheBrowsersShortcutsAndTakeTheRest) {
  struct Case {
    const char* name;
    const char* key;
    const char* code;
    unsigned modifiers;
    web::KeyAction action;
  } const kCases[] = {
      {"Ctrl+Pause is the break", "Pause", "Pause", kCtrl, {"", true, false}},
      {"Ctrl+Break as Cancel", "Cancel", "Pause", kCtrl, {"", true, false}},
      {"Pause alone does nothing", "Pause", "Pause", 0, {"", false, false}},
      {"F1 opens no help", "F1", "F1", 0, {ExtendedKey(59), false, false}},
      {"Backspace goes nowhere", "Backspace", "Backspace", 0, {"\b", false, false}},
      {"Tab moves no focus", "Tab", "Tab", 0, {"\t", false, false}},
      {"space scrolls nothing", " ", "Space", 0, {" ", false, false}},
      {"Alt+Left goes nowhere", "ArrowLeft", "ArrowLeft", kAlt, {ExtendedKey(155), false, false}},
      {"F5 still reloads", "F5", "F5", 0, {ExtendedKey(63), false, true}},
      {"F11 still fills the screen", "F11", "F11", 0, {ExtendedKey(133), false, true}},
      {"Ctrl+R reloads", "r", "KeyR", kCtrl, {"", false, true}},
      {"Ctrl+W closes the tab", "w", "KeyW", kCtrl, {"", false, true}},
      {"Ctrl+V pastes", "v", "KeyV", kCtrl, {"", false, true}},
      {"Ctrl+plus zooms", "+", "Equal", kCtrl | kShift, {"", false, true}},
      {"Ctrl+minus zooms", "-", "Minus", kCtrl, {"", false, true}},
      {"Ctrl+0 resets the zoom", "0", "Digit0", kCtrl, {"", false, true}},
      {"Ctrl+Tab switches tabs", "Tab", "Tab", kCtrl, {"", false, true}},
      {"Ctrl+Shift+I opens the tools", "I", "KeyI", kCtrl | kShift, {"", false, true}},
      {"a system key combination", "c", "KeyC", modifier::kMeta, {"", false, true}},
      {"Shift alone", "Shift", "ShiftLeft", kShift, {"", false, true}},
      {"a dead key", "Dead", "BracketLeft", 0, {"", false, true}},
      {"an input method at work", "Process", "KeyA", 0, {"", false, true}},
      {"a character outside the code page", "\xe2\x82\xac", "KeyE", 0, {"", false, true}},
      {"a symbol that shares its code with Escape", "\xe2\x86\x90", "KeyY", 0, {"", false, true}},
      {"a symbol that line entry types as a glyph", "\xe2\x98\xba", "", 0, {"\x01", false, false}},
      {"an over-long form of a parenthesis", "\xe0\x80\xa9", "", 0, {"", false, true}},
      {"a surrogate", "\xed\xa0\x80", "", 0, {"", false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ActionOfKey(c.key, c.code, c.modifiers), c.action);
  }
}

// Caps Lock on the keyboard turns no letter: a letter key gives a small
// letter, and with Shift a capital, as with Caps Lock off, whichever case the
// system reports, for the code page's letters as for ASCII's; the game turns
// the case itself. Other keys are untouched. Text from an input method comes
// with Caps Lock alone, so an auto-capitalised word arrives small.
TEST(BrowserKeysTest, TakeALettersCaseFromShiftAloneWhateverCapsLock) {
  constexpr unsigned kCapsLock = modifier::kCapsLock;
  struct Case {
    const char* name;
    const char* key;
    const char* code;
    unsigned modifiers;
    std::string text;
  } const kCases[] = {
      {"a letter", "Q", "KeyQ", kCapsLock, "q"},
      {"an input method's capitalised word, letter by letter", "M", "", kCapsLock, "m"},
      {"a letter with Shift, which some systems report small", "q", "KeyQ", kCapsLock | kShift,
       "Q"},
      {"a letter with Shift, which others report as a capital", "Q", "KeyQ", kCapsLock | kShift,
       "Q"},
      {"a digit", "7", "Digit7", kCapsLock, "7"},
      {"punctuation with Shift", "?", "Slash", kCapsLock | kShift, "?"},
      {"a code page letter", "\xc3\x84", "Quote", kCapsLock, "\x84"},
      {"a code page letter with Shift, reported small", "\xc3\xa4", "Quote", kCapsLock | kShift,
       "\x8e"},
      {"a code page letter with Shift, reported as a capital", "\xc3\x89", "KeyE",
       kCapsLock | kShift, "\x90"},
      {"a letter whose capital the code page lacks", "\xc3\x82", "KeyA", kCapsLock, "\x83"},
      {"y with diaeresis, whose capital lies apart", "\xc5\xb8", "KeyY", kCapsLock, "\x98"},
      {"a Greek letter", "\xce\xa3", "KeyS", kCapsLock, "\xe5"},
      {"a sign among the small letters, with Shift", "\xc3\xb7", "Slash", kCapsLock | kShift,
       "\xf6"},
      {"Ctrl with a letter", "C", "KeyC", kCapsLock | kCtrl, "\x03"},
      {"Alt with a letter", "X", "KeyX", kCapsLock | kAlt, ExtendedKey(45)},
      {"Enter", "Enter", "Enter", kCapsLock, "\r"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const web::KeyAction action = ActionOfKey(c.key, c.code, c.modifiers);
    EXPECT_EQ(action.text, c.text);
    EXPECT_FALSE(action.keep_default);
  }
}

}  // namespace
