#pragma once

#include <string_view>

namespace host {

// Tells whether a locale name (language[_territory][.codeset][@modifier])
// names the UTF-8 character set, spelt in any case, with or without the
// hyphen ("C.UTF-8", "en_GB.utf8", "de_DE.UTF-8@euro").
bool NamesUtf8Codeset(std::string_view locale_name);

// Tells whether the user's character set is UTF-8, read from the locale
// environment the way the C library reads it: LC_ALL, else LC_CTYPE, else
// LANG, the first one set and not empty. The locale itself is never loaded:
// the game needs nothing from it but this one answer, and a locale that is
// named but not installed (common over ssh) still tells how the user's
// terminal decodes what it is sent.
bool EnvironmentUsesUtf8();

}  // namespace host
