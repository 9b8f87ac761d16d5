#include "host/word_source.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "console/fatal_error.h"
#include "game/game_state.h"
#include "game/word_list.h"
#include "host/locale_charset.h"
#include "host/shown_text.h"
#include "host/text_decoding.h"

namespace host {
namespace {

// How much of a player's file is read at a time.
constexpr size_t kPieceBytes = 64 * 1024;
constexpr std::string_view kCommonestEncoding = "windows-1252";

// A path or name as it may be shown in a message: it comes from outside,
// and is shown as the user's character set shows it.
std::string Shown(const std::filesystem::path& path) {
  return ShownText(path.native(), EnvironmentUsesUtf8());
}

// The encoding of a text whose bytes do not tell it: the locale's, as
// other programs of the user's read text files, unless it is UTF-8 or
// ASCII, which such a text is not; else the commonest single-byte one.
std::string FallbackEncoding() {
  const std::string codeset = EnvironmentCodeset();
  if (codeset.empty() || EnvironmentUsesUtf8() || !TextDecoder::Knows(codeset))
    return std::string(kCommonestEncoding);
  return codeset;
}

// Hands the pieces of the file `file` to `take`, from its start, while it
// asks for more.
template <typename Take>
void ReadPieces(const std::filesystem::path& file, Take take) {
  const std::unique_ptr<console::ByteSource> source = OpenPlayerFile(file);
  std::string buffer(kPieceBytes, '\0');
  const std::span<uint8_t> room(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
  while (const size_t count = source->Read(room)) {
    if (!take(std::string_view(buffer.data(), count))) return;
  }
}

// The sentences of `list`'s account in one line.
std::string AccountLine(const game::PreparedList& list) {
  std::string line;
  for (const std::string& sentence : game::AccountOf(list)) {
    line += line.empty() ? "" : " ";
    line += sentence;
  }
  return line;
}

// Why the game ran out of words in the file `file` as it stands: its line
// ends when a lone LF ran its lines together, else too few words.
std::string WhyRanOut(const std::filesystem::path& file, const std::string& program_name) {
  const game::WordFileAccount account =
      game::ExamineWordFile([&file](std::string_view) { return OpenPlayerFile(file); }, 0);
  if (account.joined_lines == 0) return game::WordListFailureReason(console::error::kInputPastEnd);
  return "its lines end in LF alone, as Linux and Mac editors end them, where the game needs CR "
         "LF to tell its words apart (\"" +
         program_name + " --words FILE\" plays any text file, prepared)";
}

}  // namespace

std::unique_ptr<console::ByteSource> OpenPlayerFile(const std::filesystem::path& file) {
  const std::filesystem::path directory = file.parent_path();
  return console::DirectoryOpener(directory.empty() ? "." : directory)(file.filename().native());
}

PlayerList ReadPlayerList(const std::filesystem::path& file, Reading reading,
                          const std::optional<std::string>& chosen) {
  if (chosen && !TextDecoder::Knows(*chosen))
    throw std::runtime_error("no encoding is named \"" + console::ascii::Printable(*chosen) + "\"");
  EncodingClues clues;
  ReadPieces(file, [&clues](std::string_view bytes) {
    clues.Add(bytes);
    return true;
  });
  clues.Finish();
  PlayerList list;
  if (!chosen && clues.MayBePcText()) {
    const game::WordFileAccount account = game::ExamineWordFile(
        [&file](std::string_view) { return OpenPlayerFile(file); }, game::kWordCount);
    if (game::ReadsInGameForm(account)) {
      list.as_it_stands = true;
      list.prepared = game::InFormList(
          account, std::string(clues.ascii() ? game::kAsciiEncoding : game::kPcEncoding));
      return list;
    }
  }
  const std::optional<std::string> evident = chosen ? chosen : clues.Evident();
  const std::string encoding = evident.value_or(FallbackEncoding());
  TextDecoder decoder(encoding);
  game::WordListPreparation preparation(encoding, 0, !evident);
  bool whole = true;
  ReadPieces(file, [&](std::string_view bytes) {
    preparation.Feed(decoder.Decode(bytes, false));
    whole = reading == Reading::kWhole || !preparation.full();
    return whole;
  });
  if (whole) preparation.Feed(decoder.Decode({}, true));
  list.prepared = preparation.Finish();
  return list;
}

WordSource::WordSource(const std::optional<std::string>& words,
                       const std::filesystem::path& current, const std::filesystem::path& installed,
                       const std::optional<std::string>& words_encoding)
    : encoding_(words_encoding) {
  if (words) {
    player_file_ = true;
    path_ = *words;
    return;
  }
  directory_ = ChooseWordDirectory(current, installed, game::kWordFileName).value_or(current);
  file_name_ = game::kWordFileName;
  path_ = console::InputFilePath(directory_, file_name_).value_or(directory_ / file_name_);
}

console::FileOpener WordSource::Opener() const {
  if (!player_file_) return console::DirectoryOpener(directory_);
  // The game opens only its word file: each opening reads the player's file
  // afresh, with any change made to it since the last game.
  return [file = path_, encoding = encoding_](std::string_view) {
    const PlayerList list = ReadPlayerList(file, Reading::kForPlay, encoding);
    if (list.as_it_stands) return OpenPlayerFile(file);
    return std::unique_ptr<console::ByteSource>(
        std::make_unique<console::MemorySource>(list.prepared.bytes));
  };
}

PlayerList WordSource::Read(Reading reading) const {
  return ReadPlayerList(path_, reading, encoding_);
}

std::string WordSource::FailureText(const std::string& program_name, uint8_t code) const {
  if (!player_file_) {
    if (code != console::error::kInputPastEnd)
      return WordListFailureText(program_name, path_, code);
    return program_name + ": cannot use the word list " + Shown(path_) + ": " +
           WhyRanOut(path_, program_name) + " (see " + program_name + "(6))\n";
  }
  std::string reason = game::WordFileFault(code);
  if (code == console::error::kInputPastEnd) {
    try {
      reason = AccountLine(Read().prepared);
    } catch (const console::RunTimeError& error) {
      reason = game::WordFileFault(error.code);
    } catch (const std::exception& error) {
      reason = error.what();
    }
  }
  return program_name + ": cannot use the word list " + Shown(path_) + ": " + reason + "\n";
}

std::filesystem::path InstalledWordDirectory(const std::filesystem::path& program) {
  if (program.empty()) return {};
  return (program.parent_path() / ANAGRAMOPHONE_DATA_FROM_PROGRAM).lexically_normal();
}

bool HoldsWordList(const std::filesystem::path& directory, std::string_view file_name) {
  const std::optional<std::filesystem::path> path = console::InputFilePath(directory, file_name);
  std::error_code failure;
  return path && std::filesystem::exists(*path, failure);
}

std::optional<std::filesystem::path> ChooseWordDirectory(const std::filesystem::path& current,
                                                         const std::filesystem::path& installed,
                                                         std::string_view file_name) {
  if (installed.empty() || HoldsWordList(current, file_name) ||
      !HoldsWordList(installed, file_name)) {
    return std::nullopt;
  }
  return installed;
}

std::string WordListFailureText(const std::string& program_name,
                                const std::filesystem::path& word_file, uint8_t code) {
  return program_name + ": cannot use the word list " + Shown(word_file) + ": " +
         game::WordListFailureReason(code) + " (see " + program_name + "(6))\n";
}

}  // namespace host
