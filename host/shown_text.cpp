#include "host/shown_text.h"

#include <algorithm>
#include <cstdint>

#include "console/ascii.h"
#include "glyphs/utf8.h"

namespace host {
namespace {

constexpr char kStandIn = '?';

// The characters beyond ASCII that act on a terminal or on how it lays out
// a line, as ranges of code points: the C1 controls, and the embeddings,
// overrides and isolates of bidirectional text.
struct Range {
  char32_t first;
  char32_t last;
};
constexpr Range kUnsafeCharacters[] = {
    {0x80, 0x9F},
    {0x202A, 0x202E},
    {0x2066, 0x2069},
};

bool ShowsAsItself(char32_t character) {
  if (character < 0x80) return console::ascii::IsPrintable(static_cast<int>(character));
  return std::none_of(
      std::begin(kUnsafeCharacters), std::end(kUnsafeCharacters),
      [&](const Range& range) { return character >= range.first && character <= range.last; });
}

std::string ShownUtf8(std::string_view text) {
  std::string shown;
  glyphs::Utf8Reader reader;
  size_t start = 0;  // where the character being read began
  for (size_t at = 0; at < text.size(); ++at) {
    switch (reader.Add(static_cast<uint8_t>(text[at]))) {
      case glyphs::Utf8Reader::Step::kIncomplete: break;
      case glyphs::Utf8Reader::Step::kCharacter:
        if (ShowsAsItself(reader.character())) shown.append(text.substr(start, at + 1 - start));
        else shown += kStandIn;
        start = at + 1;
        break;
      case glyphs::Utf8Reader::Step::kRefused:
        shown.append(at + 1 - start, kStandIn);
        start = at + 1;
        break;
      case glyphs::Utf8Reader::Step::kCut:
        // The byte is no part of the broken character: it is read anew.
        shown.append(at - start, kStandIn);
        start = at;
        --at;
        break;
    }
  }
  shown.append(text.size() - start, kStandIn);
  return shown;
}

}  // namespace

std::string ShownText(std::string_view text, bool utf8) {
  return utf8 ? ShownUtf8(text) : console::ascii::Printable(text);
}

}  // namespace host
