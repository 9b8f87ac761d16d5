/*
 * Feeds word lists as raw bytes to the preparation and checks what comes out in two ways: the
 * prepared bytes are read back through the console's own field reader, and the account is compared
 * sentence by sentence. A run goes from the constructor through repeated Feed calls to one Finish,
 * which gives the PreparedList that the sentence functions then explain. Further tables check the
 * helpers on their own: cutting a line into cells, finding a separator and a header, and turning a
 * character into a PC letter. The last test examines finished files instead of preparing them and
 * asks whether they are in the game's form already.
 */
#include "game/word_list_preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/file_input.h"
#include "game/game_state.h"
#include "game/pc_letters.h"
#include "game/table_cells.h"

namespace {

using game::LeftOutReason;
using game::ListProblem;
using game::PreparedList;

// `text` prepared as a host hands it over, in pieces of `piece` bytes.
PreparedList Prepare(std::string_view text, size_t column = 0, size_t piece = 7,
                     std::string encoding = "UTF-8") {
  // The encoding is the name of what the text was written in, while the bytes fed are UTF-8 even
  // under another name; the IBM437 test below feeds É as C3 89 and gets the single byte 90 back.
  game::WordListPreparation preparation(std::move(encoding), column);
  // Small pieces make line ends and letters fall across two Feed calls. With 7 bytes a piece,
  // "CAFÉ\nnaïve\nÅngström\n" breaks after the first n and then between the two bytes of Å, so the
  // preparation has to carry an unfinished letter over. The last piece may be shorter, as substr
  // stops at the end; `piece` must not be 0, or `at` would never advance.
  for (size_t at = 0; at < text.size(); at += piece) preparation.Feed(text.substr(at, piece));
  return preparation.Finish();
}

// Words "W1" ... of `count`, each followed by `end`.
std::string Words(int count, std::string_view end = "\n", std::string_view prefix = "W") {
  std::string text;
  // Numbers start at 1 and the last word gets its end too, so a count of 3 gives "W1\nW2\nW3\n"
  // and the lines equal the count.
  for (int i = 1; i <= count; ++i)
    text += std::string(prefix) + std::to_string(i) + std::string(end);
  return text;
}

// The game's own reading of prepared bytes: the fields it gives, to the end.
std::vector<std::string> FieldsOf(const std::string& bytes) {
  console::FieldStream stream(std::make_unique<console::MemorySource>(bytes));
  std::vector<std::string> fields;
  try {
    // The loop has no exit of its own: ReadField reports the end of the input by throwing
    // RunTimeError, and the fields gathered until then are the result.
    for (;;) fields.push_back(stream.ReadField());
  } catch (const console::RunTimeError&) {
  }
  return fields;
}

// The first bytes of a picture and of a program: their NULs and other
// control codes are no text's, whatever encoding the rest is read in.
constexpr char kPictureBytes[] =
    "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1F\xF3\xFF"
    "a\0\0\0\x04sBIT\x08\x08\x08\x08|\x08"
    "d\x88\0\0\0\x19IDAT8\x8D";
// The literal is split after \x7F because a hex escape takes every hex digit that follows, and the
// E of ELF is one.
constexpr char kProgramBytes[] =
    "\x7F"
    "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0\x01\0\0\0\nMAIN\nEXIT\nPRINTF\nWRITE\n";
// The length is given because a string built from the pointer alone would stop at the first NUL,
// here after 8 bytes. sizeof also counts the literal's closing NUL, hence the minus 1.
const std::string kPicture(kPictureBytes, sizeof kPictureBytes - 1);
const std::string kProgram(kProgramBytes, sizeof kProgramBytes - 1);

TEST(WordListPreparationTest, TurnsAPlayersTextIntoTheGamesForm) {
  struct Case {
    const char* name;
    std::string text;
    // Counted from 0, so 1 chooses the Meaning column. The row with 5 has only two columns and
    // falls back to the first.
    size_t column;
    // A short list is repeated to fill the game's count, and some rows show the turn: after three
    // usable words the fourth field is the first word again.
    std::vector<std::string> first_words;  // the game's first fields of the prepared list
    // Compared as a whole vector, so the order in which the problems are reported counts as well
    // as their presence.
    std::vector<ListProblem> problems;
    // Empty means the sentence is not compared, even where kLeftOut is among the problems. In
    // "ANT;BEE;CAT,DOG" the semicolon gives three parts and the comma two, so the semicolon wins
    // and "CAT,DOG" is the word left out.
    std::string left_out;  // the account's sentence about them, or empty
  } const kCases[] = {
      // clang-format off
      {"accents the PC set has stay; small letters are capitals; LF ends",
       "CAFÉ\nnaïve\nÅngström\n", 0, {"CAF\x90", "NA\x8BVE", "\x8FNGSTR\x99M", "CAF\x90"},
       {ListProblem::kOtherEncoding, ListProblem::kLineEnds, ListProblem::kSmallLetters,
        ListProblem::kFewWords}, ""},
      {"a letter the set lacks loses its accents; one it has no letter for is left out",
       "ŁÓDŹ\r\nSZCZECIŃ\r\nKRAKÓW\r\n", 0, {"SZCZECIN", "KRAK\xA2W", "SZCZECIN"},
       {ListProblem::kOtherEncoding, ListProblem::kAccents, ListProblem::kLeftOut,
        ListProblem::kFewWords},
       "1 word is left out, which no answer could match: ŁÓDŹ, Ł has no PC letter."},
      {"blanks and a leading Tab around a word go; an empty line is left out",
       "\tCEILING\r\n  FLOOR  \r\n\r\nWALL\r\n", 0, {"CEILING", "FLOOR", "WALL"},
       {ListProblem::kEmptyLines, ListProblem::kFewWords}, ""},
      {"a capital the set has only as a small letter", "VOILÀ\r\n", 0, {"VOIL\x85"},
       {ListProblem::kOtherEncoding, ListProblem::kAccents, ListProblem::kFewWords}, ""},
      {"words no answer could match",
       "ICE, CREAM\r\nSMILE☺\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nBAD\xFF\r\nOK\r\n", 0, {"OK"},
       {ListProblem::kOtherEncoding, ListProblem::kLeftOut, ListProblem::kFewWords},
       "4 words are left out, which no answer could match: ICE, CREAM, an answer holds a comma "
       "only between quotes; SMILE☺, ☺ is typed by no key; ABCDEFGHIJKLMNOPQRSTUVWXYZ, it is "
       "longer than the 25 letters a game deals; BAD\xEF\xBF\xBD, it holds bytes that are not "
       "UTF-8 text."},
      {"a byte-order mark first", "\xEF\xBB\xBF" "CAT\r\nDOG\r\n", 0, {"CAT", "DOG"},
       {ListProblem::kByteOrderMark, ListProblem::kFewWords}, ""},
      {"a table with a header and a quoted comma: the first column",
       "Word,Meaning,Level\r\nAPPLE,\"a fruit, red\",1\r\nPEAR,\"a fruit\",2\r\n", 0,
       {"APPLE", "PEAR"}, {ListProblem::kColumns, ListProblem::kHeader, ListProblem::kFewWords},
       ""},
      {"the same table, its second column chosen",
       "Word,Meaning,Level\r\nAPPLE,\"a fruit, red\",1\r\nPEAR,\"a \"\"fruit\"\"\",2\r\n", 1,
       {"A \"FRUIT\"", "A \"FRUIT\""},
       {ListProblem::kColumns, ListProblem::kHeader, ListProblem::kSmallLetters,
        ListProblem::kLeftOut, ListProblem::kFewWords},
       "1 word is left out, which no answer could match: a fruit, red, an answer holds a comma "
       "only between quotes."},
      {"semicolons without a header; a column past the last is the first",
       "HUND;dog\r\nKATZE;cat\r\nMAUS;mouse\r\n", 5, {"HUND", "KATZE", "MAUS"},
       {ListProblem::kColumns, ListProblem::kFewWords}, ""},
      {"words along one line", "cat, dog; emu,\"gnu\"\n", 0, {"CAT", "DOG; EMU", "GNU", "CAT"},
       {ListProblem::kLineEnds, ListProblem::kOneLine, ListProblem::kSmallLetters,
        ListProblem::kFewWords},
       ""},
      {"along one line, the separator that gives the most words", "ANT;BEE;CAT,DOG\n", 0,
       {"ANT", "BEE", "ANT"},
       {ListProblem::kLineEnds, ListProblem::kOneLine, ListProblem::kLeftOut,
        ListProblem::kFewWords},
       ""},
      {"one line far too long and nothing else", std::string(100000, 'A'), 0, {},
       {ListProblem::kLinesTooLong, ListProblem::kNoWords}, ""},
      {"a picture's bytes: no text, and nothing else said of them", kPicture, 0, {},
       {ListProblem::kNotText}, ""},
      {"a program's bytes, whose names would play: no text, no word played", kProgram, 0, {},
       {ListProblem::kNotText}, ""},
      {"control codes no text holds, without a NUL", "\x01\x02\x03\x04\x05\x06\x0E\x0F\x10" "CAT\n",
       0, {}, {ListProblem::kNotText}, ""},
      {"a stray NUL in a list only leaves its word out", Words(200) + "BA" + std::string(1, '\0') + "D\n",
       0, {"W1", "W2"}, {ListProblem::kLineEnds, ListProblem::kLeftOut, ListProblem::kFewWords},
       "1 word is left out, which no answer could match: BA?D, the character U+0000 is typed by "
       "no key."},
      {"the controls text holds: a page end, an escape, Ctrl-Z at the end",
       "\fCAT\r\nDOG\x1B\r\nEMU\r\n\x1A", 0, {"EMU", "EMU"},
       {ListProblem::kLeftOut, ListProblem::kFewWords}, ""},
      // clang-format on
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const PreparedList list = Prepare(test.text, test.column);
    const std::vector<std::string> fields = FieldsOf(list.bytes);
    // Must hold before the next check, whose begin() + size() would otherwise point past the end
    // of the fields.
    ASSERT_GE(fields.size(), test.first_words.size());
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + test.first_words.size()),
              test.first_words);
    EXPECT_EQ(list.problems, test.problems);
    EXPECT_FALSE(list.in_form);
    if (!test.left_out.empty()) {
      EXPECT_EQ(game::ProblemSentence(ListProblem::kLeftOut, list), test.left_out);
    }
  }
}

