#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "console/pc_key_codes.h"
#include "host/keyboard_charset.h"

namespace host {

// Turns the bytes a terminal sends into the console's key texts: one
// character, or code 0 and a PC scan code for a key without a character.
// It is pure: bytes go in through Add, a pause is told through Timeout, and
// the keys come out through TakeKeys. Every terminal's variants of a key are
// normalised by one table of sequences; a sequence it does not know is
// dropped whole, never delivered as stray keys. Escape followed at once by
// a key is that key with Alt. The letters of a paste, which the terminal
// puts between brackets, come as typed without Shift, in whichever case
// they were pasted: the game's Caps Lock gives them as capitals.
class KeyDecoder {
 public:
  // `erase` is the terminal's erase character (termios VERASE), which is
  // Backspace. Of the bytes 8 and 127, the one that is not the erase
  // character is Ctrl+Backspace, as terminals send it; where the erase
  // character is neither, both are Backspace. Characters above ASCII come
  // in `charset`.
  explicit KeyDecoder(uint8_t erase = 127, KeyboardCharset charset = KeyboardCharset());

  void Add(uint8_t byte);
  // Called when no byte followed within the escape delay: a lone Escape
  // becomes the Escape key, an unfinished sequence is dropped.
  void Timeout();

  // Tells whether the decoder holds the start of a sequence, so the caller
  // must call Timeout when nothing follows within the escape delay.
  bool holds_partial() const { return state_ != State::kGround; }

  // Moves the decoded keys, in arrival order, to the end of `queue`.
  void TakeKeys(std::deque<std::string>& queue);

 private:
  enum class State {
    kGround,
    kEscape,
    kControlSequence,
    kSingleShift,
    kLinuxFunction,
    kCharacter,      // a character of more than one byte, or of a set other than UTF-8
    kControlString,  // a terminal's report string, skipped up to its end
    kMouseReport,    // the three raw bytes of an old-style mouse report
  };

  void AddInGround(uint8_t byte);
  void AddAfterEscape(uint8_t byte);
  void AddInSequence(uint8_t byte);
  void AddInCharacter(uint8_t byte);
  void AddInControlString(uint8_t byte);
  void AddInMouseReport();
  void StartCharacter(uint8_t byte);
  void FinishCharacter();
  void AddControl(uint8_t byte);
  console::KeyProduct ProductOfControl(uint8_t byte) const;
  void StartC1(uint8_t control, bool raw);
  void StartControlSequence();
  void FinishSequence();
  void Reset();
  void EmitChar(uint8_t code);
  void EmitTyped(uint8_t code);
  void EmitScan(uint8_t scan);
  void EmitProduct(console::KeyProduct product);

  uint8_t erase_;
  KeyboardCharset charset_;
  State state_ = State::kGround;
  std::string sequence_;          // the bytes of the escape sequence so far
  bool alt_ = false;              // an Escape came before the key: Alt is held
  bool no_key_ = false;           // the sequence outgrew every key or its grammar
  bool intermediate_ = false;     // the sequence has reached its intermediate bytes
  bool single_shift_c1_ = false;  // the single shift came as one 8-bit byte
  int mouse_missing_ = 0;         // mouse report bytes still to skip
  bool string_escape_ = false;    // an Escape inside a control string
  bool string_raw_c1_ = false;    // the string opened by a raw 8-bit byte
  bool string_lead_c2_ = false;   // the string's last byte led a UTF-8 C1 control
  bool in_paste_ = false;         // between the brackets of a paste
  std::deque<std::string> keys_;
};

}  // namespace host
