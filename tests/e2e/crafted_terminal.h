#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace testing_support {

// A terminfo database of its own holding one terminal type, compiled from
// the description `source` (which names `type`), for a program started with
// environment().
class CraftedTerminal {
 public:
  CraftedTerminal(const std::string& type, const std::string& source) : type_(type) {
    const auto file = directory_.Write("description.src", source);
    const std::string command =
        "tic -x -o '" + directory_.path().string() + "' '" + file.string() + "' 2>/dev/null";
    compiled_ = std::system(command.c_str()) == 0;
  }

  // Tells whether the description compiled.
  bool compiled() const { return compiled_; }
  // The variables that name the type and where it is described.
  std::vector<std::string> environment() const {
    return {"TERMINFO=" + directory_.path().string(), "TERM=" + type_};
  }

 private:
  TempDir directory_;
  std::string type_;
  bool compiled_ = false;
};

}  // namespace testing_support
