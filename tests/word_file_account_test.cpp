#include "web/word_file_account.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/fatal_error.h"
#include "console/file_input.h"
#include "game/game_state.h"
#include "game/word_list.h"
#include "game/word_list_preparation.h"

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
  account.fields = {"CAT", ""};
  account.stream_end = 5;
  account.ended_at_mark = true;
  account.failure = console::error::kInputPastEnd;
  EXPECT_EQ(
      web::WordFileAccountJson(account),
      R"({"fieldCount":2,"wordCount":1,"fields":["CAT",""],"words":[],"listEnd":0,)"
      R"("streamEnd":5,"endedAtMark":true,"joinedLines":0,"failure":{"code":62,"ranOut":true,)"
      R"("message":"Input past end","reason":")" +
          game::WordListFailureReason(console::error::kInputPastEnd) +
          R"("},"inForm":false,"inFormAccount":[]})");
}

// A list the game reads as it stands in its form, written in the PC set,
// is said to be in form with the account a player reads of it.
TEST(WordFileAccountTest, CallsAPcListInTheGamesFormSo) {
  std::string bytes;
  for (int i = 0; i < 400; ++i) bytes += "CAF\x90" + std::to_string(i) + "\r\n";
  const std::string json = web::WordFileAccountJson(game::ExamineWordFile(
      [&bytes](std::string_view) { return std::make_unique<console::MemorySource>(bytes); },
      game::kWordCount));
  EXPECT_TRUE(json.ends_with(
      R"("inForm":true,"inFormAccount":["Your list: 400 words; the game plays 350 of them."]})"))
      << json;
}

// The page reads a prepared list whole: its bytes, its account and the
// choices it offers, texts in Unicode.
TEST(WordFileAccountTest, GivesThePreparedListAndItsAccount) {
  game::WordListPreparation preparation("UTF-8");
  preparation.Feed("Word;Note\nŁÓDŹ;\"a \"\"city\"\"\"\nCAT;x\n");
  const std::string json = web::PreparedListJson(preparation.Finish());
  std::string bytes;
  for (int i = 0; i < game::kWordCount; ++i) bytes += R"(CAT\u000d\u000a)";
  EXPECT_EQ(json.substr(0, json.find(",\"account\"")),
            R"({"bytes":")" + bytes +
                R"(","inForm":false,"encoding":"UTF-8","encodingGuessed":false,"wordCount":2,)"
                R"("usableCount":1,"playedCount":1,"repeated":true,"leftOutCount":1,)"
                R"("leftOut":[{"text":"ŁÓDŹ","why":"Ł has no PC letter"}],"separator":";",)"
                R"("header":true,"column":0,"columns":[{"name":"Word","example":"ŁÓDŹ"},)"
                R"({"name":"Note","example":"a \u0022city\u0022"}])");
  EXPECT_NE(json.find(R"("account":["Your list: 2 words; the game plays 1 of them.",)"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"({"name":"leftOut","sentence":"1 word is left out, which no answer )"
                      R"(could match: ŁÓDŹ, Ł has no PC letter.","mended":true})"),
            std::string::npos)
      << json;
}

}  // namespace
