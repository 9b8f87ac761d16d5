/*
 * Feeds raw terminal bytes to host::KeyDecoder and compares the key strings that come out, each
 * either a one-byte character or the text console::ExtendedKey builds for a key code. Bytes go in
 * one at a time through Add, Timeout stands for a pause in the input, and TakeKeys hands over the
 * finished keys. The pauses are part of the input under test, because they settle whether an
 * Escape stands alone or opens a sequence. Tables of cases run through a fresh decoder per row,
 * while the test of a half-received sequence drives the decoder by hand.
 */
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/keyboard.h"

namespace {

using console::ExtendedKey;
namespace scan = console::scan;

// Builds the string by count and character, so the result is exactly one byte long even for code
// 0. Codes above 127 are code page characters: Char(130) is the single byte 0x82, which stands for
// é, not its two UTF-8 bytes.
std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

// Feeds each chunk byte by byte, with a pause (Timeout) after every chunk.
std::vector<std::string> Decode(const std::vector<std::string>& chunks, uint8_t erase = 127) {
  // A new decoder for each call keeps a half-read sequence, an open paste or an unfinished report
  // of one case from reaching the next.
  host::KeyDecoder decoder(erase);
  for (const std::string& chunk : chunks) {
    // A char may be signed, so the cast gives the byte's value from 0 to 255: '\xc3' becomes 195
    // and not -61.
    for (char byte : chunk) decoder.Add(static_cast<uint8_t>(byte));
    // The pause also follows the last chunk; without it a lone Escape at the end would still be
    // waiting for more bytes. Where the chunks are cut changes the result: {"\x1b[A"} is one Up
    // key, but {"\x1b", "[A"} is Escape, "[" and "A".
    decoder.Timeout();
  }
  // Keys are taken once, after all chunks, so the result holds them in typing order across the
  // pauses.
  std::deque<std::string> queue;
  decoder.TakeKeys(queue);
  // Copied into a vector so that it compares directly with the expected list of a case.
  return {queue.begin(), queue.end()};
}

// One row of the table: bytes in, the complete list of keys out. Rows about dropped input often
// put a plain letter right after it, which shows that the decoder drops neither too little nor too
// much: "a\x1b[24;80Rb" must give just "a" and "b".
struct Case {
  const char* name;
  // A hex escape takes in every hex digit after it, so a literal is split where such a digit or
  // letter follows: "\x9b" "A" is two bytes, while "\x9bA" would be a single escape too large for
  // a char. Input that holds a NUL needs an explicit length, as in std::string("\x1b\0", 2), since
  // a plain literal would end at the NUL.
  std::vector<std::string> chunks;
  // Dropped input has no entry here, not even an empty string, so a stray key fails the row as
  // surely as a missing one.
  std::vector<std::string> keys;
};

// clang-format off
const Case kCases[] = {
    {"printable ascii", {"aZ 9~"}, {"a", "Z", " ", "9", "~"}},
    {"enter as CR and LF", {"\r\n"}, {"\r", "\r"}},
    {"tab", {"\t"}, {"\t"}},
    {"backspace as the erase character, Ctrl+Backspace as the other of 127 and 8, which is Del",
     {"\x7f\x08"}, {"\b", Char(127)}},
    {"control bytes as themselves", {"\x03\x1a\x1c\x01\x05"},
     {Char(3), Char(26), Char(28), Char(1), Char(5)}},
    {"ctrl+@ has no character", {std::string(1, '\0')}, {ExtendedKey(3)}},
    {"lone escape after the pause", {"\x1b"}, {Char(27)}},
    {"escape twice is alt+escape, one escape", {"\x1b\x1b"}, {Char(27)}},
    {"escape three times", {"\x1b\x1b\x1b"}, {Char(27), Char(27)}},
    {"escape, pause, escape", {"\x1b", "\x1b"}, {Char(27), Char(27)}},
    // Escape and a control byte at once is Alt with that key: what the PC
    // gives for it (Enter and Backspace as themselves, Alt+Tab nothing),
    // and Ctrl before Alt for Ctrl with a letter or Backspace.
    {"alt+enter, alt+backspace and alt+tab", {"\x1b\r\x1b\n\x1b\x7f\x1b\tq"},
     {"\r", "\r", "\b", "q"}},
    {"ctrl+alt with a letter, backspace and space", {"\x1b\x05\x1b\x01\x1b\x08" + std::string("\x1b\0", 2)},
     {Char(5), Char(1), Char(127), ExtendedKey(3)}},
    {"rxvt's alt+arrows and alt+home", {"\x1b\x1b[A\x1b\x1b[D\x1b\x1bOB\x1b\x1b[7~"},
     {ExtendedKey(152), ExtendedKey(155), ExtendedKey(160), ExtendedKey(151)}},
    {"rxvt's alt+shift and alt+ctrl arrows", {"\x1b\x1b[a\x1b\x1bOa"},
     {ExtendedKey(152), ExtendedKey(141)}},
    {"an escape before an 8-bit control stands alone", {"\x1b\x9b" "A\x1b\xc2\x9b" "B"},
     {Char(27), ExtendedKey(scan::kUp), Char(27), ExtendedKey(scan::kDown)}},
    {"alt with a character above ascii is dropped whole", {"\x1b\xc3\xa9z"}, {"z"}},
    {"keypad in application mode", {"\x1bOM\x1bOq\x1bOy\x1bOp\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo\x1bOl\x1bOX"},
     {"\r", "1", "9", "0", ".", "+", "-", "*", "/", ",", "="}},
    {"keypad enter with modifiers", {"\x1bO5M\x1b[1;3M\x1b\x1bOM"}, {"\r", "\r"}},
    {"keypad characters with modifiers dropped", {"\x1bO5q\x1b\x1bOq" "k"}, {"k"}},
    {"ctrl+alt+end and ctrl+alt+pgdn are ctrl's", {"\x1b[1;7F\x1b[4;7~\x1b[6;7~"},
     {ExtendedKey(scan::kCtrlEnd), ExtendedKey(scan::kCtrlEnd), ExtendedKey(scan::kCtrlPageDown)}},
    {"escape, pause, then brackets are plain keys", {"\x1b", "[A"}, {Char(27), "[", "A"}},
    {"alt+letter", {"\x1bx\x1bQ\x1b" "1"}, {ExtendedKey(45), ExtendedKey(16), ExtendedKey(120)}},
    {"xterm arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"},
     {ExtendedKey(scan::kUp), ExtendedKey(scan::kDown), ExtendedKey(scan::kRight),
      ExtendedKey(scan::kLeft)}},
    {"application mode arrows", {"\x1bOA\x1bOD"}, {ExtendedKey(scan::kUp), ExtendedKey(scan::kLeft)}},
    {"xterm home and end", {"\x1b[H\x1b[F\x1bOH\x1bOF"},
     {ExtendedKey(scan::kHome), ExtendedKey(scan::kEnd), ExtendedKey(scan::kHome),
      ExtendedKey(scan::kEnd)}},
    {"tmux and screen home and end", {"\x1b[1~\x1b[4~"},
     {ExtendedKey(scan::kHome), ExtendedKey(scan::kEnd)}},
    {"rxvt home and end", {"\x1b[7~\x1b[8~"}, {ExtendedKey(scan::kHome), ExtendedKey(scan::kEnd)}},
    {"ins del pgup pgdn", {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
     {ExtendedKey(scan::kInsert), ExtendedKey(scan::kDelete), ExtendedKey(scan::kPageUp),
      ExtendedKey(scan::kPageDown)}},
    {"ctrl+end in every form", {"\x1b[1;5F\x1b[4;5~\x1b[8^\x1bO5F"},
     {ExtendedKey(scan::kCtrlEnd), ExtendedKey(scan::kCtrlEnd), ExtendedKey(scan::kCtrlEnd),
      ExtendedKey(scan::kCtrlEnd)}},
    {"ctrl+pgdn and ctrl+pgup", {"\x1b[6;5~\x1b[5;5~\x1b[6^"},
     {ExtendedKey(scan::kCtrlPageDown), ExtendedKey(scan::kCtrlPageUp),
      ExtendedKey(scan::kCtrlPageDown)}},
    {"ctrl+home, ctrl+left, ctrl+right", {"\x1b[1;5H\x1b[1;5D\x1b[1;5C"},
     {ExtendedKey(scan::kCtrlHome), ExtendedKey(scan::kCtrlLeft), ExtendedKey(scan::kCtrlRight)}},
    {"rxvt ctrl arrows", {"\x1bOd\x1bOc"}, {ExtendedKey(scan::kCtrlLeft), ExtendedKey(scan::kCtrlRight)}},
    {"shift keeps the plain key", {"\x1b[1;2A\x1b[3;2~\x1b[a"},
     {ExtendedKey(scan::kUp), ExtendedKey(scan::kDelete), ExtendedKey(scan::kUp)}},
    {"function keys, xterm", {"\x1bOP\x1bOS\x1b[15~\x1b[21~"},
     {ExtendedKey(59), ExtendedKey(62), ExtendedKey(63), ExtendedKey(68)}},
    {"function keys, vt220 style", {"\x1b[11~\x1b[17~"}, {ExtendedKey(59), ExtendedKey(64)}},
    {"function keys, linux console", {"\x1b[[A\x1b[[E"}, {ExtendedKey(59), ExtendedKey(63)}},
    {"shifted and ctrl function keys", {"\x1b[1;2P\x1b[15;5~"}, {ExtendedKey(84), ExtendedKey(98)}},
    {"unknown sequences dropped whole", {"a\x1b[99~b\x1b[?1;2c\x1b[1;5Xc\x1bO5Zd"},
     {"a", "b", "c", "d"}},
    {"overlong sequence dropped whole", {"\x1b[" + std::string(100, '1') + "~x"}, {"x"}},
    {"sequence cut by a control byte", {"\x1b[1;\r"}, {"\r"}},
    {"sequence cut by escape", {"\x1b[1\x1b[A"}, {ExtendedKey(scan::kUp)}},
    {"unfinished sequence dropped at the pause", {"\x1b[1;5", "x"}, {"x"}},
    {"bracketed paste passes its keys", {"\x1b[200~hi\r\x1b[201~"}, {"h", "i", "\r"}},
    // The game's Caps Lock turns small letters typed without Shift into
    // capitals; a paste's letters come as such, whatever their case.
    {"a paste's letters come as typed without shift", {"\x1b[200~CaF\xc3\x89\xc3\xa0" "1\x1b[201~A\xc3\x89"},
     {"c", "a", "f", Char(130), Char(133), "1", "A", Char(144)}},
    {"utf-8 of code page characters", {"\xc3\xa9\xe2\x95\x90\xc2\xa3"},
     {Char(130), Char(205), Char(156)}},
    {"utf-8 outside the code page ignored", {"\xe2\x82\xac" "a\xf0\x9f\x98\x80" "b"}, {"a", "b"}},
    {"symbols of control codes not typed", {"\xe2\x99\xa5\xe2\x86\x90\xe2\x8c\x82\xe2\x99\xaa\xe2\x80\xa2" "c"}, {"c"}},
    {"symbols that line entry types as glyphs typed", {"\xe2\x98\xba\xe2\x99\xa6\xe2\x96\xba\xe2\x86\x92"},
     {Char(1), Char(4), Char(16), Char(26)}},
    {"broken utf-8 dropped", {"\xc3" "a\xe2\x95" "b\x80\xff\xc0\xaf" "c"}, {"a", "b", "c"}},
    {"over-long utf-8 dropped", {"\xe0\x81\x81" "d\xe0\x80\xa9" "e\xc0\xa9" "f"}, {"d", "e", "f"}},
    {"surrogates and beyond U+10FFFF dropped", {"\xed\xa0\x80" "g\xf4\x90\x80\x80" "h"}, {"g", "h"}},
    {"a colour report ended by BEL is dropped whole", {"\x1b]11;rgb:0000/0000/0000\x07x"}, {"x"}},
    {"a device control string ended by ESC backslash is dropped", {"\x1bP1$r0m\x1b\\y"}, {"y"}},
    {"an Escape inside a report string starts the next key", {"\x1b]0;t\x1b[Az"}, {ExtendedKey(scan::kUp), "z"}},
    {"an unfinished report string is dropped at the pause", {"\x1b]11;rg", "q"}, {"q"}},
    {"an old-style mouse report drops its three raw bytes", {"\x1b[M !!k"}, {"k"}},
    {"a mouse report in the extended form is dropped", {"\x1b[<0;12;5Mk"}, {"k"}},
    {"a cursor report is dropped whole", {"a\x1b[24;80Rb"}, {"a", "b"}},
    {"an 8-bit cursor report is dropped whole", {"a\x9b" "24;80Rb"}, {"a", "b"}},
    {"an 8-bit cursor report in UTF-8 is dropped whole", {"a\xc2\x9b" "24;80Rb"}, {"a", "b"}},
    {"keys in 8-bit form", {"\x9b" "A\xc2\x9b" "3~"},
     {ExtendedKey(scan::kUp), ExtendedKey(scan::kDelete)}},
    {"8-bit strings dropped whole up to their terminator",
     {"a\x9d" "11;rgb:0/0/0\x9c" "b\x90>|XTERM(379)\x9c" "c\x9f" "x\x07" "d\x9e" "y\x1b\\e\x98" "z\x9c" "f"},
     {"a", "b", "c", "d", "e", "f"}},
    {"8-bit strings in UTF-8 dropped whole up to their terminator",
     {"a\xc2\x9d" "11;rgb:0/0/0\xc2\x9c" "b\xc2\x90>|XTERM(379)\xc2\x9c" "c\xc2\x9f" "x\x07" "d"},
     {"a", "b", "c", "d"}},
    {"a raw 0x9C inside a UTF-8 string is a character, not its end",
     {"\x1b]0;\xe2\x80\x9c" "q\xc3\x9c" "r\x07s"}, {"s"}},
    {"8-bit single shift keys, raw and in UTF-8", {"\x8fP\xc2\x8f" "A"},
     {ExtendedKey(59), ExtendedKey(scan::kUp)}},
    {"a lone 8-bit single shift is no Alt+O", {"\x8f", "\xc2\x8f", "o"}, {"o"}},
    {"other 8-bit controls dropped", {"\x85g\xc2\x84h\x9ci"}, {"g", "h", "i"}},
    {"sequences with intermediate bytes dropped whole",
     {"\x1b[?2004;2$yy\x1b[4;1$yn\x1b[0 qa\x1b[1;2 $A\x1b[2 5~b"}, {"y", "n", "a", "b"}},
    {"rxvt shift+numbered keys end with a dollar", {"\x1b[2$\x1b[3$y"},
     {ExtendedKey(scan::kInsert), ExtendedKey(scan::kDelete), "y"}},
    {"cursor reports with any position dropped whole",
     {"a\x1b[12;5Rb\x1b[2;1Rc\x1b[9;2Ad\x1b[3Pe"}, {"a", "b", "c", "d", "e"}},
    {"a cursor report on row 1 is no F3, whatever its column",
     {"a\x1b[1;17Rb\x1b[1;20Rc\x1b[1;99Rd\x1b[1;5Re\x1b[1;1Rf\x1b[1Rg\x1b[1;2Rh"},
     {"a", "b", "c", "d", "e", "f", "g", "h"}},
    {"F3 in its other forms", {"\x1bOR\x1b[13~\x1b[R\x1bO5R\x1b[13;5~"},
     {ExtendedKey(61), ExtendedKey(61), ExtendedKey(61), ExtendedKey(96), ExtendedKey(96)}},
    {"modified keys give the PC's codes",
     {"\x1b[1;5A\x1b[1;3B\x1b[1;2P\x1b[15;5~\x1b[24;3~\x1b[5;5~\x1b[1;5F\x1b[Z"},
     {ExtendedKey(141), ExtendedKey(160), ExtendedKey(84), ExtendedKey(98), ExtendedKey(140),
      ExtendedKey(132), ExtendedKey(117), ExtendedKey(15)}},
};
// clang-format on

TEST(KeyDecoderTest, DecodesTerminalSequences) {
  for (const Case& test : kCases) {
    // All rows share one assertion, so the name is what tells a reader which row failed.
    SCOPED_TRACE(test.name);
    // Uses the default erase character 127, which is why byte 8 counts as Ctrl+Backspace in the
    // table and gives Char(127). EXPECT lets the remaining rows run after a failure.
    EXPECT_EQ(Decode(test.chunks), test.keys);
  }
}

// A keyboard in another character set than UTF-8: every character of the
// set that the code page holds is typed, others are dropped whole with all
// their bytes, and the 8-bit controls of a set that has them still work.
TEST(KeyDecoderTest, ReadsTheKeyboardInTheLocalesCharacterSet) {
  // The same byte may be a different key in another set: 0xbd is ½ in ISO-8859-1 and gives
  // Char(171), but œ in ISO-8859-15, which the code page lacks, so it gives nothing.
  struct CharsetCase {
    // Spelling varies on purpose: "iso88591" and "utf8" must work like "ISO-8859-1" and "UTF-8".
    // An unknown name is expected to be read as UTF-8, so "\xc3\xa9" still gives é there and the
    // broken 0xe9 is dropped.
    const char* codeset;
    // In the BIG5 row the second byte, 0x40, is also ASCII "@"; dropping only the first byte would
    // type a stray "@". The EUC-JP rows leave a two-byte character unfinished, once before an
    // Escape and once before a pause, and the next key must survive both.
    std::vector<std::string> chunks;
    std::vector<std::string> keys;
  } const kCases[] = {
      {"ISO-8859-1",
       {"\xe9"
        "a\xf1\xa3\xbd"},
       {Char(130), "a", Char(164), Char(156), Char(171)}},
      {"ISO-8859-1",
       {"\x9b"
        "A\x9b"
        "24;80Rb\x85"
        "c"},
       {ExtendedKey(scan::kUp), "b", "c"}},
      {"iso88591", {"\xe9"}, {Char(130)}},
      {"ISO-8859-15", {"\xa4\xbd\xe9"}, {Char(130)}},
      {"KOI8-R",
       {"\xc1"
        "d"},
       {"d"}},
      {"BIG5",
       {"\xa4\x40"
        "x"},
       {"x"}},
      {"GBK", {"\xa1\xec"}, {Char(21)}},
      {"EUC-JP", {"\xa4\x1b[A"}, {ExtendedKey(scan::kUp)}},
      {"EUC-JP", {"\xa4", "x"}, {"x"}},
      {"UTF-8", {"\xc3\xa9"}, {Char(130)}},
      {"utf8", {"\xc3\xa9"}, {Char(130)}},
      {"NO-SUCH-SET",
       {"\xc3\xa9\xe9"
        "a"},
       {Char(130), "a"}},
  };
  for (const CharsetCase& test : kCases) {
    SCOPED_TRACE(test.codeset);
    // Decode passes only an erase character, so this test builds its own decoder to choose the
    // character set as well.
    host::KeyDecoder decoder(127, host::KeyboardCharset(test.codeset));
    for (const std::string& chunk : test.chunks) {
      for (char byte : chunk) decoder.Add(static_cast<uint8_t>(byte));
      // Ends a character left half-read: after 0xa4 and this pause, the "x" of the next chunk is a
      // key of its own and not a second byte.
      decoder.Timeout();
    }
    std::deque<std::string> queue;
    decoder.TakeKeys(queue);
    EXPECT_EQ(std::vector<std::string>(queue.begin(), queue.end()), test.keys);
  }
}

// Each check gives Decode another erase character and sends that byte among others, since the
// meaning of 8 and 127 depends on which of them, if either, is the erase character.
TEST(KeyDecoderTest, TakesTheTerminalsEraseCharacterAsBackspace) {
  // A terminal set to erase with Ctrl+H sends 8; one set to an odd control
  // byte sends that. Printable or meaningful bytes never become Backspace.
  EXPECT_EQ(Decode({"\x17"}, 0x17), std::vector<std::string>{"\b"});
  // Even with "x" as the erase character, "x" must stay typable, and byte 3 is unaffected. The
  // expected list stands in parentheses because the macro would otherwise split its arguments at
  // the commas between the braces.
  EXPECT_EQ(Decode({"x\r\x03"}, 'x'), (std::vector<std::string>{"x", "\r", Char(3)}));
  // Enter wins over the erase setting; otherwise the player could no longer confirm a line.
  EXPECT_EQ(Decode({"\r"}, '\r'), std::vector<std::string>{"\r"});
  // Where the erase character is 8, 127 is Ctrl+Backspace; where it is
  // neither, both are Backspace.
  EXPECT_EQ(Decode({"\x08\x7f"}, 8), (std::vector<std::string>{"\b", Char(127)}));
  // With 0x17 as the erase character, three different bytes all give Backspace, whereas with 8 as
  // the erase character 127 gave Char(127).
  EXPECT_EQ(Decode({"\x08\x7f\x17"}, 0x17), (std::vector<std::string>{"\b", "\b", "\b"}));
}

// Calls the decoder directly because Decode adds a pause after its input, which would end the
// half-received sequence this test needs to look at.
TEST(KeyDecoderTest, HoldsAPartialSequenceUntilTheRestOrThePause) {
  host::KeyDecoder decoder;
  std::deque<std::string> queue;
  decoder.Add(0x1b);
  decoder.Add('[');
  EXPECT_TRUE(decoder.holds_partial());
  // Taking keys in the middle of a sequence must neither release the held bytes as keys nor forget
  // them. Were Escape and "[" handed out here, the "3~" that follows would arrive as two plain
  // characters instead of completing Delete.
  decoder.TakeKeys(queue);
  EXPECT_TRUE(queue.empty());
  decoder.Add('3');
  decoder.Add('~');
  // The final "~" completes the sequence by itself, so no Timeout is needed before the key can be
  // taken.
  EXPECT_FALSE(decoder.holds_partial());
  decoder.TakeKeys(queue);
  // Four bytes that arrived around an early TakeKeys make exactly one key.
  EXPECT_EQ(queue, std::deque<std::string>{ExtendedKey(scan::kDelete)});
}

}  // namespace