// The game reads exactly its count of lines, never one more or fewer,
// whatever the list's length; a short one repeats in turn.
TEST(WordListPreparationTest, WritesExactlyTheGamesCountOfLines) {
  struct Case {
    int words;
    // Also the length of the repeating cycle, which the field check below uses as its divisor.
    uint64_t played;
    bool repeated;
    const char* headline;
  } const kCases[] = {
      {3, 3, true, "Your list: 3 words; the game plays them all."},
      {349, 349, true, "Your list: 349 words; the game plays them all."},
      {350, 350, false, "Your list: 350 words; the game plays them all."},
      {351, 350, false, "Your list: 351 words; the game plays 350 of them."},
      {400, 350, false, "Your list: 400 words; the game plays 350 of them."},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.words);
    const PreparedList list = Prepare(Words(test.words, "\r\n"));
    // Counts line ends in the raw bytes, since the field reader alone could not show a missing or
    // surplus line: it gives a further empty field at the end.
    EXPECT_EQ(std::count(list.bytes.begin(), list.bytes.end(), '\n'), game::kWordCount);
    const std::vector<std::string> fields = FieldsOf(list.bytes);
    // The game's reader gives one empty field more from the record's fill.
    ASSERT_GE(fields.size(), static_cast<size_t>(game::kWordCount));
    for (int i = 0; i < game::kWordCount; ++i) {
      // With 3 words, field 3 is W1 again and field 349 is W2, as 349 % 3 is 1. With 400 words the
      // divisor is 350, so the index never wraps and the words after W350 do not appear.
      ASSERT_EQ(fields[i], "W" + std::to_string(i % test.played + 1)) << i;
    }
    EXPECT_EQ(list.played_count, test.played);
    EXPECT_EQ(list.repeated, test.repeated);
    EXPECT_EQ(game::AccountOf(list).front(), test.headline);
    // Repeating words counts as a change, so 349 good words are not in form; surplus words do no
    // harm, so 400 are.
    EXPECT_EQ(list.in_form, test.words >= game::kWordCount);
  }
}

