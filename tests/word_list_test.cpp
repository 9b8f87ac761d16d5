#include "game/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/fatal_error.h"
#include "headless_host.h"
#include "screen_dump.h"
#include "temp_dir.h"

namespace {

using game::GameState;
using testing_support::HeadlessHost;
using testing_support::TempDir;

constexpr char kBlankLine[] = "";
constexpr char kLoading[] = "MAKING THE WORD LIST READY.";
constexpr char kWait[] = "PLEASE WAIT.";
constexpr char kFileNotFound[] = "File not found at address 2000:0010";
constexpr char kInputPastEnd[] = "Input past end at address 2000:0020";

// Lines "W<first>" to "W<last>", each followed by `end`.
std::string NumberedLines(int first, int last, std::string_view end = "\r\n") {
  std::string text;
  for (int i = first; i <= last; ++i) text += "W" + std::to_string(i) + std::string(end);
  return text;
}

// Remembers the screen as it stood at the first Show.
class RecordingHost : public HeadlessHost {
 public:
  void Show(const console::TextScreen& screen) override {
    if (!first_shown) first_shown = testing_support::Rows(screen, 1, 4);
    HeadlessHost::Show(screen);
  }
  std::optional<std::string> first_shown;
};

// One run of the console over a fresh directory that holds `file` as the
// word file, or no word file at all.
struct LoadRun {
  explicit LoadRun(const std::optional<std::string>& file) {
    if (file) dir.Write(game::kWordFileName, *file);
    state.word_list.fill("STALE");
  }

  // Loads the word list the way a game does it, after the name entry left
  // bright white on blue; returns how the run ended.
  console::ProgramEnd Load() {
    return console.Run([this](console::Console& c) {
      c.screen.SetColor(15, 1, 1);
      c.screen.ClearScreen();
      game::LoadWordList(c, state);
    });
  }

  TempDir dir;
  RecordingHost host;
  console::Console console{host, dir.path()};
  GameState state;
};

TEST(WordListTest, LoadsTheFirst350FieldsOrEndsWithTheReport) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nothing: no word file at all
    std::vector<std::pair<int, std::string>> entries;
    std::string report;  // empty when the load succeeds
  } const kCases[] = {
      // clang-format off
      {"350 words", NumberedLines(1, 350), {{1, "W1"}, {2, "W2"}, {349, "W349"}, {350, "W350"}}, ""},
      {"400 lines: the rest is never read", NumberedLines(1, 400), {{1, "W1"}, {350, "W350"}}, ""},
      {"349 lines: the NUL padding gives an empty last word", NumberedLines(1, 349),
       {{349, "W349"}, {350, ""}}, ""},
      {"349 lines and a Ctrl-Z", NumberedLines(1, 349) + "\x1A", {}, kInputPastEnd},
      {"348 lines", NumberedLines(1, 348), {}, kInputPastEnd},
      {"a comma line fills two entries", "A,B\r\n" + NumberedLines(3, 350),
       {{1, "A"}, {2, "B"}, {3, "W3"}, {350, "W350"}}, ""},
      {"a blank line moves later words on", "W1\r\n\r\n" + NumberedLines(2, 349),
       {{1, "W1"}, {2, ""}, {3, "W2"}, {350, "W349"}}, ""},
      {"LF-only lines run together", NumberedLines(1, 350, "\n"), {}, kInputPastEnd},
      {"a word over 25 letters is cut to 25", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n" + NumberedLines(2, 350),
       {{1, "ABCDEFGHIJKLMNOPQRSTUVWXY"}, {2, "W2"}}, ""},
      {"no word file", std::nullopt, {}, kFileNotFound},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoadRun run(c.file);
    const console::ProgramEnd end = run.Load();
    EXPECT_EQ(testing_support::RowText(run.console.screen, 5), c.report);
    EXPECT_EQ(end.status, c.report.empty() ? 0 : 1);
    EXPECT_FALSE(run.console.files.IsOpen(1));
    if (!c.report.empty()) continue;
    for (const auto& [entry, word] : c.entries)
      EXPECT_EQ(run.state.word_list[entry - 1], word) << "entry " << entry;
  }
}

