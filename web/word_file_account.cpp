/*
 * Builds the JSON that tells the page about a word file by joining strings, with no JSON library.
 * Two string writers divide the work: JsonBytes turns raw bytes into pure ASCII, while JsonText
 * keeps UTF-8 as it is. The two object builders pick a writer for each value, and small helpers
 * write lists, booleans and the failure. Keys are literals, so only values pass through the
 * escaping.
 */
#include "web/word_file_account.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/fatal_error.h"

namespace web {
namespace {

// `values` as a JSON array, each written by `json_of` (JsonBytes or JsonText).
std::string JsonList(const std::vector<std::string>& values,
                     std::string (*json_of)(std::string_view)) {
  std::string json = "[";
  for (const std::string& value : values) {
    // The opening bracket alone has size 1, so a greater size means a value is already written. An
    // empty string still adds its two quotes, so the comma after it is not lost.
    if (json.size() > 1) json += ',';
    json += json_of(value);
  }
  return json + ']';
}

std::string JsonBool(bool value) { return value ? "true" : "false"; }

std::string JsonFailure(uint8_t code) {
  // Code 0 stands for no failure and becomes a bare null, not a string.
  if (code == 0) return "null";
  const bool ran_out = code == console::error::kInputPastEnd;
  return "{\"code\":" + std::to_string(code) + ",\"ranOut\":" + JsonBool(ran_out) +
         ",\"message\":" + JsonBytes(console::ErrorMessage(code)) +
         ",\"reason\":" + JsonBytes(game::WordListFailureReason(code)) + '}';
}

}  // namespace

std::string JsonBytes(std::string_view bytes) {
  std::string json = "\"";
  for (const char c : bytes) {
    // Plain char may be signed. Without this cast 0xE9 could be negative, and would print as
    // ffffffe9 instead of 00e9.
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      json += c;
    } else {
      // An escape takes six characters and a terminating zero, so eight bytes are enough.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    }
  }
  return json + '"';
}

std::string WordFileAccountJson(const game::WordFileAccount& account) {
  const bool in_form = game::ReadsInGameForm(account);
  // The in-form list is built only after the check has passed; otherwise an empty array stands in.
  const std::string in_form_account =
      in_form ? JsonList(game::AccountOf(game::InFormList(account, "")), JsonText) : "[]";
  return "{\"fieldCount\":" + std::to_string(account.field_count) +
         ",\"wordCount\":" + std::to_string(account.word_count) +
         ",\"fields\":" + JsonList(account.fields, JsonBytes) +
         ",\"words\":" + JsonList(account.words, JsonBytes) +
         ",\"listEnd\":" + std::to_string(account.list_end) +
         ",\"streamEnd\":" + std::to_string(account.stream_end) +
         ",\"endedAtMark\":" + JsonBool(account.ended_at_mark) +
         ",\"joinedLines\":" + std::to_string(account.joined_lines) +
         ",\"failure\":" + JsonFailure(account.failure) + ",\"inForm\":" + JsonBool(in_form) +
         ",\"inFormAccount\":" + in_form_account + '}';
}

std::string JsonText(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    // Bytes from 0x80 up pass through, which keeps multi-byte characters whole, so the input must
    // already be valid UTF-8. The unsigned byte matters here too: a negative char would count as
    // below 0x20 and be escaped.
    if (byte < 0x20 || c == '"' || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

std::string PreparedListJson(const game::PreparedList& list) {
  std::string left_out;
  for (const game::LeftOutWord& word : list.left_out) {
    // The comma goes before each entry but the first, as JSON allows none at the end.
    left_out += left_out.empty() ? "" : ",";
    left_out += "{\"text\":" + JsonText(word.text) +
                ",\"why\":" + JsonText(game::WhyLeftOut(word, list)) + '}';
  }
  std::string columns;
  for (const game::ListColumn& column : list.columns) {
    columns += columns.empty() ? "" : ",";
    columns +=
        "{\"name\":" + JsonText(column.name) + ",\"example\":" + JsonText(column.example) + '}';
  }
  std::string problems;
  for (const game::ListProblem problem : list.problems) {
    problems += problems.empty() ? "" : ",";
    problems += "{\"name\":" + JsonText(game::ProblemName(problem)) +
                ",\"sentence\":" + JsonText(game::ProblemSentence(problem, list)) +
                ",\"mended\":" + JsonBool(game::PreparingMends(problem)) + '}';
  }
  const std::string separator =
      list.separator == 0 ? "null" : JsonText(std::string_view(&list.separator, 1));
  // Only the prepared bytes go through JsonBytes: a lone byte such as 0x82 is not valid UTF-8, and
  // JsonText would copy it unchanged.
  return "{\"bytes\":" + JsonBytes(list.bytes) + ",\"inForm\":" + JsonBool(list.in_form) +
         ",\"encoding\":" + JsonText(list.encoding) +
         ",\"encodingGuessed\":" + JsonBool(list.encoding_guessed) +
         ",\"wordCount\":" + std::to_string(list.word_count) +
         ",\"usableCount\":" + std::to_string(list.usable_count) +
         ",\"playedCount\":" + std::to_string(list.played_count) +
         ",\"repeated\":" + JsonBool(list.repeated) +
         ",\"leftOutCount\":" + std::to_string(list.left_out_count) + ",\"leftOut\":[" + left_out +
         "],\"separator\":" + separator + ",\"header\":" + JsonBool(list.header) +
         ",\"column\":" + std::to_string(list.column) + ",\"columns\":[" + columns +
         "],\"account\":" + JsonList(game::AccountOf(list), JsonText) + ",\"problems\":[" +
         problems + "]}";
}

}  // namespace web
