/*
 * Builds the page's JSON by appending text piece by piece. Strings of the account and of its
 * failure pass through JsonBytes, so the result is plain ASCII whatever bytes the word file holds.
 * Each byte becomes the character of the same number, with no decoding of a character set.
 */
#include "web/word_file_account.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/fatal_error.h"

namespace web {
namespace {

std::string JsonList(const std::vector<std::string>& values) {
  std::string json = "[";
  for (const std::string& value : values) {
    // Even an empty value adds its two quotes, so a size above 1 means that an element is already
    // there.
    if (json.size() > 1) json += ',';
    json += JsonBytes(value);
  }
  return json + ']';
}

std::string JsonFailure(uint8_t code) {
  if (code == 0) return "null";
  const bool ran_out = code == console::error::kInputPastEnd;
  return "{\"code\":" + std::to_string(code) + ",\"ranOut\":" + (ran_out ? "true" : "false") +
         ",\"message\":" + JsonBytes(console::ErrorMessage(code)) +
         ",\"reason\":" + JsonBytes(game::WordListFailureReason(code)) + '}';
}

}  // namespace

std::string JsonBytes(std::string_view bytes) {
  std::string json = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      json += c;
    } else {
      // An escape is six characters and the terminating null, 7 of the 8 bytes.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    }
  }
  return json + '"';
}

std::string WordFileAccountJson(const game::WordFileAccount& account) {
  return "{\"fieldCount\":" + std::to_string(account.field_count) +
         ",\"wordCount\":" + std::to_string(account.word_count) +
         ",\"fields\":" + JsonList(account.fields) + ",\"words\":" + JsonList(account.words) +
         ",\"listEnd\":" + std::to_string(account.list_end) +
         ",\"streamEnd\":" + std::to_string(account.stream_end) +
         ",\"endedAtMark\":" + (account.ended_at_mark ? "true" : "false") +
         ",\"joinedLines\":" + std::to_string(account.joined_lines) +
         ",\"failure\":" + JsonFailure(account.failure) + '}';
}

}  // namespace web
