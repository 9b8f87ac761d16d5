/*
 * Feeds a table of byte strings through host::ShownText and compares each result exactly, so both
 * what passes unchanged and the number of '?' marks are fixed.
 */
#include "host/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Text from outside shows every character the terminal shows as itself,
// and a stand-in for what would act on the terminal or is no character.
TEST(ShownTextTest, ShowsWhatTheCharacterSetShowsAndNothingThatActsOnTheTerminal) {
  struct Case {
    const char* name;
    // Split into adjacent literals where the next character is a hex digit, because a \x escape
    // takes in every hex digit after it: "\x7fb" would be one escape.
    std::string text;
    bool utf8;
    // A well-formed character that is refused costs one '?', however many bytes it has: C2 9B
    // gives one. Malformed input costs one per byte, so E0 80 A9 gives three.
    std::string shown;
  } const kCases[] = {
      {"accented letters", "/home/zo\xc3\xab/caf\xc3\xa9", true, "/home/zo\xc3\xab/caf\xc3\xa9"},
      {"Greek, CJK and beyond the basic plane", "\xce\xb1\xe6\x97\xa5\xf0\x9f\x98\x80", true,
       "\xce\xb1\xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"C0 controls and DEL",
       "a\x1b]0;x\x07\x7f"
       "b",
       true, "a?]0;x??b"},
      {"a C1 control in UTF-8",
       "a\xc2\x9b"
       "31mb",
       true, "a?31mb"},
      {"a bidirectional override and isolate",
       "a\xe2\x80\xae"
       "b\xe2\x81\xa6"
       "c",
       true, "a?b?c"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       true, "a?b"},
      {"an over-long form, byte by byte",
       "a\xe0\x80\xa9"
       "b",
       true, "a???b"},
      {"a character cut short by ASCII",
       "a\xc3"
       "b",
       true, "a?b"},
      {"a character cut short at the end", "ab\xe6\x97", true, "ab??"},
      {"a byte that begins nothing",
       "a\xff"
       "b",
       true, "a?b"},
      {"beyond ASCII without UTF-8", "zo\xc3\xab", false, "zo??"},
      {"controls without UTF-8",
       "a\x1b"
       "b",
       false, "a?b"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(host::ShownText(test.text, test.utf8), test.shown);
  }
}

}  // namespace
