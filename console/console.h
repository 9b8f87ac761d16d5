#pragma once

#include <filesystem>
#include <functional>

#include "console/fatal_error.h"
#include "console/file_input.h"
#include "console/host.h"
#include "console/keyboard.h"
#include "console/program_end.h"
#include "console/random_source.h"
#include "console/text_screen.h"

namespace console {

// The console services the game stands on, wired together over one host.
class Console {
 public:
  // Files are looked up in `directory`.
  explicit Console(Host& host, std::filesystem::path directory = ".");
  // Files come from `files`.
  Console(Host& host, FileOpener files);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Runs `program` until the program ends. A run-time error becomes its
  // report; every end closes the open files and shows the final screen.
  // Returns how the program ended.
  ProgramEnd Run(const std::function<void(Console&)>& program);

  Host& host;
  TextScreen screen;
  Keyboard keyboard;
  FileInput files;
  RandomSource random;
};

}  // namespace console
