/*
 * Checks how a locale name is split into its codeset, when that codeset counts as UTF-8, and which
 * environment variable supplies the name. The first two tests pass names in directly; the last
 * changes the process environment, with a guard object that puts it back after each case.
 */
#include "host/locale_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The codeset has to follow a dot, so a bare "UTF-8" does not count. Letter case and the separator
// make no difference: "utf8" and "Utf_8" both match, while "utf" and "UTF-16" do not.
TEST(LocaleCharsetTest, TellsUtf8LocaleNamesFromOthers) {
  struct Case {
    const char* name;
    bool utf8;
  } const kCases[] = {
      // clang-format off
      {"C.UTF-8", true},           {"C.utf8", true},           {"en_GB.UTF-8", true},
      {"de_DE.UTF-8@euro", true},  {"ja_JP.Utf_8", true},      {"C", false},
      {"POSIX", false},            {"", false},                {"en_US", false},
      {"en_US.ISO-8859-1", false}, {"en_US.UTF-16", false},    {"en_US.utf", false},
      {"UTF-8", false},
  };
  // clang-format on
  for (const Case& test : kCases) {
    EXPECT_EQ(host::NamesUtf8Codeset(test.name), test.utf8) << test.name;
  }
}

TEST(LocaleCharsetTest, FindsTheCodesetALocaleNames) {
  struct Case {
    const char* name;
    // The text between the dot and any "@" modifier, with its spelling kept; empty when the name
    // has no dot.
    const char* codeset;
  } const kCases[] = {
      // clang-format off
      {"de_DE.UTF-8@euro", "UTF-8"}, {"en_US.ISO-8859-1", "ISO-8859-1"}, {"ru_RU.KOI8-R", "KOI8-R"},
      {"C", ""},                     {"en_US", ""},                      {"sr_RS@latin", ""},
      {"", ""},
      // clang-format on
  };
  for (const Case& test : kCases) {
    EXPECT_EQ(host::CodesetOf(test.name), test.codeset) << test.name;
  }
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < kCount; ++i) {
      const char* value = std::getenv(kNames[i]);
      // Copied because a later setenv may invalidate the pointer from getenv. An unset variable
      // stays nullopt, apart from one set to "".
      if (value != nullptr) saved_[i] = value;
    }
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < kCount; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // A null value removes the variable, while "" sets it to an empty string.
  void Set(const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }

 private:
  static constexpr int kCount = 3;
  static constexpr const char* kNames[kCount] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::optional<std::string> saved_[kCount];
};

TEST(LocaleCharsetTest, ReadsTheFirstLocaleVariableThatIsSet) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  } const kCases[] = {
      // clang-format off
      {nullptr, nullptr, nullptr, false},  {nullptr, nullptr, "C.UTF-8", true},
      {"C", nullptr, "C.UTF-8", false},    {nullptr, "C.UTF-8", "C", true},
      {"", "", "en_GB.UTF-8", true},       {"en_GB.UTF-8", "C", "C", true},
  };
  // clang-format on
  for (const Case& test : kCases) {
    // Built inside the loop, so its destructor restores the variables before the next case.
    LocaleEnvironment environment;
    // All three are set or removed in each case, so the machine's own locale cannot affect the
    // result. LC_ALL goes before LC_CTYPE and that before LANG, and an empty value is passed over
    // like an unset one.
    environment.Set("LC_ALL", test.lc_all);
    environment.Set("LC_CTYPE", test.lc_ctype);
    environment.Set("LANG", test.lang);
    EXPECT_EQ(host::EnvironmentCodeset(), host::CodesetOf(host::EnvironmentLocaleName()));
    EXPECT_EQ(host::EnvironmentUsesUtf8(), test.utf8)
        << (test.lc_all ? test.lc_all : "-") << " " << (test.lc_ctype ? test.lc_ctype : "-") << " "
        << (test.lang ? test.lang : "-");
  }
}

}  // namespace
