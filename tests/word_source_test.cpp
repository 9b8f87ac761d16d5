/*
 * Checks how the game finds its word list and what it makes of a list the player gives. The first
 * tests cover the one-line failure text, the directory chosen at start-up and the rule by which a
 * file name matches. The later ones write a player's file to a temporary directory, read it with
 * ReadPlayerList and compare the fields the game would get, in PC set bytes, with those expected.
 * Wide and FieldsOf serve these: one encodes the input, the other reads the result back through
 * the game's own field reader.
 */
#include "host/word_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/fatal_error.h"
#include "console/file_input.h"
#include "game/game_state.h"
#include "game/pc_letters.h"
#include "temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(WordSourceTest, ExplainsAWordListFailureInOneLine) {
  EXPECT_EQ(host::WordListFailureText("anagramophone", "/home/ann/WORD.LST",
                                      console::error::kInputPastEnd),
            "anagramophone: cannot use the word list /home/ann/WORD.LST: it holds fewer than 350 "
            "words; a word list needs at least 350 words, one a line, each line ended by CR LF "
            "(see anagramophone(6))\n");
  // A directory name comes from outside: it cannot act on the terminal.
  const std::string text = host::WordListFailureText("anagramophone", "/tmp/\x1b]0;x\x07/WORD.LST",
                                                     console::error::kFileNotFound);
  // Both control bytes, 0x1B and 0x07, come out as a question mark each, while the printable
  // characters between them stay, so the path can still be recognised.
  EXPECT_NE(text.find("/tmp/?]0;x?/WORD.LST: there is no such file;"), std::string::npos) << text;
}

TEST(WordSourceTest, FindsTheInstalledListBesideTheGamesDirectory) {
  // The program's name and its directory come off the path, and share/games with the program's
  // name goes on what is left: /usr/games/anagramophone leaves /usr.
  EXPECT_EQ(host::InstalledWordDirectory("/usr/games/anagramophone"),
            std::filesystem::path("/usr/share/games/anagramophone"));
  EXPECT_EQ(host::InstalledWordDirectory("/tmp/prefix/games/anagramophone"),
            std::filesystem::path("/tmp/prefix/share/games/anagramophone"));
  // Without a program path there is no installed directory either: the answer is an empty path,
  // not a relative share/games one.
  EXPECT_EQ(host::InstalledWordDirectory(""), std::filesystem::path());
}

TEST(WordSourceTest, StartsInTheInstalledListsDirectoryOnlyWhenTheCurrentHasNoList) {
  // `moves` tells whether the installed directory is chosen. The two names that differ in case
  // only count as no list, since neither is exact and nothing decides between them; this case
  // needs a file system that tells letter cases apart.
  struct Case {
    const char* name;
    std::vector<const char*> current_files;
    std::vector<const char*> installed_files;
    bool installed_exists;
    bool moves;
  } const kCases[] = {
      {"both hold a list", {"WORD.LST"}, {"WORD.LST"}, true, false},
      {"the current list in small letters", {"word.lst"}, {"WORD.LST"}, true, false},
      {"only the installed one", {"OTHER.LST"}, {"WORD.LST"}, true, true},
      {"two lists that differ in case only", {"word.lst", "Word.Lst"}, {"WORD.LST"}, true, true},
      {"neither holds a list", {}, {"README"}, true, false},
      {"no installed directory", {}, {}, false, false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TempDir current;
    TempDir top;
    const std::filesystem::path installed = top.path() / "share/games/anagramophone";
    // One word is far too few for a game, yet the file counts as a list here: the choice goes by
    // the name, not by the content.
    for (const char* file : test.current_files) current.Write(file, "WORD\r\n");
    if (test.installed_exists) std::filesystem::create_directories(installed);
    for (const char* file : test.installed_files)
      top.Write("share/games/anagramophone/" + std::string(file), "WORD\r\n");
    const auto chosen = host::ChooseWordDirectory(current.path(), installed, "WORD.LST");
    if (test.moves) {
      EXPECT_EQ(chosen, installed);
    } else {
      // An empty optional means that the program stays in the current directory, even when neither
      // directory holds a list.
      EXPECT_EQ(chosen, std::nullopt);
    }
  }
}

// The start-up choice sees a word list exactly where the game would open one.
TEST(WordSourceTest, HoldsWordListByTheNameTheGameOpens) {
  // `holds` is the answer expected of both HoldsWordList and the game's own open, so a change to
  // the matching in one of them alone fails here. The case with a leading slash matters because
  // std::filesystem's `/` operator drops the left path when the right one is absolute.
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* file_name;
    bool holds;
  } const kCases[] = {
      {"the exact name", {"WORD.LST"}, "WORD.LST", true},
      {"the one name in other letter case", {"word.lst"}, "WORD.LST", true},
      {"two names in other letter case", {"word.lst", "Word.Lst"}, "WORD.LST", false},
      {"a name below a folder", {"sub/WORD.LST"}, "sub/WORD.LST", true},
      {"no other letter case behind a slash", {"sub/word.lst"}, "sub/WORD.LST", false},
      {"a leading slash stays below the directory", {"WORD.LST"}, "/WORD.LST", true},
      {"an empty name", {"WORD.LST"}, "", false},
      {"no list", {"OTHER.LST"}, "WORD.LST", false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    for (const char* file : test.files) {
      // Makes the folder for names such as sub/WORD.LST; for a plain name the parent is the
      // temporary directory itself, which is there already.
      std::filesystem::create_directories((dir.path() / file).parent_path());
      dir.Write(file, "WORD\r\n");
    }
    EXPECT_EQ(host::HoldsWordList(dir.path(), test.file_name), test.holds);
    console::FileInput files(dir.path());
    // Only a RunTimeError counts as a refusal to open; another exception leaves the loop and fails
    // the test.
    bool opens = true;
    try {
      files.OpenInputFile(1, test.file_name);
    } catch (const console::RunTimeError&) {
      opens = false;
    }
    EXPECT_EQ(opens, test.holds);
  }
}

}  // namespace

