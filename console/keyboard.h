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
#include "console/text_screen.h"

namespace console {

// PC scan codes of the keys that have no character; such a key arrives as
// the two-character text of code 0 and its scan code.
namespace scan {
constexpr uint8_t kCtrlAt = 3;  // Ctrl+@ (Ctrl+Space), which has no character
constexpr uint8_t kF1 = 59;     // F1..F10 are 59..68
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPageUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPageDown = 81;
constexpr uint8_t kInsert = 82;
constexpr uint8_t kDelete = 83;
constexpr uint8_t kCtrlLeft = 115;
constexpr uint8_t kCtrlRight = 116;
constexpr uint8_t kCtrlEnd = 117;
constexpr uint8_t kCtrlPageDown = 118;
constexpr uint8_t kCtrlHome = 119;
constexpr uint8_t kCtrlPageUp = 132;
}  // namespace scan

// The key text of a key without a character.
std::string ExtendedKey(uint8_t scan_code);

// The scan code of Alt with the letter or digit `key` (in either case), or 0
// for a key that has none.
uint8_t AltScanCode(char key);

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

// The game's whole keyboard: polling without waiting over a type-ahead
// queue, the break, the lock state, and line entry with its editor.
class Keyboard {
 public:
  Keyboard(Host& host, TextScreen& screen);

  BreakFlag& break_flag() { return break_; }

  // The next key text, or the empty text when none is waiting; never waits.
  // The game itself always waits for its keys; this is the keyboard's read
  // without a wait, kept as the one way to look at the queue and the
  // break's place ahead of it without showing the screen.
  std::string PollKey();
  // Polls until the key text is one of `accepted` and returns it; between
  // empty polls it shows the screen and sleeps until input arrives.
  std::string WaitForKey(std::initializer_list<std::string_view> accepted);
  // Polls until any key arrives and returns its text.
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

  // Starts a tone; a pending break ends the program instead.
  void StartTone(Tone tone);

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
