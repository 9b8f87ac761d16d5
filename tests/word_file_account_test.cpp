/*
 * Pins the exact JSON text made from the game's bytes, first for single strings and then for a
 * whole account filled in by hand, so that no word file is read.
 */
#include "web/word_file_account.h"

#include <gtest/gtest.h>

#include <string>

#include "console/fatal_error.h"
#include "game/word_list.h"

namespace {

// Every byte comes to the page as the character of the same code: the
// page's words are compared byte for byte with the game's.
TEST(WordFileAccountTest, BytesBecomeCharactersOfTheSameCode) {
  struct Case {
    const char* name;
    // Not a char pointer, since a case may hold a NUL: the control bytes pass their length, 5, or
    // the string would end before its first byte.
    std::string bytes;
    const char* json;
  } const kCases[] = {
      {"printable ASCII as it is", "GAR,DEN 0", R"("GAR,DEN 0")"},
      {"quote and backslash escaped", "A\"B\\C", R"("A\u0022B\u005cC")"},
      {"control bytes and NUL", std::string("\x00\x1A\r\n\x7F", 5),
       R"("\u0000\u001a\u000d\u000a\u007f")"},
      {"bytes above ASCII one each", "\xEF\xBB\xBF\xC8\xFF", R"("\u00ef\u00bb\u00bf\u00c8\u00ff")"},
  };
  for (const Case& c : kCases) EXPECT_EQ(web::JsonBytes(c.bytes), c.json) << c.name;
}

TEST(WordFileAccountTest, SaysWhyTheGameCannotUseAList) {
  game::WordFileAccount account;
  account.field_count = 2;
  account.word_count = 1;
  // The empty field counts as a field but not as a word, hence 2 and 1 above; members left unset
  // print as empty or 0.
  account.fields = {"CAT", ""};
  account.stream_end = 5;
  account.ended_at_mark = true;
  account.failure = console::error::kInputPastEnd;
  EXPECT_EQ(
      web::WordFileAccountJson(account),
      R"({"fieldCount":2,"wordCount":1,"fields":["CAT",""],"words":[],"listEnd":0,)"
      R"("streamEnd":5,"endedAtMark":true,"joinedLines":0,"failure":{"code":62,"ranOut":true,)"
      R"("message":"Input past end","reason":")" +
          game::WordListFailureReason(console::error::kInputPastEnd) + R"("}})");
}

}  // namespace
