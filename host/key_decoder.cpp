#include "host/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "console/ascii.h"
#include "console/keyboard.h"
#include "console/pc_key_codes.h"
#include "console/pc_letter_case.h"
#include "glyphs/cp437.h"

namespace host {
namespace {

namespace ascii = console::ascii;

// Terminals set to 8-bit controls send Escape and a byte of 0x40..0x5F as
// one byte of 0x80..0x9F (the introducer of a control sequence 0x9B is
// Escape and '['); in UTF-8 such a byte arrives as the character of the
// same number.
constexpr uint8_t kFirstC1 = 0x80;
constexpr uint8_t kLastC1 = 0x9F;
constexpr uint8_t kC1Offset = 0x40;
// The 8-bit string terminator, Escape and a backslash in one byte.
constexpr uint8_t kC1StringTerminator = 0x9C;
// The lead byte of the UTF-8 form of every 8-bit control.
constexpr uint8_t kUtf8C1Lead = 0xC2;
// A sequence longer than this is no key; it is dropped when it ends.
constexpr size_t kMaxSequence = 32;

using console::Modifier;
using console::PcKey;

// One key that terminals send as an escape sequence. `sequence` is the
// normalised form: the bytes after ESC without a modifier parameter, with
// '~' as the final byte of numbered keys. A few sequences name the key and
// its modifier at once (`held`), and then a modifier parameter adds nothing.
// What the key gives is the PC's, from console::kPcKeyCodes.
struct SequenceKey {
  std::string_view sequence;
  PcKey key;
  std::optional<Modifier> held = std::nullopt;
};

// CSI forms come from xterm and most emulators, SS3 forms from the
// application cursor and keypad modes, "[1~"/"[4~" from tmux and screen,
// "[7~"/"[8~" and the small letters from rxvt, "[[A".."[[E" from the Linux
// console. Any other sequence, the brackets of a paste ("[200~", "[201~")
// among them, is no key and is dropped whole.
// clang-format off
constexpr SequenceKey kSequenceKeys[] = {
    {"[A", PcKey::kUp},     {"OA", PcKey::kUp},
    {"[B", PcKey::kDown},   {"OB", PcKey::kDown},
    {"[C", PcKey::kRight},  {"OC", PcKey::kRight},
    {"[D", PcKey::kLeft},   {"OD", PcKey::kLeft},
    {"[a", PcKey::kUp, Modifier::kShift},    {"[b", PcKey::kDown, Modifier::kShift},
    {"[c", PcKey::kRight, Modifier::kShift}, {"[d", PcKey::kLeft, Modifier::kShift},
    {"Oa", PcKey::kUp, Modifier::kCtrl},     {"Ob", PcKey::kDown, Modifier::kCtrl},
    {"Oc", PcKey::kRight, Modifier::kCtrl},  {"Od", PcKey::kLeft, Modifier::kCtrl},
    {"[H", PcKey::kHome},   {"OH", PcKey::kHome},  {"[1~", PcKey::kHome},  {"[7~", PcKey::kHome},
    {"[F", PcKey::kEnd},    {"OF", PcKey::kEnd},   {"[4~", PcKey::kEnd},   {"[8~", PcKey::kEnd},
    {"[2~", PcKey::kInsert},
    {"[3~", PcKey::kDelete},
    {"[5~", PcKey::kPageUp},
    {"[6~", PcKey::kPageDown},
    {"[Z", PcKey::kTab, Modifier::kShift},
    {"OM", PcKey::kEnter},  // the keypad's Enter in application mode
    {"OP", PcKey::kF1},     {"[P", PcKey::kF1},    {"[11~", PcKey::kF1},   {"[[A", PcKey::kF1},
    {"OQ", PcKey::kF2},     {"[Q", PcKey::kF2},    {"[12~", PcKey::kF2},   {"[[B", PcKey::kF2},
    {"OR", PcKey::kF3},     {"[R", PcKey::kF3},    {"[13~", PcKey::kF3},   {"[[C", PcKey::kF3},
    {"OS", PcKey::kF4},     {"[S", PcKey::kF4},    {"[14~", PcKey::kF4},   {"[[D", PcKey::kF4},
    {"[15~", PcKey::kF5},   {"[[E", PcKey::kF5},
    {"[17~", PcKey::kF6},
    {"[18~", PcKey::kF7},
    {"[19~", PcKey::kF8},
    {"[20~", PcKey::kF9},
    {"[21~", PcKey::kF10},
    {"[23~", PcKey::kF11},
    {"[24~", PcKey::kF12},
};
// clang-format on

// The keypad's keys that type a character, as application keypad mode sends
// them ("O" and a final byte): they type what the same key types in numeric
// mode, as the terminal's own Num Lock gives it.
struct KeypadCharacter {
  char final_byte;
  char character;
};

// clang-format off
constexpr KeypadCharacter kKeypadCharacters[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
    {'X', '='},
};
// clang-format on

// The character of a keypad key's whole sequence, or 0 for none.
char KeypadCharacterOf(std::string_view sequence) {
  if (sequence.size() != 2 || sequence.front() != 'O') return 0;
  for (const KeypadCharacter& key : kKeypadCharacters) {
    if (key.final_byte == sequence.back()) return key.character;
  }
  return 0;
}

// Modifier bits of the parameter "1 + bits" that terminals append.
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;
// The largest modifier parameter: Shift, Alt, Ctrl and Meta together. A
// larger one is no key but a report, such as the cursor position "[24;80R".
constexpr int kMaxModifier = 16;

// The modifier bit of a modifier a sequence names by itself.
int BitOf(std::optional<Modifier> held) {
  if (held == Modifier::kShift) return kShiftBit;
  if (held == Modifier::kCtrl) return kCtrlBit;
  if (held == Modifier::kAlt) return kAltBit;
  return 0;
}

// What `key` gives under the modifier parameter `modifier` (1 = none), with
// Alt besides when `alt`.
console::KeyProduct ProductUnder(const SequenceKey& key, int modifier, bool alt) {
  int bits = (modifier > 1 ? modifier - 1 : 0) | BitOf(key.held);
  if (alt) bits |= kAltBit;
  const Modifier held = console::StrongestModifier((bits & kShiftBit) != 0, (bits & kCtrlBit) != 0,
                                                   (bits & kAltBit) != 0);
  return console::ProductOf(key.key, held);
}

const SequenceKey* FindSequence(std::string_view sequence) {
  for (const SequenceKey& key : kSequenceKeys) {
    if (key.sequence == sequence) return &key;
  }
  return nullptr;
}

// Splits "a;b;c" into numbers; an empty field counts as 1 (the default).
// Returns false when the text holds anything but digits and semicolons.
bool ParseParameters(std::string_view text, std::array<int, 4>& values, int& count) {
  count = 0;
  int value = -1;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (count == static_cast<int>(values.size())) return false;
      values[count++] = value < 0 ? 1 : value;
      value = -1;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (text[i] - '0');
      if (value > 9999) return false;
    } else {
      return false;
    }
  }
  if (text.empty()) count = 0;
  return true;
}