// A word file the player may not read ends the load with the report of
// data that cannot be read, and the plain words that explain it; an opener
// that answers as a refused open does needs no file system, nor a user that
// the system would refuse.
TEST(WordListTest, AFileThatMayNotBeReadEndsWithTheDiskMediaReport) {
  RecordingHost host;
  console::Console console(host, [](std::string_view) -> std::unique_ptr<console::ByteSource> {
    console::FatalError(console::CodeOfOsError(EACCES), console::CallSite::kOpenInputFile);
  });
  GameState state;
  const console::ProgramEnd end =
      console.Run([&](console::Console& c) { game::LoadWordList(c, state); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(testing_support::RowText(console.screen, 5), "Disk Media Error at address 2000:0010");
  EXPECT_EQ(game::WordListFailureReason(console::error::kDiskMediaError)
                .rfind("it cannot be read as a file;", 0),
            0u);
}

TEST(WordListTest, ShowsTheLoadingLinesBeforeReading) {
  LoadRun run(NumberedLines(1, 350));
  EXPECT_EQ(run.Load().status, 0);
  ASSERT_TRUE(run.host.first_shown.has_value());
  EXPECT_EQ(*run.host.first_shown, std::string(kBlankLine) + "\n" + kLoading + "\n" + kWait + "\n");
}

TEST(WordListTest, ReadsTheFileAfreshAtEveryLoad) {
  LoadRun run(NumberedLines(1, 350));
  const console::ProgramEnd end = run.console.Run([&run](console::Console& c) {
    game::LoadWordList(c, run.state);
    EXPECT_EQ(run.state.word_list[0], "W1");
    run.dir.Write(game::kWordFileName, "CHANGED\r\n" + NumberedLines(2, 350));
    game::LoadWordList(c, run.state);
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(run.state.word_list[0], "CHANGED");
  EXPECT_EQ(run.state.word_list[349], "W350");
}

// A failed load leaves the loading lines, a blank row and the report, with
// the cursor two rows below it and the run ending in failure.
TEST(WordListTest, FailureReportStandsBelowTheLoadingLines) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    const char* report;
  } const kCases[] = {
      {"File not found", std::nullopt, kFileNotFound},
      {"Input past end", NumberedLines(1, 10) + "\x1A", kInputPastEnd},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoadRun run(c.file);
    EXPECT_EQ(run.Load().status, 1);
    const console::TextScreen& screen = run.console.screen;
    EXPECT_EQ(testing_support::ScreenText(screen), std::string("\n") + kLoading + "\n" + kWait +
                                                       "\n\n" + c.report + std::string(20, '\n'));
    EXPECT_EQ(screen.cursor_row(), 7);
    EXPECT_EQ(screen.cursor_column(), 1);
    const std::string yellow = testing_support::RowColours(screen, 2, 1, 12);
    EXPECT_EQ(yellow, "E1 E1 E1 E1 E1 E1 E1 E1 E1 E1 E1 E1");
    EXPECT_EQ(testing_support::RowColours(screen, 3, 1, 12), yellow);
    EXPECT_EQ(testing_support::RowColours(screen, 5, 1, 4), "F1 F1 F1 F1");
    EXPECT_EQ(testing_support::RowColours(screen, 25, 77, 80), "F1 F1 F1 F1");
  }
}

// The account of a word file says what LoadWordList makes of the same
// bytes, and what the game never reads: how many fields and words the file
// holds, where the game's list ends, where the stream ended and why, and
// the lines a lone LF joined among the game's words.
TEST(WordListTest, TheAccountOfAWordFileAgreesWithTheLoad) {
  struct Case {
    const char* name;
    std::string file;
    uint64_t fields, words;
    uint8_t failure;
    uint64_t list_end, stream_end;
    bool at_mark;
    uint64_t joined;
  };
  const std::string k350 = NumberedLines(1, 350);
  const std::string k400 = NumberedLines(1, 400);
  const Case kCases[] = {
      // clang-format off
      {"350 words, then the NULs of the last record", k350, 351, 350, 0, k350.size(), k350.size(), false, 0},
      {"400 words: 50 the game never reads", k400, 401, 400, 0, k350.size(), k400.size(), false, 0},
      {"a quoted comma is one word", "\"GAR,DEN\"\r\n" + NumberedLines(2, 350), 351, 350, 0,
       NumberedLines(2, 350).size() + 11, NumberedLines(2, 350).size() + 11, false, 0},
      {"words after a Ctrl-Z are never read", NumberedLines(1, 10) + "\x1A" + NumberedLines(11, 400), 10, 10,
       console::error::kInputPastEnd, 0, NumberedLines(1, 10).size(), true, 0},
      {"LF-only lines run together", NumberedLines(1, 350, "\n"), 6, 6, console::error::kInputPastEnd, 0,
       NumberedLines(1, 350, "\n").size(), false, 350},
      {"an empty file", "", 0, 0, console::error::kInputPastEnd, 0, 0, false, 0},
      // clang-format on
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.file;
    const game::WordFileAccount account = game::ExamineWordFile(
        [&bytes](std::string_view) { return std::make_unique<console::MemorySource>(bytes); }, 3);
    EXPECT_EQ(account.field_count, c.fields);
    EXPECT_EQ(account.word_count, c.words);
    EXPECT_EQ(account.failure, c.failure);
    EXPECT_EQ(account.list_end, c.list_end);
    EXPECT_EQ(account.stream_end, c.stream_end);
    EXPECT_EQ(account.ended_at_mark, c.at_mark);
    EXPECT_EQ(account.joined_lines, c.joined);
    EXPECT_EQ(account.fields.size(), std::min<uint64_t>(3, c.fields));
    LoadRun run(c.file);
    EXPECT_EQ(run.Load().error, c.failure);
    if (c.failure != 0) {
      EXPECT_TRUE(account.words.empty());
      continue;
    }
    ASSERT_EQ(account.words.size(), run.state.word_list.size());
    EXPECT_TRUE(
        std::equal(account.words.begin(), account.words.end(), run.state.word_list.begin()));
  }
}

// A field over the longest word is kept whole in the account's fields and
// cut in its words, as the game cuts it.
TEST(WordListTest, TheAccountKeepsALongFieldWholeAndCutsTheWord) {
  const std::string bytes = std::string(30, 'L') + "\r\n" + NumberedLines(2, 350);
  const game::WordFileAccount account = game::ExamineWordFile(
      [&bytes](std::string_view) { return std::make_unique<console::MemorySource>(bytes); }, 1);
  ASSERT_EQ(account.fields.size(), 1u);
  EXPECT_EQ(account.fields[0], std::string(30, 'L'));
  EXPECT_EQ(account.words[0], std::string(game::kMaxWordLength, 'L'));
}

}  // namespace

// However long the list and however many fields a caller asks for, the
// account keeps no more values than the game reads, and counts the rest.
TEST(WordListTest, TheAccountOfALongListKeepsOnlyTheGamesFields) {
  const std::string bytes = NumberedLines(1, 5000);
  const game::WordFileAccount account = game::ExamineWordFile(
      [&bytes](std::string_view) { return std::make_unique<console::MemorySource>(bytes); },
      SIZE_MAX);
  EXPECT_EQ(account.field_count, 5001u);
  EXPECT_EQ(account.fields.size(), static_cast<size_t>(game::kWordCount));
  EXPECT_EQ(account.words.size(), static_cast<size_t>(game::kWordCount));
}
