#pragma once

#include <string>
#include <string_view>

namespace host {

// Text from outside (a directory's name) as it may be shown on the
// terminal: every character the terminal shows as itself goes out as it is,
// in UTF-8 when `utf8`, else only printable ASCII; a control character (C0,
// DEL, C1), a bidirectional control that would reorder what follows it, and
// each byte that is no character become '?', so that the text can neither
// act on the terminal nor pass for other text.
std::string ShownText(std::string_view text, bool utf8);

}  // namespace host