// The modifier that rxvt puts into the final byte of a numbered key.
int ModifierOfFinal(char final_byte) {
  switch (final_byte) {
    case '$': return 1 + kShiftBit;
    case '^': return 1 + kCtrlBit;
    case '@': return 1 + kCtrlBit + kShiftBit;
    default: return 1;
  }
}

// The final byte of the cursor position report "[row;columnR". The program
// never asks for it, but another program on the same terminal may, and the
// reply can come after the game has started. With row 1 it has the bytes of
// F3 with a modifier in xterm's form ("[1;5R"), so every "[...R" with a
// number is taken as the report and dropped: F3 with Shift, Ctrl or Alt is
// refused in line entry and taken by no wait but the title's, so nothing is
// lost that a player needs, and F3 itself comes as "OR" or "[13~".
constexpr char kCursorReportFinal = 'R';

// Finds the key of a whole sequence (the bytes after ESC) and sets
// `modifier`; returns nullptr for a sequence that is no known key. A key
// ended by a letter carries no number but 1 before its modifier; any other
// first number makes a report, such as the cursor position "[12;5R".
const SequenceKey* LookUpSequence(std::string_view sequence, int& modifier) {
  modifier = 1;
  if (sequence.size() == 3 && sequence.substr(0, 2) == "[[") return FindSequence(sequence);
  const char introducer = sequence.front();
  const char final_byte = sequence.back();
  std::array<int, 4> values{};
  int count = 0;
  if (!ParseParameters(sequence.substr(1, sequence.size() - 2), values, count)) return nullptr;
  if (introducer == '[' && final_byte == kCursorReportFinal && count > 0) return nullptr;
  const bool numbered = final_byte == '~' || final_byte == '$' || final_byte == '^' ||
                        (final_byte == '@' && count > 0);
  if (numbered) {
    if (count == 0) return nullptr;
    modifier = count >= 2 ? values[1] : ModifierOfFinal(final_byte);
    std::string normal(1, introducer);
    normal += std::to_string(values[0]);
    normal += '~';
    return FindSequence(normal);
  }
  // "[1;5A" and the older "O5A" carry the modifier as the last parameter.
  const bool modifier_alone = count == 1 && introducer == 'O';
  if (count > 2 || (count >= 1 && !modifier_alone && values[0] != 1)) return nullptr;
  if (count == 2 || modifier_alone) modifier = values[count - 1];
  const char normal[] = {introducer, final_byte};
  return FindSequence(std::string_view(normal, 2));
}

