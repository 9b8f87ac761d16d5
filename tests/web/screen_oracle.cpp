// Plays the game headless with a key script and prints the screens a player
// would see, as JSON, one screen per line: the browser tests compare the web
// edition's screens with these, cell by cell.
//
//   screen_oracle WORD_DIRECTORY SCRIPT
//
// The script is what the browser tests type: characters stand for
// themselves, "{Name}" is a key or a combination in the browser's names
// ("{Enter}", "{Control+End}", "{Control+Pause}"), and "|" asks for the
// screen at that point, when the game waits with every earlier key taken.
// The screen is printed once more at the end: where the program ended, or
// where it waits for a key beyond the script.
//
//   screen_oracle --word-file WORD_DIRECTORY
//
// prints instead, as one JSON object, what the game makes of the word file:
// the word list it loads ("words", whose characters' codes are the bytes) or
// the run-time error that ends it ("failure", the code, else null), and how
// many fields the file service reads from it before its input runs out
// ("fieldCount"), and how many of them hold a character ("wordCount").

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/fatal_error.h"
#include "game/program_flow.h"
#include "game/word_list.h"
#include "glyphs/cp437.h"
#include "headless_host.h"
#include "web/browser_keys.h"
#include "web/word_file_account.h"

namespace {

struct NamedModifier {
  std::string_view name;
  unsigned bit;
};
constexpr NamedModifier kModifiers[] = {
    {"Shift", web::modifier::kShift},
    {"Control", web::modifier::kCtrl},
    {"Alt", web::modifier::kAlt},
    {"Meta", web::modifier::kMeta},
};

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// The screen as JSON: rows of glyphs, the colours of each row as "fb" hex
// pairs with '*' for blink, the cursor, and how the program ended (null
// while it runs).
std::string ScreenJson(const console::TextScreen& screen,
                       const std::optional<console::ProgramEnd>& end) {
  static const char kHex[] = "0123456789abcdef";
  std::string rows, colours;
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text, attributes;
    for (const console::Cell& cell : screen.RowAt(row)) {
      text += glyphs::Utf8Of(cell.code);  // a blank code's glyph is the blank
      attributes += kHex[cell.foreground & 15];
      attributes += kHex[cell.background & 7];
      attributes += cell.blink ? '*' : ' ';
    }
    rows += (row > 1 ? "," : "") + JsonString(text);
    colours += (row > 1 ? "," : "") + JsonString(attributes);
  }
  const char* shapes[] = {"null", "\"underline\"", "\"half-block\""};
  const int shape = static_cast<int>(screen.cursor_shape());
  std::string json = "{\"rows\":[" + rows + "],\"colours\":[" + colours +
                     "],\"cursor\":{\"row\":" + std::to_string(screen.cursor_row()) +
                     ",\"col\":" + std::to_string(screen.cursor_column()) +
                     ",\"visible\":" + (shape != 0 ? "true" : "false") +
                     ",\"shape\":" + shapes[shape] +
                     "},\"border\":" + std::to_string(screen.border()) + ",\"ended\":";
  json += end ? "{\"status\":" + std::to_string(end->status) + "}" : "null";
  return json + "}";
}

// Presses the key named `combination` ("Control+End", "Enter", "a").
void PressNamed(testing_support::HeadlessHost& host, std::string_view combination) {
  unsigned modifiers = 0;
  for (size_t plus;
       (plus = combination.find('+')) != std::string_view::npos && plus + 1 < combination.size();) {
    const std::string_view name = combination.substr(0, plus);
    for (const NamedModifier& modifier : kModifiers) {
      if (modifier.name == name) modifiers |= modifier.bit;
    }
    combination.remove_prefix(plus + 1);
  }
  const web::KeyAction action = web::ActionOfKey(combination, "", modifiers);
  if (action.is_break) host.Break();
  else if (!action.text.empty()) host.Press(action.text);
}

// Counts the fields of the word file in `directory` as the game's file
// service reads them, until its input runs out.
void CountFields(const char* directory, uint64_t& fields, uint64_t& words) {
  constexpr int kNumber = 1;
  console::FileInput files(directory);
  try {
    files.OpenInputFile(kNumber, game::kWordFileName);
    for (;;) {
      const std::string field = files.ReadFileField(kNumber);
      ++fields;
      if (!field.empty()) ++words;
    }
  } catch (const console::RunTimeError&) {
  }
}

// Loads the word file in `directory` as a game does and prints the outcome.
int PrintWordFileReading(const char* directory) {
  testing_support::HeadlessHost host;
  console::Console console(host, directory);
  game::GameState state;
  const console::ProgramEnd end =
      console.Run([&state](console::Console& c) { game::LoadWordList(c, state); });
  std::string words;
  if (end.error == 0) {
    for (const std::string& word : state.word_list) {
      words += (words.empty() ? "" : ",") + web::JsonBytes(word);
    }
  }
  uint64_t field_count = 0, word_count = 0;
  CountFields(directory, field_count, word_count);
  std::cout << "{\"words\":[" << words
            << "],\"failure\":" << (end.error == 0 ? "null" : std::to_string(end.error))
            << ",\"fieldCount\":" << field_count << ",\"wordCount\":" << word_count << "}\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--word-file") return PrintWordFileReading(argv[2]);
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: screen_oracle WORD_DIRECTORY SCRIPT\n"
                 "       screen_oracle --word-file WORD_DIRECTORY\n");
    return 2;
  }
  testing_support::HeadlessHost host;
  console::Console console(host, argv[1]);
  const std::string_view script = argv[2];
  for (size_t at = 0; at < script.size(); ++at) {
    if (script[at] == '|') {
      host.Then([&console] { std::cout << ScreenJson(console.screen, std::nullopt) << '\n'; });
    } else if (script[at] == '{' && script.find('}', at + 2) != std::string_view::npos) {
      const size_t close = script.find('}', at + 2);
      PressNamed(host, script.substr(at + 1, close - at - 1));
      at = close;
    } else {
      // One UTF-8 character, as the browser names the key that types it.
      size_t length = 1;
      while (at + length < script.size() &&
             (static_cast<uint8_t>(script[at + length]) & 0xC0) == 0x80)
        ++length;
      PressNamed(host, script.substr(at, length));
      at += length - 1;
    }
  }
  std::optional<console::ProgramEnd> end;
  try {
    end = console.Run(game::RunProgram);
  } catch (const testing_support::ScriptExhausted&) {
  }
  std::cout << ScreenJson(console.screen, end) << '\n';
  return 0;
}
