#pragma once

#include <string>
#include <string_view>

#include "game/word_list.h"

namespace web {

// What the game makes of a word file (game::WordFileAccount) as one JSON
// object for the page: "fieldCount", "wordCount", "fields" and "words" (each
// a string whose characters' codes are the bytes), "listEnd", "streamEnd",
// "endedAtMark", "joinedLines", and "failure": null, or the run-time error's
// "code", whether it is the file's end before the game's last word
// ("ranOut"), "message" (as the game's report names it) and "reason" (why
// the list cannot be used, in plain words).
std::string WordFileAccountJson(const game::WordFileAccount& account);

// `bytes` as a JSON string whose characters' codes are the bytes.
std::string JsonBytes(std::string_view bytes);

}  // namespace web