// A list with LF ends is explained by its line ends, and still plays.
TEST(WordListPreparationTest, ExplainsLfLineEndsAndPlaysTheList) {
  const PreparedList list = Prepare(Words(400));
  // 400 words are enough for a game, so no kFewWords joins the line ends, and the account is the
  // headline and one sentence.
  EXPECT_EQ(list.problems, std::vector<ListProblem>{ListProblem::kLineEnds});
  const std::vector<std::string> account = game::AccountOf(list);
  ASSERT_EQ(account.size(), 2u);
  EXPECT_EQ(account[0], "Your list: 400 words; the game plays 350 of them.");
  EXPECT_EQ(account[1],
            "Its lines end as Linux and Mac editors end them, with LF alone: the game sees a new "
            "line only where Windows ends one (CR LF) and would run the lines together into long "
            "words; they are ended with CR LF.");
  EXPECT_TRUE(game::PreparingMends(ListProblem::kLineEnds));
  // Index 349 is the last of the game's 350 words; had the LF lines run together, the fields would
  // have ended long before it.
  EXPECT_EQ(FieldsOf(list.bytes)[349], "W350");
}

// The text is read a line at a time: a text of any length, one line of it
// far too long included, holds no more than a line and the game's words.
TEST(WordListPreparationTest, HoldsALineAtATimeWhateverTheTextsLength) {
  game::WordListPreparation preparation("UTF-8");
  const std::string piece(1 << 20, 'X');
  // Eight pieces of 1 MiB make one line of 8,388,608 characters, far over the limit of 65536, and
  // no single Feed call sees its end.
  for (int i = 0; i < 8; ++i) preparation.Feed(piece);
  // The leading LF closes the long line, so the two words after it must still be found. DOG has no
  // line end, which leaves it to Finish to take the last word.
  preparation.Feed("\nCAT\nDOG");
  const PreparedList list = preparation.Finish();
  EXPECT_EQ(list.lines_too_long, 1u);
  EXPECT_EQ(list.word_count, 2u);
  // CAT and DOG repeat in turn, and either takes 3 letters and CR LF, so 350 lines of 5 bytes make
  // 1750.
  EXPECT_EQ(list.bytes.size(), game::kWordCount * 5u);
  EXPECT_EQ(game::AccountOf(list)[1],
            "1 line is longer than 65536 characters, too long to hold a word list's words: left "
            "out.");
}

