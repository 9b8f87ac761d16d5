#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace console {

// Sequential input files under file numbers 1 to 127, read one text field
// per request. Failures end the program through FatalError.
class FileInput {
 public:
  // Names are looked up in `directory`.
  explicit FileInput(std::filesystem::path directory = ".");
  ~FileInput();
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  void OpenInputFile(int number, std::string_view name);
  std::string ReadFileField(int number);
  // Closing a number that is not open does nothing.
  void CloseFile(int number);
  void CloseAll();
  bool IsOpen(int number) const;

 private:
  // Filled in by the implementation.
};

}  // namespace console