namespace {

// `text` (UTF-8, lines ended by LF) in UTF-16 or UTF-32 code units of
// `width` bytes, little- or big-endian.
std::string Wide(std::string_view text, int width, bool little) {
  std::string bytes;
  // The loop has no step of its own: NextCharacter moves `at` past the character it returns.
  for (size_t at = 0; at < text.size();) {
    const char32_t c = game::NextCharacter(text, at);
    for (int i = 0; i < width; ++i) {
      // For É (U+00C9) at width 2, big-endian shifts by 8 and then 0, giving 00 C9; little-endian
      // shifts by 0 and then 8, giving C9 00. Each character becomes one unit, with no surrogate
      // pairs, so at width 2 the text must stay below U+10000.
      const int shift = 8 * (little ? i : width - 1 - i);
      bytes += static_cast<char>(c >> shift & 0xFF);
    }
  }
  return bytes;
}

// The game's fields of the list `file` gives it.
std::vector<std::string> FieldsOf(const host::PlayerList& list, const std::filesystem::path& file) {
  // A list that can be played as it stands is read from the file itself; otherwise the fields come
  // from the prepared bytes.
  console::FieldStream stream(list.as_it_stands
                                  ? host::OpenPlayerFile(file)
                                  : std::make_unique<console::MemorySource>(list.prepared.bytes));
  std::vector<std::string> fields;
  // Three fields can be read even from a file of two words, because the prepared list begins again
  // with its first word.
  for (int i = 0; i < 3; ++i) fields.push_back(stream.ReadField());
  return fields;
}

// A player's file is read in its own encoding, told from its bytes, and
// the game gets its words in the PC set.
TEST(WordSourceTest, ReadsAPlayersFileInItsEncoding) {
  // The PC set has É, Å and Ö as capitals but no capital Ï, so NAÏVE is expected with the small
  // letter's code, 0x8B.
  const std::string text = "CAFÉ\nÅNGSTRÖM\nNAÏVE\n";
  std::string pc_list;
  // Exactly kWordCount lines, each ended by CR LF, are already in the form the game reads, which
  // is why this case expects `as_it_stands`.
  for (int i = 0; i < game::kWordCount; ++i) pc_list += "CAF\x90" + std::to_string(i) + "\r\n";
  // A file whose É stands across the pieces it is read in.
  const std::string across = std::string(64 * 1024 - 2, ' ') + "\nÉTÉ\n";
  // In `across`, 65534 spaces and a line end put the two bytes of É at offsets 65535 and 65536, on
  // either side of the 64 KiB mark. The line of spaces gives no field.
  struct Case {
    const char* name;
    std::string bytes;
    const char* encoding;
    std::vector<std::string> fields;
    bool as_it_stands = false;
  } const kCases[] = {
      {"UTF-8", text, "UTF-8", {"CAF\x90", "\x8FNGSTR\x99M", "NA\x8BVE"}},
      {"UTF-8 with a stray byte",
       "CAFÉ\nBAD\xFF\nÅNGSTRÖM\n",
       "UTF-8",
       {"CAF\x90", "\x8FNGSTR\x99M", "CAF\x90"}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, "UTF-8", {"CAF\x90", "\x8FNGSTR\x99M"}},
      {"UTF-16 LE with its mark", Wide("\uFEFF" + text, 2, true), "UTF-16LE", {"CAF\x90"}},
      {"UTF-16 BE without a mark", Wide(text, 2, false), "UTF-16BE", {"CAF\x90"}},
      {"UTF-16 LE without a mark", Wide(text, 2, true), "UTF-16LE", {"CAF\x90"}},
      {"UTF-32 BE without a mark", Wide(text, 4, false), "UTF-32BE", {"CAF\x90"}},
      {"UTF-32 LE with its mark", Wide("\uFEFF" + text, 4, true), "UTF-32LE", {"CAF\x90"}},
      {"no encoding told: the commonest",
       "CAF\xC9\nCR\xC8ME\n",
       "windows-1252",
       {"CAF\x90", "CR\x8AME", "CAF\x90"}},
      {"a character across two pieces", across, "UTF-8", {"\x90T\x90", "\x90T\x90"}},
      {"the PC set's own list in the game's form",
       pc_list,
       "IBM437",
       {"CAF\x90"
        "0",
        "CAF\x90"
        "1"},
       true},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    dir.Write("list.txt", test.bytes);
    const std::filesystem::path file = dir.path() / "list.txt";
    const host::PlayerList list = host::ReadPlayerList(file);
    EXPECT_EQ(list.prepared.encoding, test.encoding);
    // Only the commonest set is a guess: every other encoding here is told.
    EXPECT_EQ(list.prepared.encoding_guessed, std::string_view(test.encoding) == "windows-1252");
    EXPECT_EQ(list.as_it_stands, test.as_it_stands);
    const std::vector<std::string> fields = FieldsOf(list, file);
    // Compares only as many fields as the case lists, which must be no more than the three that
    // FieldsOf returns.
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + test.fields.size()),
              test.fields);
  }
}

