#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>

#include "console/console.h"
#include "game/program_flow.h"
#include "glyphs/cp437.h"
#include "web/browser_keys.h"
#include "web/web_host.h"

namespace {

// The exit status when something unforeseen ends the program.
constexpr int kStatusFailure = 1;

// What web_key_action answers, packed in one number: the key text's two
// bytes, its length, and the flags.
namespace key_answer {
constexpr int kBitsPerByte = 8;
constexpr size_t kTextBytes = 2;
constexpr int kLengthShift = 16;
constexpr uint32_t kBreakBit = 1u << 18;
constexpr uint32_t kKeepDefaultBit = 1u << 19;
}  // namespace key_answer

}  // namespace

extern "C" {

// The page's key table: the browser key event (DOM key and code, modifier
// bits) as the console's key text, packed as key_answer lays it out.
EMSCRIPTEN_KEEPALIVE uint32_t web_key_action(const char* key, const char* code,
                                             unsigned modifiers) {
  const web::KeyAction action = web::ActionOfKey(key, code, modifiers);
  uint32_t answer = static_cast<uint32_t>(action.text.size()) << key_answer::kLengthShift;
  for (size_t i = 0; i < action.text.size() && i < key_answer::kTextBytes; ++i) {
    answer |= static_cast<uint32_t>(static_cast<uint8_t>(action.text[i]))
              << (i * key_answer::kBitsPerByte);
  }
  if (action.is_break) answer |= key_answer::kBreakBit;
  if (action.keep_default) answer |= key_answer::kKeepDefaultBit;
  return answer;
}

// The Unicode character of the glyph of code page code `code`.
EMSCRIPTEN_KEEPALIVE uint32_t web_glyph_unicode(int code) {
  return static_cast<uint32_t>(glyphs::GlyphOf(static_cast<uint8_t>(code)).unicode);
}

}  // extern "C"

// Plays the game on the page until it ends, leaving the last screen shown,
// then tells the page how it ended. The word list is the page's.
int main() {
  web::WebHost host;
  int status = kStatusFailure;
  try {
    console::Console console(host, web::WebHost::Files());
    status = console.Run(game::RunProgram).status;
  } catch (const std::exception&) {
    // Nothing to restore on a page: the last screen stays as it was.
  }
  host.End(status);
  return status;
}
