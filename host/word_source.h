#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_input.h"
#include "game/word_list_preparation.h"

namespace host {

// A player's word file as the game takes it: prepared from its text, or
// played as it stands when it is in the game's form already.
struct PlayerList {
  game::PreparedList prepared;  // the account, and the list when prepared
  bool as_it_stands = false;    // the file is in the game's form: its own bytes play
};

// How much of a player's file is prepared: all of it, for the account's
// counts, or as far as the game's list is full, for a game.
enum class Reading { kWhole, kForPlay };

// Reads the player's file `file`, tells its encoding (or takes `encoding`,
// the player's choice), decodes and prepares it. A file that cannot be read
// throws console::RunTimeError with the code the game would report; an
// encoding the converter does not know, std::runtime_error.
PlayerList ReadPlayerList(const std::filesystem::path& file, Reading reading = Reading::kWhole,
                          const std::optional<std::string>& encoding = std::nullopt);

// Where the game's word list comes from, and how a failure names it: the
// file --words names, prepared at each game's start; else WORD.LST of the
// current directory, or of the installed word list's directory when the
// current one holds none.
class WordSource {
 public:
  // `words` is what --words names, if anything; `current` the directory the
  // game was started in; `installed` the installed list's directory.
  // `words_encoding` is the encoding the player named for it, if any.
  WordSource(const std::optional<std::string>& words, const std::filesystem::path& current,
             const std::filesystem::path& installed,
             const std::optional<std::string>& words_encoding = std::nullopt);

  // The files the console opens: the word file's name gives this list.
  console::FileOpener Opener() const;
  // The file the list is read from, as the player knows it.
  const std::filesystem::path& path() const { return path_; }
  // Whether the list is a player's file, prepared for the game.
  bool prepared() const { return player_file_; }
  // The player's file read and prepared now, as a game's start reads it
  // (`reading`); throws as ReadPlayerList does.
  PlayerList Read(Reading reading = Reading::kWhole) const;

  // The line said on standard error when the run-time error `code` ended
  // the game while it read this list: the file, what went wrong in plain
  // words, and what a word list needs.
  std::string FailureText(const std::string& program_name, uint8_t code) const;

 private:
  std::filesystem::path directory_;  // where the file is opened
  std::string file_name_;            // the name opened there
  std::filesystem::path path_;
  bool player_file_ = false;
  std::optional<std::string> encoding_;  // the player's choice of encoding
};

// The player's file `file` (its name, its directory) as the console opens
// files: the rule that finds a name in a directory, regular files only.
std::unique_ptr<console::ByteSource> OpenPlayerFile(const std::filesystem::path& file);

// The installed word list's directory for the program file `program`:
// found from where the program stands, so that an install under any prefix
// finds its own list, and a program in its build tree finds none.
std::filesystem::path InstalledWordDirectory(const std::filesystem::path& program);

// Tells whether `directory` holds the word list `file_name`, by the name the
// game opens: that name, or a single entry that differs from it only in
// letter case.
bool HoldsWordList(const std::filesystem::path& directory, std::string_view file_name);

// The directory the game should read its list from instead of `current`:
// the installed word list's directory when it holds a list and `current`
// does not; nothing when the game reads it where it was started.
std::optional<std::filesystem::path> ChooseWordDirectory(const std::filesystem::path& current,
                                                         const std::filesystem::path& installed,
                                                         std::string_view file_name);

// The line printed once the terminal is restored after the run-time error
// `code` ended the game while it used the word file `word_file` as it
// stands: the file, what went wrong in plain words, and what a word list
// needs.
std::string WordListFailureText(const std::string& program_name,
                                const std::filesystem::path& word_file, uint8_t code);

}  // namespace host