TEST(WordListPreparationTest, ListsTheColumnsOfATable) {
  const PreparedList list =
      Prepare("Word\tMeaning\r\nCHAT\tcat\r\nCHIEN\tdog\r\n", 1, 100, "windows-1252");
  ASSERT_EQ(list.columns.size(), 2u);
  EXPECT_EQ(list.columns[0].name, "Word");
  // The example comes from the first row below the header, not from the header itself.
  EXPECT_EQ(list.columns[0].example, "CHAT");
  EXPECT_EQ(list.columns[1].name, "Meaning");
  EXPECT_EQ(list.columns[1].example, "cat");
  // The field counts columns from 0, while the sentence counts from 1 and so speaks of column 2.
  EXPECT_EQ(list.column, 1u);
  EXPECT_EQ(game::ProblemSentence(ListProblem::kColumns, list),
            "It is a table of 2 columns separated by tabs: the game plays the words of column 2, "
            "Meaning.");
}

// An encoding nothing in the text told is called a guess, never a fact.
TEST(WordListPreparationTest, CallsAGuessedEncodingAGuess) {
  for (const bool guessed : {false, true}) {
    // Built directly because Prepare has no parameter for the guessed flag. The text is the same
    // in both rounds, so only the opening of the sentence may differ.
    game::WordListPreparation preparation("windows-1252", 0, guessed);
    preparation.Feed("CAF\xC3\x89\r\n");
    EXPECT_EQ(game::ProblemSentence(ListProblem::kOtherEncoding, preparation.Finish()),
              std::string(guessed ? "Nothing in it tells its encoding: it is read as windows-1252, "
                                    "which may not be the one it was written in"
                                  : "It is written in windows-1252") +
                  ", where the game reads one byte a letter in the PC character set: its letters "
                  "are written in the PC set.");
  }
}

