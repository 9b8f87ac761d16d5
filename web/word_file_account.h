#pragma once

#include <string>
#include <string_view>

#include "game/word_list.h"
#include "game/word_list_preparation.h"

namespace web {

// What the game makes of a word file (game::WordFileAccount) as one JSON
// object for the page: "fieldCount", "wordCount", "fields" and "words" (each
// a string whose characters' codes are the bytes), "listEnd", "streamEnd",
// "endedAtMark", "joinedLines", and "failure": null, or the run-time error's
// "code", whether it is the file's end before the game's last word
// ("ranOut"), "message" (as the game's report names it) and "reason" (why
// the list cannot be used, in plain words), "inForm": whether the game
// deals every one of its words as written (game::ReadsInGameForm), and
// "inFormAccount": what a player reads of such a list as it stands (the
// sentences of game::AccountOf), empty when it is not in form.
std::string WordFileAccountJson(const game::WordFileAccount& account);

// What preparing made of a player's text (game::PreparedList) as one JSON
// object for the page: "bytes" (the prepared list, a string whose
// characters' codes are the bytes; empty when no word plays), "inForm",
// "encoding", "encodingGuessed", "wordCount", "usableCount", "playedCount", "repeated",
// "leftOutCount", "leftOut" (the first few, each "text" and "why"),
// "separator" (null for one column), "header", "column" (from 0),
// "columns" (each "name", empty without a header, and "example"),
// "account" (the sentences a player reads, the first the headline) and
// "problems" (each "name", "sentence" and "mended"). Texts are Unicode.
std::string PreparedListJson(const game::PreparedList& list);

// `bytes` as a JSON string whose characters' codes are the bytes.
std::string JsonBytes(std::string_view bytes);

// The UTF-8 text `text` as a JSON string of the same characters.
std::string JsonText(std::string_view text);

}  // namespace web