// Escape and one of these bytes open a string (an operating system command,
// a device control string and the like) that runs to BEL or to Escape and
// a backslash; such strings are terminal reports, never keys.
constexpr std::string_view kStringIntroducers = "]P_^X";
constexpr uint8_t kStringTerminator = '\\';
// The brackets a terminal puts around a paste.
constexpr std::string_view kPasteStart = "[200~";
constexpr std::string_view kPasteEnd = "[201~";
// "[M" is followed by three raw bytes of an old-style mouse report.
constexpr std::string_view kMouseReportStart = "[M";
constexpr int kMouseReportBytes = 3;

// A control sequence is its parameter bytes, then its intermediate bytes,
// then one final byte.
bool IsParameterByte(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// rxvt ends a numbered key with Shift by '$' ("[3$"), which in any other
// sequence is an intermediate byte ("[?2004;2$y", a mode report).
bool EndsShiftedNumberedKey(std::string_view sequence, uint8_t byte) {
  if (byte != '$' || sequence.size() < 2 || sequence.front() != '[') return false;
  return std::all_of(sequence.begin() + 1, sequence.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A byte below the blank, or DEL: a key without a character of its own.
bool IsControlByte(uint8_t byte) { return byte < ascii::kBlank || byte == ascii::kDelete; }

}  // namespace

KeyDecoder::KeyDecoder(uint8_t erase, KeyboardCharset charset)
    : erase_(erase), charset_(std::move(charset)) {}

void KeyDecoder::Add(uint8_t byte) {
  switch (state_) {
    case State::kGround: AddInGround(byte); break;
    case State::kEscape: AddAfterEscape(byte); break;
    case State::kControlSequence:
    case State::kSingleShift:
    case State::kLinuxFunction: AddInSequence(byte); break;
    case State::kCharacter: AddInCharacter(byte); break;
    case State::kControlString: AddInControlString(byte); break;
    case State::kMouseReport: AddInMouseReport(); break;
  }
}

void KeyDecoder::Timeout() {
  if (state_ == State::kEscape) {
    // Escape alone, or Escape twice: Alt with Escape, which is Escape.
    EmitProduct(console::ProductOf(PcKey::kEscape, alt_ ? Modifier::kAlt : Modifier::kNone));
  } else if (state_ == State::kSingleShift && sequence_ == "O" && !single_shift_c1_) {
    // Escape and O with nothing after it is Alt+O.
    EmitScan(console::AltScanCode('O'));
  }
  Reset();
}

void KeyDecoder::TakeKeys(std::deque<std::string>& queue) {
  for (std::string& key : keys_) queue.push_back(std::move(key));
  keys_.clear();
}

void KeyDecoder::AddInGround(uint8_t byte) {
  if (byte == ascii::kEscape) {
    state_ = State::kEscape;
    sequence_.clear();
  } else if (byte >= kFirstC1 && byte <= kLastC1 && charset_.is_utf8()) {
    StartC1(byte, true);
  } else if (IsControlByte(byte)) {
    AddControl(byte);
  } else if (byte < 0x80) {
    EmitTyped(byte);
  } else {
    StartCharacter(byte);
  }
}

// The key a control byte is, with Alt when an Escape came before it. Ctrl
// counts before Alt, so Alt adds nothing to a Ctrl letter, as it adds
// nothing to Ctrl with a named key.
console::KeyProduct KeyDecoder::ProductOfControl(uint8_t byte) const {
  const Modifier alt = alt_ ? Modifier::kAlt : Modifier::kNone;
  // The terminal's erase character counts only where it is a control byte
  // that means nothing else.
  const bool erase = byte == erase_ && byte != ascii::kEscape && byte != console::keycode::kEnter &&
                     byte != ascii::kLineFeed && byte != console::keycode::kBreak &&
                     byte != console::keycode::kTab && byte != 0;
  const bool pc_backspace =
      byte == console::keycode::kBackspace || byte == console::keycode::kDelete;
  const bool erase_is_pc_backspace =
      erase_ == console::keycode::kBackspace || erase_ == console::keycode::kDelete;
  if (erase || pc_backspace) {
    const bool ctrl = !erase && erase_is_pc_backspace;
    return console::ProductOf(PcKey::kBackspace, console::StrongestModifier(false, ctrl, alt_));
  }
  if (byte == console::keycode::kEnter || byte == ascii::kLineFeed) {
    return console::ProductOf(PcKey::kEnter, alt);
  }
  if (byte == console::keycode::kTab) return console::ProductOf(PcKey::kTab, alt);
  if (byte == ascii::kEscape) return console::ProductOf(PcKey::kEscape, alt);
  if (byte == 0) return console::Scan(console::scan::kCtrlAt);
  return console::Character(byte);
}

void KeyDecoder::AddControl(uint8_t byte) {
  const console::KeyProduct product = ProductOfControl(byte);
  Reset();
  EmitProduct(product);
}

void KeyDecoder::AddAfterEscape(uint8_t byte) {
  if (byte == '[') {
    StartControlSequence();
  } else if (byte == 'O') {
    state_ = State::kSingleShift;
    sequence_ = "O";
  } else if (kStringIntroducers.find(static_cast<char>(byte)) != std::string_view::npos) {
    Reset();
    state_ = State::kControlString;
  } else if (ascii::IsPrintable(byte)) {
    // Escape then a key within the delay is how terminals send Alt+key.
    // Escape followed by a letter or digit is Alt with that key; Alt with
    // any other character gives nothing.
    if (const uint8_t scan = console::AltScanCode(static_cast<char>(byte))) EmitScan(scan);
    Reset();
  } else if (byte == ascii::kEscape && !alt_) {
    // Alt with Escape, or with a key that comes as a sequence (rxvt sends
    // Alt+Up as Escape and Up's own sequence).
    alt_ = true;
  } else if (byte == ascii::kEscape) {
    // A third Escape: the two before it were Alt with Escape.
    AddControl(byte);
    state_ = State::kEscape;
  } else if (IsControlByte(byte)) {
    alt_ = true;
    AddControl(byte);
  } else if (byte >= kFirstC1 && byte <= kLastC1 && charset_.is_utf8()) {
    // An 8-bit control: the Escape stood alone.
    AddControl(ascii::kEscape);
    AddInGround(byte);
  } else {
    // Alt with a character above ASCII, read whole and dropped.
    alt_ = true;
    StartCharacter(byte);
  }
}

// An 8-bit control, as one raw byte or as its UTF-8 character: the start of
// a control sequence, a single shift or a string as its 7-bit form is; any
// other is dropped.
void KeyDecoder::StartC1(uint8_t control, bool raw) {
  const char seven_bit = static_cast<char>(control - kC1Offset);
  Reset();
  if (seven_bit == '[') {
    StartControlSequence();
  } else if (seven_bit == 'O') {
    state_ = State::kSingleShift;
    sequence_ = "O";
    single_shift_c1_ = true;
  } else if (kStringIntroducers.find(seven_bit) != std::string_view::npos) {
    state_ = State::kControlString;
    string_raw_c1_ = raw;
  }
}

void KeyDecoder::StartControlSequence() {
  state_ = State::kControlSequence;
  sequence_ = "[";
}

void KeyDecoder::AddInSequence(uint8_t byte) {
  if (state_ == State::kControlSequence && sequence_ == "[" && byte == '[') {
    state_ = State::kLinuxFunction;
    sequence_ += '[';
    return;
  }
  const bool linux_function = state_ == State::kLinuxFunction;
  const bool ends =
      IsFinalByte(byte) || (!intermediate_ && EndsShiftedNumberedKey(sequence_, byte));
  const bool inside = IsIntermediateByte(byte) || IsParameterByte(byte);
  if (ends) {
    sequence_ += static_cast<char>(byte);
    FinishSequence();
  } else if (inside && !linux_function) {
    // A parameter after an intermediate breaks the grammar; the sequence
    // runs on to its final byte and is dropped whole.
    if (IsIntermediateByte(byte)) intermediate_ = true;
    else if (intermediate_) no_key_ = true;
    // Keep only enough to recognise a key; a longer sequence is no key.
    if (sequence_.size() < kMaxSequence) sequence_ += static_cast<char>(byte);
    else no_key_ = true;
  } else {
    // A byte that cannot stand inside a sequence cuts it off; the broken
    // sequence is dropped and the byte counts on its own.
    Reset();
    AddInGround(byte);
  }
}

void KeyDecoder::FinishSequence() {
  if (sequence_ == kMouseReportStart) {
    Reset();
    state_ = State::kMouseReport;
    mouse_missing_ = kMouseReportBytes;
    return;
  }
  if (sequence_ == kPasteStart || sequence_ == kPasteEnd) in_paste_ = sequence_ == kPasteStart;
  int modifier = 1;
  const SequenceKey* key = no_key_ ? nullptr : LookUpSequence(sequence_, modifier);
  if (key != nullptr && modifier <= kMaxModifier) {
    EmitProduct(ProductUnder(*key, modifier, alt_));
  } else if (const char keypad = no_key_ || alt_ ? 0 : KeypadCharacterOf(sequence_)) {
    EmitChar(static_cast<uint8_t>(keypad));
  }
  Reset();
}

void KeyDecoder::AddInControlString(uint8_t byte) {
  if (string_escape_) {
    // Escape ends the string; unless it is the terminator's first half it
    // also starts whatever comes next.
    Reset();
    if (byte != kStringTerminator) {
      state_ = State::kEscape;
      AddAfterEscape(byte);
    }
    return;
  }
  // The 8-bit terminator is one raw byte after a raw 8-bit start; after
  // any other start only its UTF-8 form ends the string, as the raw byte
  // may be part of a character in it.
  const bool terminator = byte == kC1StringTerminator && (string_raw_c1_ || string_lead_c2_);
  string_lead_c2_ = byte == kUtf8C1Lead;
  if (byte == ascii::kBell || terminator) {
    Reset();
  } else if (byte == ascii::kEscape) {
    string_escape_ = true;
  }
}

void KeyDecoder::AddInMouseReport() {
  if (--mouse_missing_ == 0) Reset();
}

void KeyDecoder::StartCharacter(uint8_t byte) {
  state_ = State::kCharacter;
  AddInCharacter(byte);
}

void KeyDecoder::AddInCharacter(uint8_t byte) {
  switch (charset_.Add(byte)) {
    case KeyboardCharset::Step::kIncomplete: return;
    case KeyboardCharset::Step::kCharacter: FinishCharacter(); return;
    case KeyboardCharset::Step::kRefused: Reset(); return;
    case KeyboardCharset::Step::kCut:
      Reset();
      AddInGround(byte);
      return;
  }
}

void KeyDecoder::FinishCharacter() {
  const char32_t character = charset_.character();
  const bool raw = charset_.length() == 1;
  const bool alt = alt_;
  Reset();
  if (character >= kFirstC1 && character <= kLastC1) {
    // A terminal report in 8-bit form; it is dropped whole like its 7-bit
    // form, never typed. An Escape before it stood alone.
    if (alt) EmitChar(console::keycode::kEscape);
    StartC1(static_cast<uint8_t>(character), raw);
    return;
  }
  if (alt) return;  // Alt with a character that has no code of its own
  const int code = glyphs::CodeOfUnicode(character);
  // A symbol that shares a code with a control key (such as the arrow of
  // code 27) is typed only where line entry types that code as a glyph: a
  // pasted symbol must not act as Escape, Enter or the break.
  if (code > 0 && console::Keyboard::TypesAsGlyph(static_cast<uint8_t>(code))) {
    EmitTyped(static_cast<uint8_t>(code));
  }
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  no_key_ = false;
  intermediate_ = false;
  alt_ = false;
  single_shift_c1_ = false;
  charset_.Reset();
  mouse_missing_ = 0;
  string_escape_ = false;
  string_raw_c1_ = false;
  string_lead_c2_ = false;
}

void KeyDecoder::EmitChar(uint8_t code) { keys_.emplace_back(1, static_cast<char>(code)); }

void KeyDecoder::EmitTyped(uint8_t code) {
  EmitChar(in_paste_ ? console::SmallPcLetterOf(code) : code);
}

void KeyDecoder::EmitScan(uint8_t scan) { EmitProduct(console::Scan(scan)); }

void KeyDecoder::EmitProduct(console::KeyProduct product) {
  if (product != console::kNoKey) keys_.push_back(console::KeyTextOf(product));
}

}  // namespace host