// A file of no text is said to be one, in one sentence after the
// headline, and nothing of it plays, whatever its bytes made of words.
TEST(WordListPreparationTest, SaysAFileOfNoTextIsOneAndPlaysNothingOfIt) {
  for (const std::string& bytes : {kPicture, kProgram}) {
    game::WordListPreparation preparation("windows-1252", 0, true);
    preparation.Feed(bytes);
    const PreparedList list = preparation.Finish();
    EXPECT_EQ(game::AccountOf(list),
              (std::vector<std::string>{"Your list holds no words.",
                                        "It is not a text file (it holds bytes no text holds, "
                                        "such as NUL): the game cannot use it."}));
    // A short list is repeated to full length, but here nothing is written at all. The program's
    // bytes hold lines such as MAIN and EXIT that would pass as words, so the whole input has to
    // be refused, not just its odd lines.
    EXPECT_TRUE(list.bytes.empty());
    EXPECT_EQ(list.usable_count, 0u);
    EXPECT_TRUE(list.columns.empty());
    EXPECT_FALSE(list.in_form);
  }
  // Without a NUL the sentence gives control codes as its ground. The literal is split because C
  // and A are hex digits and would be drawn into the escape \x02.
  EXPECT_EQ(
      game::ProblemSentence(ListProblem::kNotText, Prepare("\x01\x02"
                                                           "CAT")),
      "It is not a text file (it holds control codes no text holds): the game cannot use it.");
  // The opposite of kLineEnds: preparing can rewrite line ends, but it cannot make a list out of a
  // file that is no text.
  EXPECT_FALSE(game::PreparingMends(ListProblem::kNotText));
  EXPECT_EQ(game::ProblemName(ListProblem::kNotText), "notText");
}

// A word from outside is shown with its controls as question marks.
TEST(WordListPreparationTest, ShowsNoControlOfAWordItNames) {
  const PreparedList list = Prepare("EVIL\x1b]0;x\x07\r\nGOOD\r\n");
  ASSERT_EQ(list.left_out.size(), 1u);
  // Both the escape 1B and the bell 07 turn into question marks, while the sentence below names
  // just the first of them, U+001B.
  EXPECT_EQ(list.left_out[0].text, "EVIL?]0;x?");
  EXPECT_EQ(game::ProblemSentence(ListProblem::kLeftOut, list),
            "1 word is left out, which no answer could match: EVIL?]0;x?, the character U+001B "
            "is typed by no key.");
}

