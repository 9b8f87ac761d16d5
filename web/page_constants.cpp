#include "web/page_constants.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/palette.h"
#include "console/text_screen.h"
#include "game/word_list.h"
#include "game/word_list_preparation.h"
#include "glyphs/cp437.h"
#include "web/browser_keys.h"
#include "web/frame.h"

namespace web {
namespace {

struct Field {
  std::string_view name;
  int64_t value;
};

// `fields` as a JSON object of numbers.
std::string ObjectOf(std::initializer_list<Field> fields) {
  std::string json = "{";
  for (const Field& field : fields) {
    if (json.size() > 1) json += ',';
    json += '"';
    json += field.name;
    json += "\":";
    json += std::to_string(field.value);
  }
  return json + '}';
}

int ShapeNumber(console::CursorShape shape) { return static_cast<int>(shape); }

// The frame's layout, the attribute bits and the cursor shapes.
std::string FrameJson() {
  return "\"frame\":" +
         ObjectOf({
             {"rows", console::kRows},
             {"columns", console::kColumns},
             {"cellBytes", frame::kCellBytes},
             {"cursorRow", frame::kCursorRow},
             {"cursorColumn", frame::kCursorColumn},
             {"cursorShape", frame::kCursorShape},
             {"border", frame::kBorder},
             {"changedRows", frame::kChangedRows},
             {"changedRowsBytes", frame::kChangedRowsBytes},
             {"size", frame::kSize},
         }) +
         ",\"attribute\":" +
         ObjectOf({
             {"foregroundMask", frame::kForegroundMask},
             {"backgroundShift", frame::kBackgroundShift},
             {"backgroundMask", frame::kBackgroundMask},
             {"blinkBit", frame::kBlinkBit},
         }) +
         ",\"cursorShape\":" +
         ObjectOf({
             {"hidden", ShapeNumber(console::CursorShape::kHidden)},
             {"underline", ShapeNumber(console::CursorShape::kUnderline)},
             {"halfBlock", ShapeNumber(console::CursorShape::kHalfBlock)},
         });
}

// The key table's packed answer and its modifier bits.
std::string KeysJson() {
  return "\"keyAnswer\":" +
         ObjectOf({
             {"bitsPerByte", key_answer::kBitsPerByte},
             {"textBytes", static_cast<int64_t>(key_answer::kTextBytes)},
             {"lengthShift", key_answer::kLengthShift},
             {"lengthMask", key_answer::kLengthMask},
             {"breakBit", key_answer::kBreakBit},
             {"keepDefaultBit", key_answer::kKeepDefaultBit},
         }) +
         ",\"modifier\":" +
         ObjectOf({
             {"shift", modifier::kShift},
             {"ctrl", modifier::kCtrl},
             {"alt", modifier::kAlt},
             {"meta", modifier::kMeta},
             {"capsLock", modifier::kCapsLock},
         });
}

// The tones' numbers, as the host hands them to the page.
std::string TonesJson() {
  return "\"tone\":" + ObjectOf({
                           {"beep", static_cast<int>(console::Tone::kBeep)},
                           {"refusal", static_cast<int>(console::Tone::kRefusal)},
                       });
}

// The palette's colours as 0xRRGGBB numbers, in the order of their numbers.
std::string PaletteJson() {
  std::string json = "\"palette\":[";
  for (const console::Rgb& colour : console::kPalette) {
    if (json.back() != '[') json += ',';
    json += std::to_string(colour.red << 16 | colour.green << 8 | colour.blue);
  }
  return json + ']';
}

// The characters that stand for a code outside printable ASCII, as
// [Unicode code point, code] pairs: every glyph's character that maps back
// to its own code, and the no-break space. Printable ASCII is itself.
std::string TypedCodesJson() {
  constexpr char32_t kNoBreakSpace = 0xA0;
  std::string json = "\"typedCodes\":[";
  const auto add = [&json](char32_t unicode) {
    const int code = glyphs::CodeOfUnicode(unicode);
    if (code < 0 || (code >= 0x20 && code < 0x7F)) return;
    if (json.back() != '[') json += ',';
    json += '[' + std::to_string(static_cast<uint32_t>(unicode)) + ',' + std::to_string(code) + ']';
  };
  for (int code = 1; code < 0xFF; ++code) {
    const char32_t unicode = glyphs::GlyphOf(static_cast<uint8_t>(code)).unicode;
    if (glyphs::CodeOfUnicode(unicode) == code) add(unicode);
  }
  add(kNoBreakSpace);
  return json + ']';
}

}  // namespace

std::string PageConstantsJson() {
  // The word file's name, the key names and the PC set's encoding's name
  // are plain ASCII words: they need no escapes in JSON.
  std::string named_keys;
  for (const std::string_view name : NamedKeys()) {
    named_keys += named_keys.empty() ? "[\"" : ",\"";
    named_keys += name;
    named_keys += '"';
  }
  return "{" + FrameJson() + "," + KeysJson() + "," + TonesJson() + "," + PaletteJson() + "," +
         TypedCodesJson() + ",\"namedKeys\":" + named_keys +
         "],\"longestLine\":" + std::to_string(console::kMaxLineLength) +
         ",\"wordCount\":" + std::to_string(game::kWordCount) +
         ",\"longestWord\":" + std::to_string(game::kMaxWordLength) +
         ",\"slotCount\":" + std::to_string(game::kSlotCount) + ",\"wordFile\":\"" +
         game::kWordFileName + "\",\"pcEncoding\":\"" + std::string(game::kPcEncoding) + "\"}";
}

}  // namespace web
