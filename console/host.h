#pragma once

#include <deque>
#include <string>

namespace console {

class BreakFlag;
class TextScreen;

// The two sounds of the console: the beep of character code 7 and the line
// editor's refusal sound.
enum class Tone { kBeep, kRefusal };

// The one narrow interface between the console model and the world outside:
// the real terminal in the game, a scripted stand-in in the tests.
class Host {
 public:
  virtual ~Host() = default;

  // Hands the host the flag that an asynchronous break (Ctrl+Break) sets.
  virtual void ConnectBreak(BreakFlag& flag) = 0;

  // Brings the display up to date with the screen model.
  virtual void Show(const TextScreen& screen) = 0;

  // Appends the key texts that have arrived to `queue`, in arrival order.
  // With `wait`, first sleeps until at least one key or a break has arrived.
  // May throw ProgramEnd when the terminal goes away or a terminating signal
  // arrives.
  virtual void CollectKeys(std::deque<std::string>& queue, bool wait) = 0;

  // Starts a tone; it plays while the program goes on.
  virtual void Sound(Tone tone) = 0;

  // Told when the line editor starts waiting for the keys of a line and
  // when it is done with it, so that a host that refuses every key for a
  // while (on a terminal too small to show the screen) still lets the break
  // end the line being typed. A host that refuses nothing does nothing.
  virtual void NoteLineEntry(bool /*typing*/) {}

  // Called now and then while the program is busy without waiting for a key
  // (reading a long file), so that what happens outside meanwhile is not
  // held up: appends the key texts typed meanwhile to `queue`, as
  // CollectKeys does without waiting, and may stop the program for a while,
  // or end it by throwing ProgramEnd. A host with nothing to attend to does
  // nothing.
  virtual void AttendWhileBusy(std::deque<std::string>& /*queue*/) {}
};

}  // namespace console