TEST(WordListPreparationTest, CallsAPcTextInTheGamesFormSo) {
  // 350 words with CR LF and only capitals of the PC set leave nothing to change. The same É under
  // the name UTF-8 is reported as kOtherEncoding in the table above, so the name decides that
  // problem.
  const PreparedList list = Prepare(Words(350, "\r\n", "CAF\xC3\x89"), 0, 64, "IBM437");
  EXPECT_TRUE(list.in_form);
  EXPECT_TRUE(list.problems.empty());
  EXPECT_EQ(FieldsOf(list.bytes)[0],
            "CAF\x90"
            "1");
}

TEST(TableCellsTest, SplitsALineAsASpreadsheetWritesIt) {
  struct Case {
    const char* line;
    char separator;
    // Quotes keep a separator inside a cell and a doubled quote stands for one, so "say ""hi"""
    // becomes say "hi". Blanks before an opening quote go, text after the closing one joins the
    // cell, and an unclosed quote runs to the end of the line. With kNoSeparator the quotes still
    // go, but a comma does not split.
    std::vector<std::string> cells;
  } const kCases[] = {
      {"A,B,C", ',', {"A", "B", "C"}},
      {"A,,C,", ',', {"A", "", "C", ""}},
      {"\"A,B\",C", ',', {"A,B", "C"}},
      {"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}},
      {"  \"quoted\" after,x", ',', {"quoted after", "x"}},
      {"\"never closed,x", ',', {"never closed,x"}},
      {"A;B,C", ';', {"A", "B,C"}},
      {"A\tB C", '\t', {"A", "B C"}},
      {"\"ICE, CREAM\"", game::kNoSeparator, {"ICE, CREAM"}},
      {"A,B", game::kNoSeparator, {"A,B"}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.line);
    EXPECT_EQ(game::CellsOf(test.line, test.separator), test.cells);
  }
}

TEST(TableCellsTest, FindsTheSeparatorAndAHeader) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Most lines have to agree: four of five with a semicolon are enough, one comma in three lines
    // is not. A single line proves no table, and a tab goes before a comma when both would fit.
    char separator;
    // True where the first row is written unlike the rows below, as "Word,Level" over "CAT,1";
    // "CAT,1" over "DOG,2" gives no such sign.
    bool header;
  } const kCases[] = {
      {"one word a line", {"CAT", "DOG", "EMU"}, game::kNoSeparator, false},
      {"a single line", {"CAT,DOG"}, game::kNoSeparator, false},
      {"commas", {"CAT,cat", "DOG,dog"}, ',', false},
      {"tabs before commas", {"A,B\tC", "D,E\tF"}, '\t', false},
      {"one ragged line in many", {"A;1", "B;2", "C;3", "D;4", "E"}, ';', false},
      {"words of other lengths", {"CAT", "ICE, CREAM", "DOG"}, game::kNoSeparator, false},
      {"a header over numbers", {"Word,Level", "CAT,1", "DOG,2"}, ',', true},
      {"a header over capitals", {"Word,Note", "CAT,X", "DOG,Y"}, ',', true},
      {"a header over small letters", {"Word,Note", "cat,x", "dog,y"}, ',', true},
      {"no header: the first row is like the rest", {"CAT,1", "DOG,2"}, ',', false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const char separator = game::SeparatorOf(test.lines);
    EXPECT_EQ(separator, test.separator);
    std::vector<std::vector<std::string>> rows;
    // The rows are cut with the separator just found, so a wrong separator would spoil the header
    // check too. Without a separator each row is a single cell.
    for (const std::string& line : test.lines) rows.push_back(game::CellsOf(line, separator));
    EXPECT_EQ(game::FirstRowNamesColumns(rows), test.header);
  }
}

