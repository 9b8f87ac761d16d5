/*
 * Takes the locale name from the environment, cuts the codeset out of it and compares that with
 * UTF-8 by spelling alone.
 */
#include "host/locale_charset.h"

#include <cstdlib>

#include "console/ascii.h"

namespace host {

std::string_view CodesetOf(std::string_view locale_name) {
  // The modifier goes first, so a dot after the '@' is never taken for the codeset's. The result
  // is a view into the caller's text and must not outlive it.
  const size_t modifier = locale_name.find('@');
  if (modifier != std::string_view::npos) locale_name = locale_name.substr(0, modifier);
  const size_t dot = locale_name.find('.');
  if (dot == std::string_view::npos) return {};
  return locale_name.substr(dot + 1);
}

bool IsUtf8Codeset(std::string_view codeset) {
  // Codeset names compare with case and punctuation ignored.
  std::string_view expected = "utf8";
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    // The empty test guards front() and refuses longer names such as "utf88"; "utf" leaves "8"
    // over and fails at the end.
    if (expected.empty() || console::ascii::ToLower(c) != expected.front()) return false;
    expected.remove_prefix(1);
  }
  return expected.empty();
}

bool NamesUtf8Codeset(std::string_view locale_name) {
  return IsUtf8Codeset(CodesetOf(locale_name));
}

std::string EnvironmentLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool EnvironmentUsesUtf8() { return NamesUtf8Codeset(EnvironmentLocaleName()); }

// The copy is made while the temporary locale name, which the view points into, still exists.
std::string EnvironmentCodeset() { return std::string(CodesetOf(EnvironmentLocaleName())); }

}  // namespace host
