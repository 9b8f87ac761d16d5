#pragma once

#include <string>

namespace web {

// The program's constants that the page's script needs, as one JSON object:
// the frame's layout ("frame"), a cell's attribute bits ("attribute"), the
// cursor shapes ("cursorShape"), the key table's packed answer
// ("keyAnswer"), modifier bits ("modifier") and named keys ("namedKeys"),
// the tones' numbers ("tone"), the 16 colours as 0xRRGGBB numbers
// ("palette"), the code each character outside printable ASCII is typed or
// read as, in [code point, code] pairs ("typedCodes"), the longest line
// that line entry keeps ("longestLine"), the word list's size and longest
// word ("wordCount", "longestWord"), the words of a game ("slotCount"), the
// word file's name ("wordFile") and the name the PC set's encoding goes by
// in a word list's account ("pcEncoding"). The build records it from the
// program and hands it to the page, so that the page names each of them
// once, from the program.
std::string PageConstantsJson();

}  // namespace web
