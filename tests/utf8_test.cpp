#include "glyphs/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using glyphs::SingleCharacterOf;
using Step = glyphs::Utf8Reader::Step;

// Every boundary of the encoding: the shortest and longest form of each
// length, and the forms a lenient reader takes that are no characters.
TEST(Utf8Test, TakesExactlyTheShortestFormsOfCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<char32_t> character;
  } const kCases[] = {
      // clang-format off
      {"ascii", "A", U'A'},
      {"two bytes, lowest", "\xc2\x80", U'\u0080'},
      {"two bytes, e acute", "\xc3\xa9", U'\u00e9'},
      {"two bytes, highest", "\xdf\xbf", U'\u07ff'},
      {"three bytes, lowest", "\xe0\xa0\x80", U'\u0800'},
      {"three bytes, smiley", "\xe2\x98\xba", U'\u263a'},
      {"three bytes, last before the surrogates", "\xed\x9f\xbf", U'\ud7ff'},
      {"three bytes, first after the surrogates", "\xee\x80\x80", U'\ue000'},
      {"three bytes, highest", "\xef\xbf\xbf", U'\uffff'},
      {"four bytes, lowest", "\xf0\x90\x80\x80", U'\U00010000'},
      {"four bytes, highest", "\xf4\x8f\xbf\xbf", U'\U0010ffff'},
      {"over-long two bytes", "\xc0\xaf", std::nullopt},
      {"over-long two bytes of A", "\xc1\x81", std::nullopt},
      {"over-long three bytes of a parenthesis", "\xe0\x80\xa9", std::nullopt},
      {"over-long three bytes, highest", "\xe0\x9f\xbf", std::nullopt},
      {"over-long four bytes", "\xf0\x8f\xbf\xbf", std::nullopt},
      {"first surrogate", "\xed\xa0\x80", std::nullopt},
      {"last surrogate", "\xed\xbf\xbf", std::nullopt},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
      {"lead of beyond U+10FFFF", "\xf5\x80\x80\x80", std::nullopt},
      {"lone continuation", "\x80", std::nullopt},
      {"byte FF", "\xff", std::nullopt},
      {"cut short", "\xe2\x98", std::nullopt},
      {"two characters", "ab", std::nullopt},
      {"a character and more", "\xc3\xa9x", std::nullopt},
      {"empty", "", std::nullopt},
      // clang-format on
  };
  for (const Case& test : kCases) {
    EXPECT_EQ(SingleCharacterOf(test.bytes), test.character) << test.name;
  }
}

// Read one byte at a time, a form that is no character is dropped to its
// announced end, none of its bytes left over; a byte that is no
// continuation cuts it off and is to be read anew.
TEST(Utf8Test, ReaderDropsABrokenCharacterWholeAndNoMore) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Step> steps;
  } const kCases[] = {
      {"a character", "\xe2\x98\xba", {Step::kIncomplete, Step::kIncomplete, Step::kCharacter}},
      {"over-long", "\xe0\x80\xa9", {Step::kIncomplete, Step::kIncomplete, Step::kRefused}},
      {"over-long of two bytes", "\xc0\x9b", {Step::kIncomplete, Step::kRefused}},
      {"surrogate", "\xed\xa0\x80", {Step::kIncomplete, Step::kIncomplete, Step::kRefused}},
      {"beyond U+10FFFF",
       "\xf4\x90\x80\x80",
       {Step::kIncomplete, Step::kIncomplete, Step::kIncomplete, Step::kRefused}},
      {"over-long cut by ascii", "\xe0\x80z", {Step::kIncomplete, Step::kIncomplete, Step::kCut}},
      {"ascii after a lead", "\xc3z", {Step::kIncomplete, Step::kCut}},
      {"a lead after a lead", "\xe2\xc3", {Step::kIncomplete, Step::kCut}},
      {"no lead", "\x9b", {Step::kRefused}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    glyphs::Utf8Reader reader;
    std::vector<Step> steps;
    for (char byte : test.bytes) steps.push_back(reader.Add(static_cast<uint8_t>(byte)));
    EXPECT_EQ(steps, test.steps);
    EXPECT_FALSE(reader.inside());
  }
}

}  // namespace
