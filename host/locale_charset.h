#pragma once

#include <string>
#include <string_view>

namespace host {

// The codeset a locale name (language[_territory][.codeset][@modifier])
// names, as written ("UTF-8" of "de_DE.UTF-8@euro"); empty when it names
// none ("C", "POSIX", "en_US").
std::string_view CodesetOf(std::string_view locale_name);

// Tells whether a codeset is UTF-8, spelt in any case, with or without the
// hyphen ("UTF-8", "utf8", "Utf_8").
bool IsUtf8Codeset(std::string_view codeset);

// Tells whether a locale name names the UTF-8 character set ("C.UTF-8",
// "en_GB.utf8", "de_DE.UTF-8@euro").
bool NamesUtf8Codeset(std::string_view locale_name);

// The user's locale name, read from the environment the way the C library
// reads it: LC_ALL, else LC_CTYPE, else LANG, the first one set and not
// empty; empty when none is. The locale itself is never loaded: the game
// needs nothing from it but its character set, and a locale that is named
// but not installed (common over ssh) still tells how the user's terminal
// decodes what it is sent and encodes what is typed.
std::string EnvironmentLocaleName();

// Tells whether the user's character set is UTF-8.
bool EnvironmentUsesUtf8();

// The codeset of the user's locale name; empty when it names none.
std::string EnvironmentCodeset();

}  // namespace host
