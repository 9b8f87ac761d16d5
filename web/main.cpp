#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "game/program_flow.h"
#include "game/word_list.h"
#include "game/word_list_preparation.h"
#include "glyphs/cp437.h"
#include "web/browser_keys.h"
#include "web/page_constants.h"
#include "web/web_host.h"
#include "web/word_file_account.h"

namespace {

// The exit status when something unforeseen ends the program.
constexpr int kStatusFailure = 1;

// The player's text being prepared between web_prepare_begin and
// web_prepare_finish.
std::optional<game::WordListPreparation>& Preparation() {
  static std::optional<game::WordListPreparation> preparation;
  return preparation;
}

}  // namespace

extern "C" {

// The page's key table: the browser key event (DOM key and code, modifier
// bits) as the console's key text, packed as web::key_answer lays it out.
EMSCRIPTEN_KEEPALIVE uint32_t web_key_action(const char* key, const char* code,
                                             unsigned modifiers) {
  return web::PackedKeyAction(web::ActionOfKey(key, code, modifiers));
}

// The Unicode character of the glyph of code page code `code`.
EMSCRIPTEN_KEEPALIVE uint32_t web_glyph_unicode(int code) {
  return static_cast<uint32_t>(glyphs::GlyphOf(static_cast<uint8_t>(code)).unicode);
}

// The program's constants the page needs, as JSON (web::PageConstantsJson),
// which the build records for the page.
EMSCRIPTEN_KEEPALIVE const char* web_page_constants() {
  static const std::string json = web::PageConstantsJson();
  return json.c_str();
}

// What the game makes of the page's word file, as JSON
// (web::WordFileAccountJson), with the values of its first `keep` fields.
// The file is read as the game reads it, through the page's side of the
// host, in chunks that the page fetches meanwhile: the page calls this
// asynchronously, on an instance of the program that plays no game.
EMSCRIPTEN_KEEPALIVE const char* web_examine_word_file(int keep) {
  static std::string json;
  json = web::WordFileAccountJson(
      game::ExamineWordFile(web::WebHost::Files(), static_cast<size_t>(keep)));
  return json.c_str();
}

// A player's text prepared for the game, in three steps so that a text of
// any length passes a piece at a time: begin with the column to play (from
// 0), the name of the encoding the page decoded it from, and whether that
// is a detector's guess rather than told by the text (0 when not given), feed it in
// pieces of UTF-8 (`length` bytes each; a character may be cut between
// two), then finish for the prepared list and its account as JSON
// (web::PreparedListJson). A new beginning drops a preparation not
// finished.
EMSCRIPTEN_KEEPALIVE void web_prepare_begin(int column, const char* encoding, int guessed) {
  Preparation().emplace(encoding, static_cast<size_t>(column < 0 ? 0 : column), guessed != 0);
}

EMSCRIPTEN_KEEPALIVE void web_prepare_feed(const char* utf8, int length) {
  if (Preparation() && length > 0) Preparation()->Feed(std::string_view(utf8, length));
}

EMSCRIPTEN_KEEPALIVE const char* web_prepare_finish() {
  static std::string json;
  if (!Preparation()) Preparation().emplace("UTF-8");
  json = web::PreparedListJson(Preparation()->Finish());
  Preparation().reset();
  return json.c_str();
}

}  // extern "C"

// Plays the game on the page until it ends, leaving the last screen shown,
// then tells the page how it ended, and when the word list failed, why in
// plain words. The word list is the page's.
int main() {
  web::WebHost host;
  int status = kStatusFailure;
  std::string word_list_failure;
  try {
    console::Console console(host, web::WebHost::Files());
    console.random.set_deal_start(web::WebHost::DealStart());
    const console::ProgramEnd end = console.Run(game::RunProgram);
    status = end.status;
    if (end.error != 0) word_list_failure = game::WordListFailureReason(end.error);
  } catch (const std::exception&) {
    // Nothing to restore on a page: the last screen stays as it was.
  }
  host.End(status, word_list_failure);
  return status;
}