// A game reads a long file only as far as its list is full, and gets the
// same list as the whole account does.
TEST(WordSourceTest, AGameReadsALongFileOnlyAsFarAsItsListIsFull) {
  TempDir dir;
  // Its first pieces give no word the game plays.
  std::string words;
  // The PC set has no euro sign, so these lines cannot be played. At 13 bytes each they fill
  // 260000 bytes, several pieces of the file, before the first usable word.
  for (int i = 0; i < 20000; ++i) words += "€€€€\n";
  for (int i = 0; i < 20000; ++i) words += "word" + std::to_string(i) + "\n";
  dir.Write("long.txt", words);
  const host::PlayerList whole = host::ReadPlayerList(dir.path() / "long.txt");
  const host::PlayerList played =
      host::ReadPlayerList(dir.path() / "long.txt", host::Reading::kForPlay);
  // The count takes in the lines that cannot be played: 20000 of them and 20000 words.
  EXPECT_EQ(whole.prepared.word_count, 40000u);
  // A smaller count shows that reading stopped before the end of the file; the equal bytes below
  // show that nothing the game uses was lost by it.
  EXPECT_LT(played.prepared.word_count, 40000u);
  EXPECT_EQ(played.prepared.bytes, whole.prepared.bytes);
  EXPECT_EQ(played.prepared.played_count, static_cast<uint64_t>(game::kWordCount));
}

// The player's choice of encoding reads a file the bytes do not tell,
// and a name no converter knows is said as such.
TEST(WordSourceTest, ReadsAPlayersFileInTheEncodingThePlayerNames) {
  TempDir dir;
  // É is 0x83 in this encoding and 0x90 in the PC set, so the field checked below shows that the
  // bytes were converted and not passed through.
  dir.Write("mac.txt", "CAF\x83\nCR\x8FME\n");
  const host::PlayerList list =
      host::ReadPlayerList(dir.path() / "mac.txt", host::Reading::kWhole, "MACINTOSH");
  EXPECT_EQ(list.prepared.encoding, "MACINTOSH");
  // An encoding the player names is not a guess, even though the bytes alone do not tell it.
  EXPECT_FALSE(list.prepared.encoding_guessed);
  EXPECT_EQ(FieldsOf(list, dir.path() / "mac.txt")[0], "CAF\x90");
  EXPECT_THROW(host::ReadPlayerList(dir.path() / "mac.txt", host::Reading::kWhole, "NO-SUCH\x1b"),
               std::runtime_error);
}

TEST(WordSourceTest, AMissingPlayersFileIsTheGamesMissingFile) {
  TempDir dir;
  try {
    host::ReadPlayerList(dir.path() / "none.txt");
    // Reached only when nothing was thrown; without it a read that succeeds would pass unnoticed.
    ADD_FAILURE() << "read a missing file";
  } catch (const console::RunTimeError& error) {
    EXPECT_EQ(error.code, console::error::kFileNotFound);
  }
  // Making the source for a missing file does not throw; here it only has to word the failure.
  const host::WordSource source(std::string((dir.path() / "none.txt").native()), dir.path(), {});
  // For a player's own file the line ends after the reason, without the advice on the list's form
  // that WordListFailureText adds.
  EXPECT_EQ(source.FailureText("anagramophone", console::error::kFileNotFound),
            "anagramophone: cannot use the word list " + (dir.path() / "none.txt").string() +
                ": there is no such file\n");
}

}  // namespace