TEST(PcLettersTest, WritesEachCharacterAsTheGameDealsIt) {
  using game::LetterForm;
  struct Case {
    char32_t character;
    // An int, so that -1 for a letter the set lacks stays apart from the byte codes 0 to 255.
    int code;
    // Tells how the code was reached. É exists in the set, so é rises to 90 as kCapital; À does
    // not, so it falls to the small à at 85 as kSmall. ś loses its accent and becomes a capital as
    // well, and is reported as kWithoutAccents alone.
    LetterForm form;
  } const kCases[] = {
      {U'A', 'A', LetterForm::kAsItIs},          {U'a', 'A', LetterForm::kCapital},
      {U'é', 0x90, LetterForm::kCapital},        {U'É', 0x90, LetterForm::kAsItIs},
      {U'à', 0x85, LetterForm::kAsItIs},         {U'À', 0x85, LetterForm::kSmall},
      {U'ß', 0xE1, LetterForm::kAsItIs},         {U'σ', 0xE4, LetterForm::kCapital},
      {U'Ő', 'O', LetterForm::kWithoutAccents},  {U'ś', 'S', LetterForm::kWithoutAccents},
      {U'Ł', -1, LetterForm::kLacking},          {U'東', -1, LetterForm::kLacking},
      {U'ά', 0xE0, LetterForm::kWithoutAccents}, {U'☺', 1, LetterForm::kAsItIs},
  };
  for (const Case& test : kCases) {
    // The cast makes the trace print the code point as a number.
    SCOPED_TRACE(static_cast<uint32_t>(test.character));
    const game::PcLetter letter = game::PcLetterOf(test.character);
    EXPECT_EQ(letter.code, test.code);
    EXPECT_EQ(letter.form, test.form);
  }
  EXPECT_TRUE(game::KeyTypes(0x90));
  EXPECT_TRUE(game::KeyTypes(' '));
  // Code 1 is ☺, which PcLetterOf finds in the set. Having a code is therefore not enough for a
  // word to be usable, and this second check is what rules out SMILE☺.
  EXPECT_FALSE(game::KeyTypes(1));
  EXPECT_FALSE(game::KeyTypes('\t'));
}

}  // namespace

namespace {

// The game's reading of a file as it stands: in its form only when it
// deals every word as written.
TEST(WordListPreparationTest, TellsAFileTheGameReadsInItsFormAsItStands) {
  // Builds a full list in which only the first word varies: W2 to W350 follow with the same line
  // end. Each verdict then rests on that word or on the line end, never on the count, except in
  // the last row, which does without the lambda.
  const auto words = [](std::string_view first, std::string_view end = "\r\n") {
    std::string text = std::string(first) + std::string(end);
    for (int i = 2; i <= game::kWordCount; ++i) text += "W" + std::to_string(i) + std::string(end);
    return text;
  };
  struct Case {
    const char* name;
    std::string bytes;
    // "CAt" fails because the game would deal it as CAT, whereas 85 has no capital in the set and
    // is dealt as it stands. Thirty letters fail because the game cuts a word at 25.
    bool in_form;
  } const kCases[] = {
      {"capitals, CR LF", words("CAT"), true},
      {"the PC set's own capitals", words("CAF\x90"), true},
      {"a small letter with a PC capital", words("CAt"), false},
      {"a PC small letter without a capital", words("VOIL\x85"), true},
      {"Windows' É, a box line in the PC set", words("CAF\xC9"), false},
      {"LF ends", words("CAT", "\n"), false},
      {"a word cut short", words(std::string(30, 'L')), false},
      {"an empty word", words(""), false},
      {"a control code", words("C\x01T"), false},
      {"too few words", "CAT\r\n", false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::string& bytes = test.bytes;
    // The opener ignores the path it is given and serves the row's bytes from memory, so no file
    // is needed. The count asks the account to keep up to 350 fields, enough for the game's whole
    // list.
    const game::WordFileAccount account = game::ExamineWordFile(
        [&bytes](std::string_view) { return std::make_unique<console::MemorySource>(bytes); },
        game::kWordCount);
    EXPECT_EQ(game::ReadsInGameForm(account), test.in_form);
  }
}

}  // namespace
