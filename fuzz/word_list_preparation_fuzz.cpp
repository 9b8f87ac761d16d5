// Feeds arbitrary text, in two pieces, to the preparation of a player's
// word list: it must give nothing or exactly the game's count of lines,
// each a word the game reads back whole, typed by keys, and an account
// without a control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/fatal_error.h"
#include "console/file_input.h"
#include "game/game_state.h"
#include "game/pc_letters.h"
#include "game/word_list_preparation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  game::WordListPreparation preparation("UTF-8", data[0] % 4);
  const size_t cut = text.empty() ? 0 : data[0] % text.size();
  preparation.Feed(text.substr(0, cut));
  preparation.Feed(text.substr(cut));
  const game::PreparedList list = preparation.Finish();
  for (const std::string& sentence : game::AccountOf(list)) {
    for (const char c : sentence) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
  }
  if (list.bytes.empty()) return list.usable_count == 0 ? 0 : (std::abort(), 0);
  console::FieldStream stream(std::make_unique<console::MemorySource>(list.bytes));
  size_t line_end = 0;
  for (int i = 0; i < game::kWordCount; ++i) {
    const std::string word = stream.ReadField();
    const size_t next = list.bytes.find("\r\n", line_end);
    if (next == std::string::npos) std::abort();
    // The line is the word as written: nothing the reader trims or splits.
    if (list.bytes.compare(line_end, next - line_end, word) != 0) std::abort();
    line_end = next + 2;
    if (word.empty() || word.size() > static_cast<size_t>(game::kMaxWordLength)) std::abort();
    for (const char c : word) {
      if (!game::KeyTypes(static_cast<uint8_t>(c))) std::abort();
    }
  }
  if (line_end != list.bytes.size()) std::abort();
  return 0;
}
