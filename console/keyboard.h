#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/ascii.h"
#include "console/host.h"
#include "console/pc_key_codes.h"
#include "console/text_screen.h"

namespace console {

// PC scan codes of the keys that have no character, by the names the line
// editor and the hosts use; such a key arrives as the two-character text of
// code 0 and its scan code.
namespace scan {
constexpr uint8_t kCtrlAt = 3;  // Ctrl+@ (Ctrl+Space), which has no character
constexpr uint8_t kF1 = ScanCodeOf(PcKey::kF1);
constexpr uint8_t kHome = ScanCodeOf(PcKey::kHome);
constexpr uint8_t kUp = ScanCodeOf(PcKey::kUp);
constexpr uint8_t kPageUp = ScanCodeOf(PcKey::kPageUp);
constexpr uint8_t kLeft = ScanCodeOf(PcKey::kLeft);
constexpr uint8_t kRight = ScanCodeOf(PcKey::kRight);
constexpr uint8_t kEnd = ScanCodeOf(PcKey::kEnd);
constexpr uint8_t kDown = ScanCodeOf(PcKey::kDown);
constexpr uint8_t kPageDown = ScanCodeOf(PcKey::kPageDown);
constexpr uint8_t kInsert = ScanCodeOf(PcKey::kInsert);
constexpr uint8_t kDelete = ScanCodeOf(PcKey::kDelete);
constexpr uint8_t kCtrlLeft = ScanCodeOf(PcKey::kLeft, Modifier::kCtrl);
constexpr uint8_t kCtrlRight = ScanCodeOf(PcKey::kRight, Modifier::kCtrl);
constexpr uint8_t kCtrlEnd = ScanCodeOf(PcKey::kEnd, Modifier::kCtrl);
constexpr uint8_t kCtrlPageDown = ScanCodeOf(PcKey::kPageDown, Modifier::kCtrl);
constexpr uint8_t kCtrlHome = ScanCodeOf(PcKey::kHome, Modifier::kCtrl);
constexpr uint8_t kCtrlPageUp = ScanCodeOf(PcKey::kPageUp, Modifier::kCtrl);
}  // namespace scan

// The key text of a key without a character.
std::string ExtendedKey(uint8_t scan_code);

// Character codes the keyboard delivers for some keys.
namespace keycode {
constexpr uint8_t kBreak = 3;  // Ctrl+C, and a Ctrl+Break when it is read
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = ascii::kTab;
constexpr uint8_t kEnter = ascii::kCarriageReturn;
constexpr uint8_t kEscape = ascii::kEscape;
constexpr uint8_t kDelete = ascii::kDelete;
}  // namespace keycode

// The longest line that line entry keeps.
constexpr int kMaxLineLength = 255;

// The one field that a typed line holds, or nothing when the line is not one
// valid field (a comma outside quotes, or text after a closing quote).
std::optional<std::string> TakeField(std::string_view line);

// The break request (Ctrl+Break). Raise may be called from a signal handler.
class BreakFlag {
 public:
  void Raise() noexcept { pending_.store(true, std::memory_order_relaxed); }
  bool pending() const noexcept { return pending_.load(std::memory_order_relaxed); }
  // Clears the flag and tells whether it was set.
  bool Take() noexcept { return pending_.exchange(false, std::memory_order_relaxed); }

 private:
  std::atomic<bool> pending_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};

// The game's whole keyboard: the waits for a key over a type-ahead queue,
// the break, the lock state, and line entry with its editor.
class Keyboard {
 public:
  Keyboard(Host& host, TextScreen& screen);

  BreakFlag& break_flag() { return break_; }

  // Takes keys until the key text is one of `accepted` and returns it; when
  // none is waiting it shows the screen and sleeps until input arrives. A
  // pending break comes first, as the text of code 3.
  std::string WaitForKey(std::initializer_list<std::string_view> accepted);
  // Takes the next key, as WaitForKey does, and returns its text.
  std::string WaitForAnyKey();

  // Shows `prompt`, lets the player type and edit one line, and returns it
  // as one field; an invalid line is refused with "?Redo from start".
  std::string ReadField(std::string_view prompt);

  // Caps Lock on, the other locks off. A terminal cannot set the lock state,
  // so from here on the case of typed letters is inverted instead.
  void SetKeyboardLocks();
  // Whether typed letters are inverted; only the tests ask, to tell the
  // lock state apart from the keys it changes.
  bool letter_case_inverted() const { return letter_case_inverted_; }

  // While the program is busy between key reads (reading the word file):
  // lets the host attend to what happens outside and takes the keys typed
  // meanwhile. A break, pressed or typed as Ctrl+C, ends the program as it
  // does in line entry; the key read that comes next is the answer's line
  // entry, which would end it there.
  void AttendWhileBusy();

  // Starts a tone; a pending break ends the program instead.
  void StartTone(Tone tone);

  // Tells whether line entry types the character of `code` and shows its
  // glyph, rather than acting on it (Enter, the break, the editing keys),
  // refusing it, or ringing the bell. A host types a character that arrives
  // as a glyph (a pasted ☺) only when this holds, so that a glyph never
  // acts as the control key that shares its code.
  static bool TypesAsGlyph(uint8_t code);

 private:
  class LineEditor;  // the editing of one typed line

  std::string NextQueuedKey();
  void WritePrompt(std::string_view prompt);
  std::string WaitForKeyText();
  [[noreturn]] void Break();

  Host& host_;
  TextScreen& screen_;
  BreakFlag break_;
  std::deque<std::string> queue_;
  bool letter_case_inverted_ = false;
  bool insert_mode_ = false;
};

}  // namespace console
